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
    const QMargins m = contentsMargins();
    return columnasQueCaben(ancho - m.left() - m.right(), m_columnas, m_anchoMinimo, std::max(0, spacing()));
}

int RejillaMasonry::columnasQueCaben(int anchoInterior, int maximo, int anchoMinimo, int hueco)
{
    if (anchoMinimo <= 0)
        return std::max(1, maximo);
    return std::clamp((anchoInterior + hueco) / (anchoMinimo + hueco), 1, std::max(1, maximo));
}

int RejillaMasonry::repartir(const std::vector<int> &altos, const QRect &area, int columnas, int hueco,
                             std::vector<QRect> &destinos)
{
    columnas = std::max(1, columnas);
    const int anchoColumna = std::max(1, (area.width() - hueco * (columnas - 1)) / columnas);
    std::vector<int> alturas(std::size_t(columnas), 0);
    destinos.resize(altos.size());
    for (std::size_t i = 0; i < altos.size(); ++i) {
        const auto corta = std::min_element(alturas.begin(), alturas.end());
        const int columna = int(corta - alturas.begin());
        destinos[i] = QRect(area.x() + columna * (anchoColumna + hueco), area.y() + *corta, anchoColumna, altos[i]);
        *corta += altos[i] + hueco;
    }
    return std::max(0, *std::max_element(alturas.begin(), alturas.end()) - hueco);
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
    std::vector<QLayoutItem *> colocados;
    std::vector<int> altos;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        colocados.push_back(item);
        altos.push_back(item->hasHeightForWidth() ? item->heightForWidth(anchoColumna) : item->sizeHint().height());
    }
    std::vector<QRect> destinos;
    const int alto = repartir(altos, area, columnas, hueco, destinos);
    if (aplicar) {
        for (std::size_t i = 0; i < colocados.size(); ++i)
            colocados[i]->setGeometry(destinos[i]);
    }
    const QMargins m = contentsMargins();
    return alto + m.top() + m.bottom();
}
