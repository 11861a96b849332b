#pragma once

#include "formato_texto.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>

class QTextLayout;

// A rounded box holding a text, and a second one under it, painted in one widget: a
// card's groups and articles and the parts of a ticket line, where a page shows hundreds.
// Its height follows the lines its text needs at its width, within bounds.
class CajaTexto final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CajaTexto)

public:
    CajaTexto(const QString &texto, const QString &codigos, const QColor &color, std::optional<int> maxLineas,
              QWidget *parent = nullptr);
    ~CajaTexto() override;

    // Top colour first; a raised box casts a shadow.
    void setFondo(const QList<QColor> &colores, bool elevada, qreal radio = 5);
    void setTexto(const QString &texto);
    // What the text is a value of ("Efectivo: importe"): a screen reader then says
    // "Efectivo: importe 0.0", not a bare number.
    void setContexto(const QString &contexto);
    void setColorTexto(const QColor &color);
    void setSegundo(const QString &texto, const QColor &color);
    void setAlturas(int minima, int maxima);
    void setRelleno(int horizontal, int vertical);
    // Down to this size in pixels, the text gets smaller rather than breaking a word.
    void setTamanoMinimo(int pixeles);

    QString texto() const { return m_formato.texto; }
    QString segundo() const { return m_segundo; }
    QColor colorTexto() const { return m_color; }
    QColor colorSegundo() const { return m_colorSegundo; }
    const QList<QColor> &fondo() const { return m_fondo; }
    bool elevada() const { return m_elevada; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The font for this inner width, and its line height.
    const QFont &fuentePara(qreal ancho) const;
    qreal altoLinea(const QFont &fuente) const;
    // Lines of the text laid out at this inner width, kept for painting.
    int maquetar(qreal ancho) const;
    // Lines of both texts at this inner width.
    int lineas(qreal ancho) const;
    int acotar(qreal alto) const;
    // Sizes and heights hang on the text and the bounds: measured again after a change.
    void invalidar();
    void nombrar();

    FormatoTexto m_formato;
    QFont m_fuente;
    QColor m_color;
    std::optional<int> m_maxLineas;
    QString m_segundo;
    QColor m_colorSegundo;
    QString m_contexto;
    QList<QColor> m_fondo;
    bool m_elevada = false;
    qreal m_radio = 5;
    int m_minima = 0;
    int m_maxima = QWIDGETSIZE_MAX;
    int m_rellenoH = 6;
    int m_rellenoV = 4;
    int m_tamanoMinimo = 0;
    // Measuring text is what a grid of these spends its time on: each width is measured once.
    mutable QHash<int, int> m_altos;
    mutable QHash<int, int> m_tamanos;
    mutable qreal m_palabraMasAncha = -1;
    mutable QSize m_hint;
    mutable QFont m_fuenteAncho;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable qreal m_anchoLayout = -1;
    mutable int m_lineasLayout = 0;
};
