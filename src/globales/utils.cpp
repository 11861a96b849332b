#include "utils.h"

#include <QRegularExpression>

bool Utils::isNumeric(const QString &s)
{
    static const QRegularExpression numero(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return numero.match(s).hasMatch();
}

BoxDecoration Utils::boxDecorationBlueNL()
{
    BoxDecoration d;
    d.colores = {QColor::fromRgba(0xFFE3F2FD), QColor::fromRgba(0xFF90CAF9)};
    d.paradas = {0.0, 1.0};
    return d;
}

QPixmap Utils::getImageIcon(const QString &name, qreal devicePixelRatio)
{
    const QPixmap original(QStringLiteral(":/assets/") + name);
    if (original.isNull())
        return {};
    const int lado = qRound(kLadoIcono * devicePixelRatio);
    QPixmap icono = original.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icono.setDevicePixelRatio(devicePixelRatio);
    return icono;
}
