#include "pantalla_completa.h"

#include "plataforma.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

PantallaCompleta::PantallaCompleta(QWidget *pagina) : QObject(pagina), m_pagina(pagina)
{
    pagina->installEventFilter(this);
}

bool PantallaCompleta::eventFilter(QObject *watched, QEvent *event)
{
    // Minimising the window hides its pages too, but that is not leaving the page.
    if (watched == m_pagina && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            entrar();
        else if (event->type() == QEvent::Hide)
            salir();
    }
    return QObject::eventFilter(watched, event);
}

void PantallaCompleta::entrar()
{
    if (m_activa || !Plataforma::actual() || Plataforma::vertical())
        return;
    m_ventana = m_pagina->window();
    m_estadoAnterior = m_ventana->windowState();
    m_geometriaAnterior = m_ventana->saveGeometry();
    m_activa = true;
    // A kiosk without a window manager ignores the state: the whole screen all the same.
    // The geometry first: set after the state, it would clear the state until the system
    // reports it back, and leaving meanwhile would restore nothing.
    if (const QScreen *pantalla = m_ventana->screen())
        m_ventana->setGeometry(pantalla->geometry());
    m_ventana->setWindowState(m_estadoAnterior | Qt::WindowFullScreen);
}

void PantallaCompleta::salir()
{
    if (!m_activa)
        return;
    m_activa = false;
    if (!m_ventana)
        return;
    m_ventana->setWindowState(m_estadoAnterior);
    m_ventana->restoreGeometry(m_geometriaAnterior);
}
