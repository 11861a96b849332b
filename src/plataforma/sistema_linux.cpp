#include "sistema.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

constexpr auto kNm = "org.freedesktop.NetworkManager";
constexpr auto kPropiedades = "org.freedesktop.DBus.Properties";

QVariant propiedad(const QString &ruta, const char *interfaz, const char *nombre)
{
    QDBusInterface props(QLatin1String(kNm), ruta, QLatin1String(kPropiedades), QDBusConnection::systemBus());
    if (!props.isValid())
        return {};
    const QDBusReply<QDBusVariant> r = props.call(QStringLiteral("Get"), QLatin1String(interfaz),
                                                  QLatin1String(nombre));
    return r.isValid() ? r.value().variant() : QVariant();
}

QString rutaDe(const QVariant &v)
{
    return v.value<QDBusObjectPath>().path();
}

} // namespace

void Sistema::mantenerPantallaEncendida(bool encendida)
{
    static uint cookie = 0;
    QDBusInterface salvapantallas(QStringLiteral("org.freedesktop.ScreenSaver"),
                                  QStringLiteral("/org/freedesktop/ScreenSaver"),
                                  QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (!salvapantallas.isValid())
        return;
    if (encendida && cookie == 0) {
        const QDBusReply<uint> r = salvapantallas.call(QStringLiteral("Inhibit"),
                                                       QCoreApplication::applicationName(),
                                                       QStringLiteral("Pantalla de cocina abierta"));
        if (r.isValid())
            cookie = r.value();
    } else if (!encendida && cookie != 0) {
        salvapantallas.call(QStringLiteral("UnInhibit"), cookie);
        cookie = 0;
    }
}

QString Sistema::nombreWifi()
{
    const QString activa = rutaDe(propiedad(QStringLiteral("/org/freedesktop/NetworkManager"), kNm,
                                            "PrimaryConnection"));
    if (activa.isEmpty() || activa == QLatin1String("/"))
        return {};
    const QString tipo = propiedad(activa, "org.freedesktop.NetworkManager.Connection.Active", "Type").toString();
    if (tipo != QLatin1String("802-11-wireless"))
        return {};
    const QString punto =
        rutaDe(propiedad(activa, "org.freedesktop.NetworkManager.Connection.Active", "SpecificObject"));
    if (punto.isEmpty() || punto == QLatin1String("/"))
        return {};
    return QString::fromUtf8(propiedad(punto, "org.freedesktop.NetworkManager.AccessPoint", "Ssid").toByteArray());
}
