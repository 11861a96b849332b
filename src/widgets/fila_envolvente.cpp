/*
 * Flows layout items into rows that wrap at the available width. colocar does both the measuring
 * and the placing: heightForWidth runs it without moving anything, and setGeometry runs it on the
 * real rectangle, so both follow the same wrapping rules. The layout owns its items until takeAt
 * hands them out.
 */
#include "fila_envolvente.h"

#include <QWidget>

FilaEnvolvente::FilaEnvolvente(QWidget *parent, int separacion) : QLayout(parent), m_separacion(separacion)
{
    setContentsMargins(0, 0, 0, 0);
}

FilaEnvolvente::~FilaEnvolvente()
{
    // Deletes the items but not their widgets, which belong to their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FilaEnvolvente::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FilaEnvolvente::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FilaEnvolvente::minimumSize() const
{
    QSize tamano;
    for (const QLayoutItem *item : m_items)
        tamano = tamano.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return tamano + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FilaEnvolvente::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    colocar(rect, true);
}

int FilaEnvolvente::colocar(const QRect &rect, bool mover) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int altoFila = 0;
    for (QLayoutItem *item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        // Never wider than the row: a long text wraps or elides inside its item.
        const QSize tamano = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // QRect's right() is one less than the true edge, hence the + 1. In a row 100 wide with
        // gap 10, two items of 45 end exactly at 100 and stay together. The first item of a row
        // never wraps.
        if (x > area.x() && x + tamano.width() > area.right() + 1) {
            x = area.x();
            y += altoFila + m_separacion;
            altoFila = 0;
        }
        if (mover)
            item->setGeometry(QRect(QPoint(x, y), tamano));
        x += tamano.width() + m_separacion;
        altoFila = qMax(altoFila, tamano.height());
    }
    return y + altoFila - rect.y() + contentsMargins().bottom();
}
