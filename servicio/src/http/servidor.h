#pragma once

#include "procedimientos/procedimientos.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // cortar: the connection drops before any byte of the answer, nothing carried out;
    // cortarTras: carried out, then the connection drops so; caida: carried out, then the
    // port closes (new connections refused) and the connection drops, as when the service
    // dies between its commit and its answer; the port opens again after `ms`.
    enum class Tipo { retraso, estado, texto, error, info, cortar, cortarTras, caida };
    Tipo tipo = Tipo::estado;
    int ms = 0;          // retraso: the wait before answering as usual; caida: the port closed
    int estado = 500;    // estado: this status with an HTML page
    std::string texto;   // texto, error, info
    int veces = 0;       // the requests it applies to; 0: every one until the faults are cleared
};

struct OpcionesServidor
{
    // Faults may be set over HTTP from this machine (tests and demos).
    bool controlDeFallos = false;
    // Changes sent with an id are done once (see OpcionesProcedimientos).
    bool idsDeCambio = true;
    std::filesystem::path colaImpresion{}; // see OpcionesProcedimientos
};

// The HTTP face of the service: the three endpoints under /WcfServiceLibraryMorlant/,
// limits against bad clients, a request log, and fault injection for loopback tests.
class Servidor
{
public:
    explicit Servidor(Almacen &almacen, OpcionesServidor opciones = {});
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
    // The fault set for the procedure, one use of it taken.
    std::optional<Fallo> tomarFallo(const std::string &clave);
    // Answers in place of the procedure; false to go on with it.
    static bool responderFallo(const Fallo &fallo, httplib::Response &res);
    // Answers with what the procedure gives, or as the fault set for `clave` says.
    template<class F>
    void responder(const std::string &clave, httplib::Response &res, F &&procedimiento);

    Almacen &m_almacen;
    Procedimientos m_procedimientos;
    std::unique_ptr<ServidorHttp> m_http;
    std::thread m_hilo;
    bool m_controlDeFallos;
    mutable std::mutex m_mutex;
    std::vector<EntradaRegistro> m_registro;
    std::map<std::string, Fallo> m_fallos;
};

} // namespace servicio
