#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace servicio {

// The server's workers. Reading a request takes no turn, so clients that send slowly
// only hold a thread each; at most `activos` requests are handled at a time (see Turno),
// as in a plain pool sized for the processor. A worker that waits for the disk hands
// its turn to another (see Espera), so requests waiting for a flush do not keep others
// out and join the same flush instead.
class ColaTrabajo : public httplib::TaskQueue
{
public:
    ColaTrabajo(std::size_t activos, std::size_t hilos);
    ~ColaTrabajo() override;

    void enqueue(std::function<void()> trabajo) override;
    void shutdown() override;

    // Handling a request on the current worker: waits for a free turn; nothing elsewhere.
    class Turno
    {
    public:
        Turno();
        ~Turno();
        Turno(const Turno &) = delete;
        Turno &operator=(const Turno &) = delete;

    private:
        ColaTrabajo *m_cola;
    };

    // Marks a wait that uses no processor on the current worker; nothing elsewhere.
    class Espera
    {
    public:
        Espera();
        ~Espera();
        Espera(const Espera &) = delete;
        Espera &operator=(const Espera &) = delete;

    private:
        ColaTrabajo *m_cola;
    };

private:
    struct Trabajador
    {
        std::condition_variable despertar;
        bool avisado = false;
    };
    void trabajar(Trabajador &yo);
    // Wakes the worker that slept last (its memory is still warm); under the mutex.
    void avisarUno();

    const std::size_t m_maximoActivos;
    std::size_t m_activos = 0;
    std::size_t m_avisados = 0;
    bool m_parar = false;
    std::deque<std::function<void()>> m_trabajos;
    std::vector<std::unique_ptr<Trabajador>> m_trabajadores;
    std::vector<Trabajador *> m_dormidos;
    std::vector<std::thread> m_hilos;
    std::condition_variable m_turnoLibre;
    std::mutex m_mutex;
};

} // namespace servicio
