#pragma once

#include "enums.h"

#include <QColor>
#include <QList>
#include <QPointF>

// How a box is painted: a vertical gradient, rounded corners and an optional shadow.
struct BoxDecoration
{
    QList<QColor> colores;
    QList<qreal> paradas;
    qreal radio = 0;
    bool conSombra = false;
    QColor colorSombra;
    QPointF desplazamientoSombra;
    qreal desenfoqueSombra = 0;
};

class Temas final
{
public:
    Temas() = delete;

    // Top colour first.
    static QList<QColor> getColorBtn(EnumColorsBtn color);
    static BoxDecoration boxDecorationBase(const QList<QColor> &lstColors = {}, qreal radio = 15);
};
