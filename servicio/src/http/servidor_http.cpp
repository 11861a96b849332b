/*
 * Accepts connections on its own listening socket and answers each through a stream whose reads
 * share one deadline. enlazar comes first, since it stores the address, its length and the queue
 * size that later reopenings use. escuchar then polls and accepts on the calling thread and queues
 * each descriptor; a worker runs process_and_close_socket, which owns that descriptor until it
 * closes it. parar and cerrarPuerto set state under m_mutex, shut the listening socket down and
 * notify, and the loop reacts by ending or by closing and reopening the port.
 */
#include "http/servidor_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace servicio {

namespace {

using Reloj = std::chrono::steady_clock;

// The connection this worker is handling.
thread_local int t_socketActual = -1;

int milisegundos(Reloj::duration d)
{
    // A time already past gives 0 and a very long one 2^30 ms, about 12 days, so the cast to int
    // cannot overflow and poll does not get a negative time-out, which would wait for ever.
    return int(std::clamp<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count(), 0, 1 << 30));
}

bool esperar(int sock, short evento, int ms)
{
    pollfd p{sock, evento, 0};
    int n;
    do {
        n = ::poll(&p, 1, ms);
    } while (n < 0 && errno == EINTR);
    // True for an error or hang-up on the socket as well; the recv, send or accept that follows
    // then reports it.
    return n > 0;
}

void ipYPuerto(const sockaddr_storage &dir, std::string &ip, int &puerto)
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
    // For a family other than these two, ip ends up empty and puerto keeps the value the caller
    // gave it.
    ip = texto;
}

// A listening socket bound to that address, not blocking, its port reusable at once.
int escuchaEn(const sockaddr *dir, socklen_t largo, int cola)
{
    // Not blocking, because a connection can vanish between poll and accept4: the accept then
    // returns at once instead of holding the loop where it cannot see m_parar.
    const int sock = ::socket(dir->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (sock < 0)
        return -1;
    const int si = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    if (::bind(sock, dir, largo) != 0 || ::listen(sock, cola) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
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
        // The wait is the shorter of the two limits: with 300 ms left and 5000 ms of silence
        // allowed, it lasts 300. Once the deadline has passed the answer is false without polling,
        // even if bytes are waiting.
        const int queda = milisegundos(m_plazo - Reloj::now());
        return queda > 0 && esperar(m_sock, POLLIN, std::min(queda, m_silencioMs));
    }

    bool is_writable() const override { return esperar(m_sock, POLLOUT, m_escrituraMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        // Bytes already received are handed out without looking at the deadline or the socket.
        // Fewer than asked may come back: with 10 left, a read of 100 gets 10.
        if (m_inicio < m_fin) {
            const size_t n = std::min(size, m_fin - m_inicio);
            std::memcpy(ptr, m_buffer + m_inicio, n);
            m_inicio += n;
            return ssize_t(n);
        }
        if (!is_readable())
            return -1;
        // The buffer is empty by now, so a large read can go straight to the caller's memory
        // without getting ahead of older bytes.
        if (size >= sizeof m_buffer)
            return recibir(ptr, size);
        const ssize_t n = recibir(m_buffer, sizeof m_buffer);
        if (n <= 0)
            return n;
        m_inicio = 0;
        m_fin = size_t(n);
        // Goes one level deep only: the buffer now holds bytes, so the first branch serves them.
        return read(ptr, size);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        // Writing has its own time-out and does not look at m_plazo, so an answer can still leave
        // after the reading deadline.
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a peer that has gone into an error here instead of a SIGPIPE,
            // which by default ends the process. The count returned may be less than size.
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage dir{};
        socklen_t largo = sizeof dir;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            ipYPuerto(dir, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage dir{};
        socklen_t largo = sizeof dir;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            ipYPuerto(dir, ip, port);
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

ServidorHttp::~ServidorHttp()
{
    // parar only shuts the socket down; its descriptor is closed here. escuchar must have returned
    // before, as its loop uses the same mutex and descriptor.
    parar();
    if (m_escucha >= 0)
        ::close(m_escucha);
}

int ServidorHttp::enlazar(const std::string &direccion, int puerto, int cola)
{
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    pista.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *lista = nullptr;
    if (::getaddrinfo(direccion.c_str(), std::to_string(puerto).c_str(), &pista, &lista) != 0)
        return -1;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> liberar(lista, &::freeaddrinfo);
    // A name may resolve to several addresses, IPv4 or IPv6; the first that can be bound and
    // listened on is kept.
    for (const addrinfo *a = lista; a; a = a->ai_next) {
        const int sock = escuchaEn(a->ai_addr, a->ai_addrlen, cola);
        if (sock < 0)
            continue;
        // Kept with the port the system chose, so that the same port opens again.
        m_largoDireccion = sizeof m_direccion;
        ::getsockname(sock, reinterpret_cast<sockaddr *>(&m_direccion), &m_largoDireccion);
        std::string ip;
        int elegido = -1;
        ipYPuerto(m_direccion, ip, elegido);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_escucha = sock;
        m_cola = cola;
        return elegido;
    }
    return -1;
}

int ServidorHttp::abrirEscucha()
{
    return escuchaEn(reinterpret_cast<const sockaddr *>(&m_direccion), m_largoDireccion, m_cola);
}

void ServidorHttp::escuchar()
{
    const std::unique_ptr<httplib::TaskQueue> cola(new_task_queue());
    m_escuchando = true;
    // Each round decides under the lock but waits for connections outside it, so that parar and
    // cerrarPuerto need not wait for poll to end.
    for (;;) {
        int sock = -1;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_parar)
                break;
            if (Reloj::now() < m_cerradoHasta) {
                // Closed, the port answers every new connection with a refusal.
                if (m_escucha >= 0) {
                    ::close(m_escucha);
                    m_escucha = -1;
                }
                // After the wait the round starts over and reads m_cerradoHasta again, so a
                // closing renewed in the meantime is respected.
                m_cambio.wait_until(lock, m_cerradoHasta, [this] { return m_parar; });
                continue;
            }
            if (m_escucha < 0)
                m_escucha = abrirEscucha();
            if (m_escucha < 0) {
                // Reopening can fail, for instance if another process took the port, so it is
                // tried again every 50 ms until it works or parar is called.
                m_cambio.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_parar; });
                continue;
            }
            sock = m_escucha;
        }
        // Woken by a connection, or by the listening socket shut down under it (closed or stopped).
        if (!esperar(sock, POLLIN, 1000))
            continue;
        const int conexion = ::accept4(sock, nullptr, nullptr, SOCK_CLOEXEC);
        if (conexion >= 0)
            cola->enqueue([this, conexion] { process_and_close_socket(conexion); });
    }
    cola->shutdown();
    m_escuchando = false;
}

void ServidorHttp::parar()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_parar = true;
    // Shut down and not closed, as the loop may be polling this descriptor: once closed, its
    // number could be given to another file.
    if (m_escucha >= 0)
        ::shutdown(m_escucha, SHUT_RDWR);
    m_cambio.notify_all();
}

void ServidorHttp::cerrarPuerto(std::chrono::milliseconds plazo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cerradoHasta = Reloj::now() + plazo;
    // Shut down, a listening socket refuses at once and wakes the loop, which closes it.
    if (m_escucha >= 0)
        ::shutdown(m_escucha, SHUT_RDWR);
    m_cambio.notify_all();
}

void ServidorHttp::cortarConexionActual()
{
    // Works only from inside a handler, on the thread running process_request; anywhere else
    // t_socketActual is -1 and nothing happens.
    if (t_socketActual >= 0)
        ::shutdown(t_socketActual, SHUT_RDWR);
}

bool ServidorHttp::process_and_close_socket(socket_t sock)
{
    t_socketActual = sock;
    // The library keeps seconds and microseconds apart: 5 s and 250000 µs make 5250 ms.
    const int silencio = int(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int escritura = int(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    bool ok = false;
    {
        // The deadline starts when a worker takes the connection, so time spent in the queue does
        // not count against it.
        FlujoConPlazo flujo(sock, Reloj::now() + m_plazo.load(), silencio, escritura);
        bool cerrada = false;
        ok = process_request(flujo, true, cerrada, nullptr);
    }
    // Cleared before the close, since the worker goes on to other tasks and the descriptor number
    // may soon belong to another connection.
    t_socketActual = -1;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace servicio
