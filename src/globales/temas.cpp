/*
 * Supplies the colours and box styles that the interface paints with. Both functions build a fresh
 * value on each call and keep no state.
 */
#include "temas.h"

QList<QColor> Temas::getColorBtn(EnumColorsBtn color)
{
    switch (color) {
    case EnumColorsBtn::verde:
        return {QColor::fromRgba(0xFFC8E6C9), QColor::fromRgba(0xFF81C784)};
    case EnumColorsBtn::rojo:
        return {QColor::fromRgba(0xFFFFCDD2), QColor::fromRgba(0xFFE57373)};
    case EnumColorsBtn::azul:
        return {QColor::fromRgba(0xFFBBDEFB), QColor::fromRgba(0xFF64B5F6)};
    case EnumColorsBtn::morado:
        return {QColor::fromRgba(0xFFE1BEE7), QColor::fromRgba(0xFFBA68C8)};
    case EnumColorsBtn::azulGris:
        // Shares the return after the switch, which also serves any value outside the enumeration.
        break;
    }
    return {QColor::fromRgba(0xFFCFD8DC), QColor::fromRgba(0xFF90A4AE)};
}

BoxDecoration Temas::boxDecorationBase(const QList<QColor> &lstColors, qreal radio)
{
    BoxDecoration d;
    // Two whites match the two stops below, so an empty list gives a plain white box.
    d.colores = lstColors.isEmpty() ? QList<QColor>{Qt::white, Qt::white} : lstColors;
    d.paradas = {0.2, 1.0};
    d.radio = radio;
    d.conSombra = true;
    d.colorSombra = QColor::fromRgba(0xFF212121);
    d.desplazamientoSombra = {0.7, 0.7};
    d.desenfoqueSombra = 1;
    return d;
}
