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

    // The colours the pages share.
    static inline const QColor kAzulBarra = QColor::fromRgba(0xFF90CAF9); // page bars
    static inline const QColor kAzul = QColor::fromRgba(0xFF2196F3);
    static inline const QColor kAzulClaro = QColor::fromRgba(0xFFBBDEFB);
    static inline const QColor kGris = QColor::fromRgba(0xFFE0E0E0);
    static inline const QColor kNaranjaClaro = QColor::fromRgba(0xFFFFE0B2);
    static inline const QColor kNaranja = QColor::fromRgba(0xFFFF9800);
    static inline const QColor kMorado = QColor::fromRgba(0xFF9C27B0);
    static inline const QColor kVerdeClaro = QColor::fromRgba(0xFFC8E6C9);
    static inline const QColor kVerde = QColor::fromRgba(0xFFA5D6A7);
};
