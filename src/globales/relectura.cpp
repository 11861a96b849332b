#include "relectura.h"

#include "app_controler.h"
#include "conexion.h"

#include <QPointer>
#include <QCoroSignal>

Relectura::Relectura(Lectura leer, QObject *parent) : QObject(parent), m_leer(std::move(leer))
{
    m_reintento.setSingleShot(true);
    connect(&m_reintento, &QTimer::timeout, this, &Relectura::intentar);
}

void Relectura::pedir()
{
    m_pendiente = true;
    if (!m_leyendo)
        m_reintento.start(0);
}

void Relectura::dejar()
{
    m_pendiente = false;
    m_reintento.stop();
}

QCoro::Task<bool> Relectura::alDia()
{
    QPointer<Relectura> self(this);
    while (m_pendiente && m_leyendo) {
        co_await qCoro(this, &Relectura::intentoTerminado);
        if (!self)
            co_return false;
        // A read, not the quiet question, just ended: its failure was shown; not read twice.
        if (m_leido)
            co_return !m_pendiente;
    }
    if (!m_pendiente)
        co_return true;
    co_return co_await leerAhora(true);
}

QCoro::Task<> Relectura::intentar()
{
    if (!m_pendiente || m_leyendo || !GBL::oCn)
        co_return;
    QPointer<Relectura> self(this);
    m_leyendo = true;
    // A failed read shows a dialog: first a quiet question whether the service answers at all.
    const bool contesta = co_await GBL::oCn->contesta();
    if (!self)
        co_return;
    m_leyendo = false;
    if (!contesta) {
        if (m_pendiente)
            m_reintento.start(kIntervalo);
        m_leido = false;
        emit intentoTerminado();
        co_return;
    }
    co_await leerAhora(false);
}

QCoro::Task<bool> Relectura::leerAhora(bool reintentar)
{
    QPointer<Relectura> self(this);
    m_leyendo = true;
    m_reintento.stop();
    const bool leido = co_await m_leer();
    if (!self)
        co_return false;
    m_leyendo = false;
    if (leido) {
        m_pendiente = false;
        emit leida();
    } else if (m_pendiente && reintentar) {
        // Quietly again while the service does not answer; one that answers and still refuses
        // the read is asked again at the next tap, not in a loop of messages.
        m_reintento.start(kIntervalo);
    }
    m_leido = true;
    emit intentoTerminado();
    co_return leido;
}
