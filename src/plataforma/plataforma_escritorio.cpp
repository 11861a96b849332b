/*
 * Answers the platform interface on desktops. Screen and Wi-Fi requests go on to the per-system
 * functions in Sistema, while network state, exit and screen size come from Qt. The object
 * remembers the last screen request so that its destructor can release one still held.
 */
#include "plataforma_escritorio.h"

#include "sistema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QNetworkInformation>

PlataformaEscritorio::PlataformaEscritorio(QObject *parent) : QObject(parent) {}

PlataformaEscritorio::~PlataformaEscritorio()
{
    if (m_pantallaRetenida)
        Sistema::mantenerPantallaEncendida(false);
}

void PlataformaEscritorio::mantenerPantallaEncendida(bool encendida)
{
    m_pantallaRetenida = encendida;
    Sistema::mantenerPantallaEncendida(encendida);
}

QString PlataformaEscritorio::nombreWifi() const
{
    return Sistema::nombreWifi();
}

EstadoRed PlataformaEscritorio::estadoRed() const
{
    // Loaded on first use: the backend talks to the system bus, which start-up need not wait for.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation *info = QNetworkInformation::instance();
    // No backend, or one that cannot tell reachability, counts as unknown rather than as offline.
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return EstadoRed::desconocido;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return EstadoRed::ninguna;
    case QNetworkInformation::Reachability::Unknown:
        return EstadoRed::desconocido;
    // Local, Site and Online all land here: a network without internet access still counts as
    // connected.
    default:
        return EstadoRed::conectada;
    }
}

void PlataformaEscritorio::terminar(int estado)
{
    // Only asks the event loop to end with this code; the caller carries on running first.
    QCoreApplication::exit(estado);
}

QSize PlataformaEscritorio::tamanoPantalla() const
{
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->size() : QSize();
}
