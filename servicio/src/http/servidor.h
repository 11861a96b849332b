#pragma once

#include "procedimientos/procedimientos.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Response;
}

namespace servicio {

class ServidorHttp;

// One request as the service saw it; the sign-in code never reaches it.
struct EntradaRegistro
{
    std::string metodo;
    std::string ruta;
    std::string query;
    std::string cuerpo;
    int estado = 0;
};

// What a test or a demo makes a procedure do instead of answering.
struct Fallo
{
    // cortarTras: carried out, then the connection drops before the answer.
    enum class Tipo { retraso, estado, texto, error, info, cortar, cortarTras };
    Tipo tipo = Tipo::estado;
    int retrasoMs = 0;   // retraso: wait, then answer as usual
    int estado = 500;    // estado: this status with an HTML page
    std::string texto;   // texto, error, info
};

// The HTTP face of the service: the three endpoints under /WcfServiceLibraryMorlant/,
// limits against bad clients, a request log, and fault injection for loopback tests.
class Servidor
{
public:
    explicit Servidor(Almacen &almacen, bool controlDeFallos = false);
    ~Servidor();

    // Binds; port 0 picks a free one. Returns the port, or -1.
    int enlazar(const std::string &direccion, int puerto);
    // Serves until parar(); blocking.
    void atender();
    // Serves on a thread of its own (tests).
    void atenderEnHilo();
    void parar();
    // A request must arrive whole within this time, however steadily it trickles in.
    void setPlazoPeticion(std::chrono::milliseconds plazo);

    std::vector<EntradaRegistro> registro() const;
    void limpiarRegistro();
    // Key: "prcs=N" (waiter GET), "post=N" (POST) or "accion=NAME" (kitchen).
    void inyectarFallo(const std::string &procedimiento, Fallo fallo);
    void quitarFallos();

    static constexpr std::size_t kCuerpoMaximo = 1024 * 1024;
    static constexpr int kColaConexiones = 256;
    // Working at once (the library's own pool size), and in all, counting those that
    // wait for their changes to reach the disk.
    static constexpr std::size_t kTrabajadoresActivos = 8;
    static constexpr std::size_t kTrabajadores = 64;
    static constexpr std::size_t kRegistroMaximo = 10000;

private:
    void rutas();
    // Answers in place of the procedure when a fault is set for it; false to go on.
    bool aplicarFallo(const std::string &clave, httplib::Response &res);
    bool cortaTras(const std::string &clave);
    static void cortar(httplib::Response &res);

    Procedimientos m_procedimientos;
    std::unique_ptr<ServidorHttp> m_http;
    std::thread m_hilo;
    bool m_controlDeFallos;
    int m_socketEscucha = -1;
    mutable std::mutex m_mutex;
    std::vector<EntradaRegistro> m_registro;
    std::map<std::string, Fallo> m_fallos;
};

} // namespace servicio
