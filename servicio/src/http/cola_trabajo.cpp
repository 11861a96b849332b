#include "http/cola_trabajo.h"

#include <algorithm>

namespace servicio {

namespace {
thread_local ColaTrabajo *t_cola = nullptr;
}

ColaTrabajo::ColaTrabajo(std::size_t activos, std::size_t hilos) : m_maximoActivos(activos)
{
    m_hilos.reserve(hilos);
    for (std::size_t i = 0; i < hilos; ++i) {
        m_trabajadores.push_back(std::make_unique<Trabajador>());
        m_hilos.emplace_back([this, yo = m_trabajadores.back().get()] { trabajar(*yo); });
    }
}

ColaTrabajo::~ColaTrabajo()
{
    shutdown();
}

void ColaTrabajo::avisarUno()
{
    // One woken worker per waiting job: a woken worker takes a while to run, and waking
    // more in the meantime only spreads the work over cold threads.
    if (m_dormidos.empty() || m_trabajos.size() <= m_avisados)
        return;
    ++m_avisados;
    Trabajador *t = m_dormidos.back();
    m_dormidos.pop_back();
    t->avisado = true;
    t->despertar.notify_one();
}

void ColaTrabajo::enqueue(std::function<void()> trabajo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trabajos.push_back(std::move(trabajo));
    // With every thread busy, a worker that finishes takes the job itself.
    avisarUno();
}

void ColaTrabajo::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_parar = true;
        // Jobs still queued run first, with the same turns; the last to finish wakes the rest.
        for (auto &t : m_trabajadores)
            t->despertar.notify_one();
    }
    for (auto &h : m_hilos) {
        if (h.joinable())
            h.join();
    }
}

void ColaTrabajo::trabajar(Trabajador &yo)
{
    t_cola = this;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_trabajos.empty()) {
            auto trabajo = std::move(m_trabajos.front());
            m_trabajos.pop_front();
            lock.unlock();
            trabajo();
            lock.lock();
            continue;
        }
        if (m_parar && m_trabajos.empty()) {
            for (auto &t : m_trabajadores)
                t->despertar.notify_one();
            return;
        }
        yo.avisado = false;
        m_dormidos.push_back(&yo);
        yo.despertar.wait(lock, [this, &yo] { return yo.avisado || (m_parar && m_trabajos.empty()); });
        if (yo.avisado)
            --m_avisados;
        else
            m_dormidos.erase(std::find(m_dormidos.begin(), m_dormidos.end(), &yo));
    }
}

ColaTrabajo::Turno::Turno() : m_cola(t_cola)
{
    if (!m_cola)
        return;
    std::unique_lock<std::mutex> lock(m_cola->m_mutex);
    m_cola->m_turnoLibre.wait(lock, [this] { return m_cola->m_activos < m_cola->m_maximoActivos; });
    ++m_cola->m_activos;
}

ColaTrabajo::Turno::~Turno()
{
    if (!m_cola)
        return;
    std::lock_guard<std::mutex> lock(m_cola->m_mutex);
    --m_cola->m_activos;
    m_cola->m_turnoLibre.notify_one();
}

ColaTrabajo::Espera::Espera() : m_cola(t_cola)
{
    if (!m_cola)
        return;
    std::lock_guard<std::mutex> lock(m_cola->m_mutex);
    --m_cola->m_activos;
    m_cola->m_turnoLibre.notify_one();
}

ColaTrabajo::Espera::~Espera()
{
    if (!m_cola)
        return;
    // Back to work at once: the answer is ready and only needs sending.
    std::lock_guard<std::mutex> lock(m_cola->m_mutex);
    ++m_cola->m_activos;
}

} // namespace servicio
