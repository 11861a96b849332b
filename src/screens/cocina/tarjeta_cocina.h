#pragma once

#include "data_clases_zelmora.h"
#include "texto_rico.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <vector>

// A kitchen card painted in one go: a coloured header and a table with grid lines,
// one row per line. The order, by-course and pick-up cards say what goes where.
class TarjetaCocina : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaCocina)

public:
    enum class Tipo { articulo, platos, uds };
    struct Columna
    {
        Tipo tipo = Tipo::articulo;
        int ancho = 0; // 0 on the article column: the rest; 0 elsewhere: hidden
        int uds = 0;   // for unit cells: 0 pending, 1 in preparation, 2 prepared
    };

    explicit TarjetaCocina(QWidget *parent = nullptr);
    ~TarjetaCocina() override;

    const DRowComanda &comanda() const { return m_comanda; }
    // Grows each time the card is given its order again.
    int version() const { return m_version; }
    const QList<Columna> &columnas() const { return m_columnas; }
    // Where a cell of the table is drawn, in the card; empty when hidden.
    QRect rectCelda(int fila, int columna) const;
    // The unit cells shown, as (column, row), for screen readers.
    QList<QPoint> celdasDeUnidades() const;
    // The article text of a row as laid out, line by line.
    QStringList lineasDeArticulo(int fila) const;
    // What a screen reader says of a unit cell: the dish, the state and the count.
    QString descripcionCelda(int fila, int columna) const;
    // The gesture a screen reader's action stands for; cards without gestures ignore it.
    void pulsarCelda(int fila, int columna, bool larga);
    // The row the keys act on, drawn to be seen from across the kitchen, or -1. Screen readers
    // are told when it comes to a row of this card.
    void setFilaSeleccionada(int fila);
    int filaSeleccionada() const { return m_filaSeleccionada; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mostrar(DRowComanda comanda, QList<Columna> columnas);

    virtual int alturaCabecera() const = 0;
    virtual void pintarCabecera(QPainter &painter, const QRect &rect) = 0;
    virtual TextoRico textoArticulo(const DRowComandaList &linea, int fila) const = 0;
    // The article text of a row, made once per order and laid out by the card.
    TextoRico &textoDeFila(int fila) const { return m_textos[std::size_t(fila)]; }
    // The article cell; by default its text, wrapped, on white.
    virtual int altoArticulo(int fila, int ancho) const;
    virtual void pintarArticulo(QPainter &painter, const QRect &rect, int fila);
    // A tap or long press on a unit cell; only cards that take gestures get it.
    virtual bool conGestos() const { return false; }
    virtual void pulsada(int fila, int columna, bool larga);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    static constexpr int kMargen = 4;

private:
    struct Fila
    {
        int y = 0;
        int alto = 0;
    };
    // Rows and column edges for this width; cached until the width or content changes.
    void maquetar(int ancho) const;
    int anchoColumna(int columna, int ancho) const;
    void pintarSeleccion(QPainter &painter);
    QPoint celdaEn(const QPoint &punto) const;
    // A press in progress follows its line when the order is shown anew, or ends.
    void seguirPulsacion(const DRowComanda &anterior);

    DRowComanda m_comanda;
    int m_version = 0;
    QList<Columna> m_columnas;
    mutable std::vector<TextoRico> m_textos;
    mutable std::vector<Fila> m_filas;
    mutable int m_anchoMaquetado = -1;
    mutable int m_altoTotal = 0;
    QTimer m_pulsacionLarga;
    QPoint m_celdaPulsada{-1, -1};
    QPoint m_puntoPulsado;
    int m_filaSeleccionada = -1;
};
