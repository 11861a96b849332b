#pragma once

#include "texto_rico.h"
#include "totales_cocina.h"

#include "parte_pintada.h"

#include <QWidget>

#include <vector>

// The dishes of the panel, painted: a poll that changes one count repaints that row alone,
// where an item view would lay out and paint every row again.
class ListaTotales final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListaTotales)

public:
    explicit ListaTotales(QWidget *parent = nullptr);

    // Rows whose text is the same are left as painted.
    void mostrar(const QList<TotalesCocina::TotalPlato> &totales);
    int cuenta() const { return int(m_filas.size()); }
    const QString &texto(int fila) const { return m_filas[std::size_t(fila)].texto; }
    // Where a row is, in this widget.
    QRect rectDe(int fila) const;
    void elegir(int fila);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

signals:
    void elegida(int fila);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Fila
    {
        QString texto;
        mutable TextoRico rico;
        mutable int y = 0;
        mutable int alto = 0;
    };
    // Lays the rows out at this width; returns the total height.
    int maquetar(int ancho) const;
    int filaEn(const QPoint &punto) const;

    std::vector<Fila> m_filas;
    mutable int m_anchoMaquetado = -1;
    mutable int m_altoTotal = 0;
    int m_pulsada = -1;
};

// The painted rows as screen readers see them: a button each, pressed as a tap.
class ListaTotalesAccesible final : public WidgetDePartes
{
public:
    explicit ListaTotalesAccesible(ListaTotales *lista) : WidgetDePartes(lista, QAccessible::List) {}
    // For QAccessible::installFactory.
    static QAccessibleInterface *fabrica(const QString &clase, QObject *objeto);

protected:
    int cuentaDePartes() const override;
    QRect rectDeParte(int indice) const override;
    QAccessibleInterface *crearParte(int indice) const override;
};
