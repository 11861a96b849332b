#pragma once

// A stand-in for the management service in the benchmarks: an HTTP server on a free
// loopback port, answering on a thread of its own until destroyed.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

class ServidorLocal
{
public:
    // The routes are set before the server listens.
    explicit ServidorLocal(const std::function<void(httplib::Server &)> &rutas)
    {
        rutas(m_http);
        m_puerto = m_http.bind_to_any_port("127.0.0.1");
        m_hilo = std::thread([this] { m_http.listen_after_bind(); });
        while (!m_http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServidorLocal()
    {
        m_http.stop();
        m_hilo.join();
    }
    ServidorLocal(const ServidorLocal &) = delete;
    ServidorLocal &operator=(const ServidorLocal &) = delete;

    int puerto() const { return m_puerto; }

private:
    httplib::Server m_http;
    int m_puerto = 0;
    std::thread m_hilo;
};
