#pragma once

// What the benchmarks that paint pages share: settling and painting a window, and the
// figures' arithmetic.
#include <QApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace MedidasPantalla {

// A waiter's phone in portrait, where the waiter's pages are measured.
inline const QSize kMovil(360, 740);

// Until the page is drawn: layouts settled, then one synchronous paint of the window.
inline void pintarYa(QWidget *ventana)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    ventana->repaint();
}

// Between measures: what deleteLater left and whatever the last one queued are done
// here, so that no measure pays for the one before.
inline void entreMedidas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// Waits asleep until `hecho` holds or `plazoMs` pass; true when it held. (processEvents with a
// time spins through that time: it ignores WaitForMoreEvents.)
template<class F>
bool esperarHasta(F &&hecho, int plazoMs)
{
    QElapsedTimer reloj;
    reloj.start();
    QTimer despertar; // wakes the wait once the time is up
    despertar.start(plazoMs);
    while (!hecho()) {
        if (reloj.elapsed() >= plazoMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double msDesde(const QElapsedTimer &reloj)
{
    return double(reloj.nsecsElapsed()) / 1e6;
}

// Offscreen unless told otherwise, and without the line the offscreen platform prints on
// every layout of a top-level window: it would drown the figures.
inline void prepararPlataforma()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QtMessageHandler anterior = nullptr;
    anterior = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
        if (texto != QLatin1String("This plugin does not support propagateSizeHints()"))
            anterior(tipo, contexto, texto);
    });
}

} // namespace MedidasPantalla
