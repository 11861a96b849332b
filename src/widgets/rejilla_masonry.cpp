#include "rejilla_masonry.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <vector>

RejillaMasonry::RejillaMasonry(int columnas, QWidget *parent) : QLayout(parent), m_columnas(std::max(1, columnas))
{
    setSpacing(8);
}

RejillaMasonry::~RejillaMasonry()
{
    qDeleteAll(m_items);
}

void RejillaMasonry::setColumnas(int columnas)
{
    m_columnas = std::max(1, columnas);
    invalidate();
}

void RejillaMasonry::setAnchoMinimoColumna(int ancho)
{
    m_anchoMinimo = std::max(0, ancho);
    invalidate();
}

int RejillaMasonry::columnasPara(int ancho) const
{
    if (m_anchoMinimo <= 0)
        return m_columnas;
    const QMargins m = contentsMargins();
    const int hueco = std::max(0, spacing());
    const int caben = (ancho - m.left() - m.right() + hueco) / (m_anchoMinimo + hueco);
    return std::clamp(caben, 1, m_columnas);
}

void RejillaMasonry::ordenar(const QList<QWidget *> &widgets)
{
    QHash<QWidget *, QLayoutItem *> previos;
    for (QLayoutItem *item : std::as_const(m_items))
        previos.insert(item->widget(), item);
    QList<QLayoutItem *> items;
    items.reserve(widgets.size());
    for (QWidget *w : widgets) {
        if (QLayoutItem *item = previos.take(w)) {
            items.append(item);
        } else {
            addChildWidget(w);
            items.append(new QWidgetItem(w));
        }
    }
    qDeleteAll(previos);
    m_items = items;
    invalidate();
}

void RejillaMasonry::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *RejillaMasonry::itemAt(int indice) const
{
    return indice >= 0 && indice < m_items.size() ? m_items.at(indice) : nullptr;
}

QLayoutItem *RejillaMasonry::takeAt(int indice)
{
    return indice >= 0 && indice < m_items.size() ? m_items.takeAt(indice) : nullptr;
}

QSize RejillaMasonry::sizeHint() const
{
    // Once placed, the width it has: a scroll area asks for this on every change, and any
    // other width would lay every item's text out again, only to be thrown away.
    const int ancho = geometry().width();
    return ancho > 0 ? QSize(ancho, minimumSize().height()) : minimumSize();
}

QSize RejillaMasonry::minimumSize() const
{
    const QMargins m = contentsMargins();
    return {m_columnas * 60 + m.left() + m.right(), m.top() + m.bottom()};
}

int RejillaMasonry::heightForWidth(int ancho) const
{
    return colocar(QRect(0, 0, ancho, 0), false);
}

void RejillaMasonry::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    colocar(rect, true);
}

int RejillaMasonry::colocar(const QRect &rect, bool aplicar) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int hueco = std::max(0, spacing());
    const int columnas = columnasPara(rect.width());
    const int anchoColumna = std::max(1, (area.width() - hueco * (columnas - 1)) / columnas);
    std::vector<int> alturas(std::size_t(columnas), 0);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const auto corta = std::min_element(alturas.begin(), alturas.end());
        const int columna = int(corta - alturas.begin());
        const int alto = item->hasHeightForWidth() ? item->heightForWidth(anchoColumna) : item->sizeHint().height();
        if (aplicar)
            item->setGeometry(QRect(area.x() + columna * (anchoColumna + hueco), area.y() + *corta, anchoColumna, alto));
        *corta += alto + hueco;
    }
    const int maximo = *std::max_element(alturas.begin(), alturas.end());
    const QMargins m = contentsMargins();
    return std::max(0, maximo - hueco) + m.top() + m.bottom();
}
