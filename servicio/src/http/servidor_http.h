#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>

namespace servicio {

// The library's server, reading each request through a stream with a deadline for the
// whole request: its own read time-out restarts on every byte, so a client sending a
// byte now and then would hold a thread for ever. One request per connection.
class ServidorHttp : public httplib::Server
{
public:
    void setPlazoPeticion(std::chrono::milliseconds plazo) { m_plazo = plazo; }
    std::chrono::milliseconds plazoPeticion() const { return m_plazo; }
    // Closes the connection of the request this thread handles before any byte of its answer
    // leaves, as a network that drops would (fault injection).
    static void cortarConexionActual();

private:
    bool process_and_close_socket(socket_t sock) override;

    std::atomic<std::chrono::milliseconds> m_plazo{std::chrono::seconds(10)};
};

} // namespace servicio
