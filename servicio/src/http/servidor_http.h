#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <sys/socket.h>

namespace servicio {

// The library's server, reading each request through a stream with a deadline for the
// whole request: its own read time-out restarts on every byte, so a client sending a
// byte now and then would hold a thread for ever. One request per connection.
//
// It accepts connections itself rather than through the library, so that its port can be
// closed for a while and opened again, as a service that dies and comes back does.
class ServidorHttp : public httplib::Server
{
public:
    ~ServidorHttp() override;

    // Binds and listens with a queue of `cola` connections; port 0 picks a free one.
    // Returns the port, or -1.
    int enlazar(const std::string &direccion, int puerto, int cola);
    // Accepts connections until parar(), handing each to the task queue; blocking.
    void escuchar();
    void parar();
    bool escuchando() const { return m_escuchando; }

    void setPlazoPeticion(std::chrono::milliseconds plazo) { m_plazo = plazo; }
    std::chrono::milliseconds plazoPeticion() const { return m_plazo; }
    // Closes the connection of the request this thread handles before any byte of its answer
    // leaves, as a network that drops would (fault injection).
    static void cortarConexionActual();
    // From now on, for `plazo`, the port refuses every connection as a closed port does; then
    // it takes them again. Once this returns no new connection gets through (fault injection).
    void cerrarPuerto(std::chrono::milliseconds plazo);

private:
    bool process_and_close_socket(socket_t sock) override;
    // A listening socket on the address bound first; -1 when it cannot be had now.
    int abrirEscucha();

    std::atomic<std::chrono::milliseconds> m_plazo{std::chrono::seconds(10)};
    std::atomic<bool> m_escuchando{false};
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    int m_escucha = -1;
    int m_cola = SOMAXCONN;
    sockaddr_storage m_direccion{};
    socklen_t m_largoDireccion = 0;
    bool m_parar = false;
    std::chrono::steady_clock::time_point m_cerradoHasta{};
};

} // namespace servicio
