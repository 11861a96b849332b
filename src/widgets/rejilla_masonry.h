#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <vector>

// Items of their own height in a fixed number of columns, each into the column
// that is shortest at that point (a masonry grid).
class RejillaMasonry final : public QLayout
{
public:
    explicit RejillaMasonry(int columnas, QWidget *parent = nullptr);
    ~RejillaMasonry() override;

    void setColumnas(int columnas);
    int columnas() const { return m_columnas; }
    // Fewer columns than asked when they would be narrower than this.
    void setAnchoMinimoColumna(int ancho);
    // The columns used at this width.
    int columnasPara(int ancho) const;
    // These widgets, in this order, from now on: items of the others are dropped
    // (their widgets are left to their owner), new ones are added.
    void ordenar(const QList<QWidget *> &widgets);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect &rect) override;

    // Columns of at least anchoMinimo (when set) in this inner width, no more than maximo.
    static int columnasQueCaben(int anchoInterior, int maximo, int anchoMinimo, int hueco);
    // Items of these heights, in order, each into the column that is shortest then: where each
    // goes in area, and the height used.
    static int repartir(const std::vector<int> &altos, const QRect &area, int columnas, int hueco,
                        std::vector<QRect> &destinos);

private:
    // Places every item for this width; returns the height used.
    int colocar(const QRect &rect, bool aplicar) const;

    int m_columnas;
    int m_anchoMinimo = 0;
    QList<QLayoutItem *> m_items;
};
