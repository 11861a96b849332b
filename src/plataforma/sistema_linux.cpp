/*
 * Talks to the desktop over D-Bus: the session bus to keep the screen on, the system bus to ask
 * NetworkManager for the Wi-Fi name. Calls block the caller until a reply or the time-out. Failed
 * property reads turn into empty values, which end the name lookup with an empty string.
 */
#include "sistema.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

constexpr auto kNm = "org.freedesktop.NetworkManager";
constexpr auto kPropiedades = "org.freedesktop.DBus.Properties";

// Asked from the interface thread: one plain method call with a short time-out, no interface lookup.
constexpr int kEsperaBusMs = 300;

// Reads one property through the standard Get call. The reply wraps the value in a D-Bus variant,
// unwrapped here; an error or time-out gives an invalid QVariant.
QVariant propiedad(const QString &ruta, const char *interfaz, const char *nombre)
{
    QDBusMessage mensaje = QDBusMessage::createMethodCall(QLatin1String(kNm), ruta, QLatin1String(kPropiedades),
                                                          QStringLiteral("Get"));
    mensaje << QLatin1String(interfaz) << QLatin1String(nombre);
    const QDBusReply<QDBusVariant> r = QDBusConnection::systemBus().call(mensaje, QDBus::Block, kEsperaBusMs);
    return r.isValid() ? r.value().variant() : QVariant();
}

// An invalid QVariant converts to a default object path, so a failed read comes out as "".
QString rutaDe(const QVariant &v)
{
    return v.value<QDBusObjectPath>().path();
}

} // namespace

void Sistema::mantenerPantallaEncendida(bool encendida)
{
    // Names the request held with the screen saver; 0 means none. UnInhibit needs this same
    // number, so it must outlive the call.
    static uint cookie = 0;
    auto llamada = [](const QString &metodo) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), metodo);
    };
    // Requests do not stack: a second true sends nothing, and one false releases. After a failed
    // Inhibit the cookie stays 0, so the next true tries again.
    if (encendida && cookie == 0) {
        QDBusMessage m = llamada(QStringLiteral("Inhibit"));
        m << QCoreApplication::applicationName() << QStringLiteral("Pantalla de cocina abierta");
        const QDBusReply<uint> r = QDBusConnection::sessionBus().call(m, QDBus::Block, kEsperaBusMs);
        if (r.isValid())
            cookie = r.value();
    } else if (!encendida && cookie != 0) {
        QDBusMessage m = llamada(QStringLiteral("UnInhibit"));
        m << cookie;
        QDBusConnection::sessionBus().call(m, QDBus::Block, kEsperaBusMs);
        cookie = 0;
    }
}

QString Sistema::nombreWifi()
{
    // Follows primary connection, its type, its access point, then the SSID: four calls at most,
    // so up to 4 x 300 = 1200 ms waiting for replies.
    const QString activa = rutaDe(propiedad(QStringLiteral("/org/freedesktop/NetworkManager"), kNm,
                                            "PrimaryConnection"));
    // NetworkManager writes "no object" as the path "/".
    if (activa.isEmpty() || activa == QLatin1String("/"))
        return {};
    const QString tipo = propiedad(activa, "org.freedesktop.NetworkManager.Connection.Active", "Type").toString();
    if (tipo != QLatin1String("802-11-wireless"))
        return {};
    const QString punto =
        rutaDe(propiedad(activa, "org.freedesktop.NetworkManager.Connection.Active", "SpecificObject"));
    if (punto.isEmpty() || punto == QLatin1String("/"))
        return {};
    // The SSID travels as raw bytes, not as a D-Bus string.
    return QString::fromUtf8(propiedad(punto, "org.freedesktop.NetworkManager.AccessPoint", "Ssid").toByteArray());
}
