#pragma once

#include <QLayout>
#include <QList>

// Items left to right at their natural size, wrapping to a new row when the next
// one would not fit; as tall as its rows need.
class FilaEnvolvente final : public QLayout
{
public:
    explicit FilaEnvolvente(QWidget *parent = nullptr, int separacion = 10);
    ~FilaEnvolvente() override;
    Q_DISABLE_COPY_MOVE(FilaEnvolvente)

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return colocar(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    // Places the items (or only measures) and gives the height used.
    int colocar(const QRect &rect, bool mover) const;

    QList<QLayoutItem *> m_items;
    int m_separacion;
};
