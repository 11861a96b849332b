#include "http/servidor_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace servicio {

namespace {

using Reloj = std::chrono::steady_clock;

// The connection this worker is handling.
thread_local int t_socketActual = -1;

int milisegundos(Reloj::duration d)
{
    return int(std::clamp<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count(), 0, 1 << 30));
}

bool esperar(int sock, short evento, int ms)
{
    pollfd p{sock, evento, 0};
    int n;
    do {
        n = ::poll(&p, 1, ms);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void direccion(const sockaddr_storage &dir, std::string &ip, int &puerto)
{
    char texto[INET6_ADDRSTRLEN] = {};
    if (dir.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(dir);
        ::inet_ntop(AF_INET, &v4.sin_addr, texto, sizeof texto);
        puerto = ntohs(v4.sin_port);
    } else if (dir.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(dir);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, texto, sizeof texto);
        puerto = ntohs(v6.sin6_port);
    }
    ip = texto;
}

// A socket whose reads all end by one deadline; each also waits no longer than the
// silence allowed. Buffered, as the library reads a request's head byte by byte.
class FlujoConPlazo final : public httplib::Stream
{
public:
    FlujoConPlazo(int sock, Reloj::time_point plazo, int silencioMs, int escrituraMs)
        : m_sock(sock), m_plazo(plazo), m_silencioMs(silencioMs), m_escrituraMs(escrituraMs)
    {
    }

    bool is_readable() const override
    {
        const int queda = milisegundos(m_plazo - Reloj::now());
        return queda > 0 && esperar(m_sock, POLLIN, std::min(queda, m_silencioMs));
    }

    bool is_writable() const override { return esperar(m_sock, POLLOUT, m_escrituraMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_inicio < m_fin) {
            const size_t n = std::min(size, m_fin - m_inicio);
            std::memcpy(ptr, m_buffer + m_inicio, n);
            m_inicio += n;
            return ssize_t(n);
        }
        if (!is_readable())
            return -1;
        if (size >= sizeof m_buffer)
            return recibir(ptr, size);
        const ssize_t n = recibir(m_buffer, sizeof m_buffer);
        if (n <= 0)
            return n;
        m_inicio = 0;
        m_fin = size_t(n);
        return read(ptr, size);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage dir{};
        socklen_t largo = sizeof dir;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            direccion(dir, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage dir{};
        socklen_t largo = sizeof dir;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            direccion(dir, ip, port);
    }

    socket_t socket() const override { return m_sock; }

private:
    ssize_t recibir(char *destino, size_t size)
    {
        ssize_t n;
        do {
            n = ::recv(m_sock, destino, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    int m_sock;
    Reloj::time_point m_plazo;
    int m_silencioMs;
    int m_escrituraMs;
    char m_buffer[4096];
    size_t m_inicio = 0;
    size_t m_fin = 0;
};

} // namespace

void ServidorHttp::cortarConexionActual()
{
    if (t_socketActual >= 0)
        ::shutdown(t_socketActual, SHUT_RDWR);
}

bool ServidorHttp::process_and_close_socket(socket_t sock)
{
    t_socketActual = sock;
    const int silencio = int(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int escritura = int(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    bool ok = false;
    {
        FlujoConPlazo flujo(sock, Reloj::now() + m_plazo.load(), silencio, escritura);
        bool cerrada = false;
        ok = process_request(flujo, true, cerrada, nullptr);
    }
    t_socketActual = -1;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace servicio
