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

    // Backgrounds of messages: red for a missing network, blue-grey for a missing right.
    static inline const QColor kRojo = QColor::fromRgba(0xFFF44336);
    static inline const QColor kAzulGris = QColor::fromRgba(0xFF607D8B);
};
