#pragma once

#include <QLayout>
#include <QList>

// Items of their own height in a fixed number of columns, each into the column
// that is shortest at that point (a masonry grid).
class RejillaMasonry final : public QLayout
{
public:
    explicit RejillaMasonry(int columnas, QWidget *parent = nullptr);
    ~RejillaMasonry() override;

    void setColumnas(int columnas);
    int columnas() const { return m_columnas; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places every item for this width; returns the height used.
    int colocar(const QRect &rect, bool aplicar) const;

    int m_columnas;
    QList<QLayoutItem *> m_items;
};
