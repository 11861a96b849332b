#pragma once

#include "temas.h"

#include <QPixmap>
#include <QString>
#include <QCoro/QCoroTask>

class Utils final
{
public:
    Utils() = delete;

    // Decimal floating-point text: sign, digits, fraction, exponent; blanks around allowed.
    static bool isNumeric(const QString &s);
    // The light-blue background of full pages.
    static BoxDecoration boxDecorationBlueNL();
    // The asset image "name", 35 x 35 logical pixels.
    static QPixmap getImageIcon(const QString &name, qreal devicePixelRatio = 1.0);

    // Whether the device has some network connection: up to six looks 200 ms apart.
    static QCoro::Task<bool> checkConnectivity();

    static constexpr int kLadoIcono = 35;
    static constexpr int kIntentosRed = 6;
    static constexpr int kEsperaRedMs = 200;
};
