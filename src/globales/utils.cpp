#include "utils.h"

#include "numero_texto.h"
#include "plataforma.h"
#include "temas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QCoro/QCoroTimer>

#include <chrono>

bool Utils::isNumeric(const QString &s)
{
    return esTextoDecimal(s);
}

BoxDecoration Utils::boxDecorationBlueNL()
{
    BoxDecoration d;
    d.colores = {QColor::fromRgba(0xFFE3F2FD), Temas::kAzulBarra};
    d.paradas = {0.0, 1.0};
    return d;
}

QPixmap Utils::getImageIcon(const QString &name, qreal devicePixelRatio)
{
    // Each image also comes at twice the size for dense screens, so that usually nothing is scaled.
    const QFileInfo info(name);
    QString ruta = QStringLiteral(":/assets/") + name;
    if (devicePixelRatio > 1.0) {
        const QString doble = QStringLiteral(":/assets/%1@2x.%2").arg(info.completeBaseName(), info.suffix());
        if (QFileInfo::exists(doble))
            ruta = doble;
    }
    // The format is known: no need to load every image plugin to sniff the content.
    QImageReader lector(ruta, info.suffix().toLatin1());
    lector.setAutoDetectImageFormat(false);
    const QImage original = lector.read();
    if (original.isNull())
        return {};
    const int lado = qRound(kLadoIcono * devicePixelRatio);
    QPixmap icono = QPixmap::fromImage(original.size() == QSize(lado, lado)
                                           ? original
                                           : original.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icono.setDevicePixelRatio(devicePixelRatio);
    return icono;
}

QCoro::Task<bool> Utils::checkConnectivity()
{
    for (int i = 0; i < kIntentosRed; ++i) {
        // A platform that cannot tell counts as connected: better to try than to refuse.
        if (!Plataforma::actual() || Plataforma::actual()->estadoRed() != EstadoRed::ninguna)
            co_return true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(kEsperaRedMs));
    }
    co_return false;
}
