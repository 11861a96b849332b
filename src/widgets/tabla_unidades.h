#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QScrollArea;

// A table with one row per item and one column per unit: the rows' names in a fixed
// column on the left, the cells in columns that scroll sideways, all of it scrolling
// down. Used by the compound and set-menu editors. Names and cells are painted, not made
// of widgets: a set menu has hundreds of cells and opens while a waiter waits. A rebuild
// of its page keeps both scroll positions and brings a column just added into view.
class TablaUnidades final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TablaUnidades)

public:
    struct Fila
    {
        QString nombre;
        QColor color;
    };

    // What one cell shows on its row's cell colour.
    struct Contenido
    {
        enum class Forma { nada, texto, icono, caja };
        Forma forma = Forma::nada;
        QString texto;          // the text, or the icon's glyph
        QString codigos;        // format codes of the text
        QColor color = Qt::black; // of the text or the icon
        QColor fondo;           // of the box
        int lado = 0;           // of the icon or the box
        qreal radio = 0;        // of the box's corners
        int borde = 0;          // white edge around the box
        int tamanoMinimo = 0;   // a text too wide shrinks down to this pixel size
        bool pulsable = false;
        // As a screen reader offers the cell: a button, one choice of a group, or a tick.
        enum class Papel { boton, radio, casilla };
        Papel papel = Papel::boton;
        bool marcada = false;
    };

    using ContenidoCelda = std::function<Contenido(int fila, int columna)>;
    using ColorCelda = std::function<QColor(int fila)>;
    using Pulsada = std::function<void(int fila, int columna)>;
    // What a screen reader calls a cell: "Al punto, unidad 2". Asked only when one asks.
    using NombreCelda = std::function<QString(int fila, int columna)>;

    // The cells are read when painted, so they always show the caller's current data.
    TablaUnidades(const QList<Fila> &filas, int columnas, const ColorCelda &color, const ContenidoCelda &contenido,
                  const Pulsada &pulsada, QWidget *parent = nullptr);

    void setNombreCelda(const NombreCelda &nombre) { m_nombreCelda = nombre; }
    int numeroFilas() const { return int(m_nombresFilas.size()); }
    int numeroColumnas() const { return m_numeroColumnas; }
    QString nombreFila(int fila) const { return m_nombresFilas.value(fila); }
    QString nombreCelda(int fila, int columna) const;
    // A tap on a cell that takes taps, as a finger or an assistive technology gives it.
    void pulsar(int fila, int columna);
    // On the screen, and whether the scrolled areas show any of it.
    QRect rectGlobalCelda(int fila, int columna) const;
    QRect rectGlobalNombre(int fila) const;
    bool seVe(const QRect &global) const;
    // The cell the keyboard is on: (column, row).
    QPoint celdaActual() const;
    void setCeldaActual(QPoint celda);

    QScrollArea *areaFilas() const { return m_filas; }
    QScrollArea *areaColumnas() const { return m_columnas; }
    // The painted cells, and where one of them is drawn in it.
    QWidget *celdas() const { return m_celdas; }
    static QRect rectCelda(int fila, int columna);
    Contenido contenido(int fila, int columna) const;

    static constexpr int kCelda = 45;
    static constexpr int kMargen = 3;
    static constexpr int kPaso = kCelda + 2 * kMargen;
    static constexpr int kAnchoNombre = 150;

    // Carries the scroll positions from one table of a page to the next.
    class Posicion
    {
    public:
        // Before the page builds a new table.
        void guardar();
        // After: the same positions, or the end (animated) when columns were added.
        void restaurar(TablaUnidades *tabla, int columnas);

    private:
        QPointer<TablaUnidades> m_tabla;
        int m_horizontal = 0;
        int m_vertical = 0;
        int m_columnas = 0;
        QPoint m_actual;
        bool m_conFoco = false;
    };

private:
    void mostrarActual(QPoint celda);

    QStringList m_nombresFilas;
    int m_numeroColumnas = 0;
    ContenidoCelda m_contenido;
    Pulsada m_pulsada;
    NombreCelda m_nombreCelda;
    QWidget *m_nombres = nullptr;
    QScrollArea *m_filas = nullptr;
    QScrollArea *m_columnas = nullptr;
    QWidget *m_celdas = nullptr;
};
