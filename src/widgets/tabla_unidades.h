#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// A table with one row per item and one column per unit: the rows' names in a fixed
// column on the left, the cells in columns that scroll sideways. Used by the compound
// and set-menu editors. It keeps the sideways position across rebuilds of its page and
// brings a column just added into view.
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
    // The content of one cell, put on a box of its row's cell colour.
    using Celda = std::function<QWidget *(int fila, int columna, QWidget *parent)>;
    using ColorCelda = std::function<QColor(int fila)>;

    TablaUnidades(const QList<Fila> &filas, int columnas, const ColorCelda &color, const Celda &celda,
                  QWidget *parent = nullptr);

    QScrollArea *areaColumnas() const { return m_area; }

    static constexpr int kCelda = 45;
    static constexpr int kMargen = 3;
    static constexpr int kAnchoNombre = 150;

    // Carries the sideways position from one table of a page to the next.
    class Posicion
    {
    public:
        // Before the page builds a new table.
        void guardar();
        // After: the same position, or the end (animated) when columns were added.
        void restaurar(TablaUnidades *tabla, int columnas);

    private:
        QPointer<QScrollArea> m_area;
        int m_valor = 0;
        int m_columnas = 0;
    };

private:
    QScrollArea *m_area = nullptr;
};
