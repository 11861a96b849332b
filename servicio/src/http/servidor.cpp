#include "http/servidor.h"

#include "http/cola_trabajo.h"
#include "peticion/cuerpo_post.h"
#include "http/servidor_http.h"

#include <httplib.h>

#include <cstdio>
#include <utility>

namespace servicio {

namespace {

constexpr const char *kBase = "/WcfServiceLibraryMorlant/";
constexpr const char *kTipoJson = "application/json; charset=utf-8";
constexpr int kRetrasoMaximoMs = 120'000;
constexpr std::size_t kCuerpoEnRegistro = 4096;

// The body of the POST this thread is handling, for the request log.
thread_local std::string t_cuerpoLeido;

std::multimap<std::string, std::string> parametrosDe(const httplib::Request &req)
{
    return {req.params.begin(), req.params.end()};
}

// The sign-in code is a secret: it never goes into the log.
std::string sinClave(std::string texto)
{
    for (std::size_t pos = 0; (pos = texto.find("psw=", pos)) != std::string::npos; pos += 8) {
        if (pos > 0 && texto[pos - 1] != '&' && texto[pos - 1] != '?')
            continue;
        const std::size_t fin = texto.find('&', pos);
        texto.replace(pos + 4, (fin == std::string::npos ? texto.size() : fin) - pos - 4, "****");
    }
    return texto;
}

std::string queryDe(const httplib::Request &req)
{
    const auto pos = req.target.find('?');
    return pos == std::string::npos ? std::string() : req.target.substr(pos + 1);
}

void responderJson(httplib::Response &res, const Json &cuerpo, int estado = 200)
{
    res.status = estado;
    // Texts are checked on the way in; replacing any broken byte keeps one bad row from
    // silencing a whole answer.
    res.set_content(cuerpo.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), kTipoJson);
}

// The reason an answer gives for refusing, or nothing: {"error": "…"} alone or as the one row
// of a list ("error": "" says there was none).
std::string motivoDeRechazo(const Json &respuesta)
{
    const Json &fila = respuesta.is_array() && respuesta.size() == 1 ? respuesta.front() : respuesta;
    if (!fila.is_object())
        return {};
    const auto error = fila.find("error");
    return error != fila.end() && error->is_string() ? error->get<std::string>() : std::string();
}

void responderError(httplib::Response &res, const std::string &mensaje, int estado = 200)
{
    Json e;
    e["error"] = mensaje;
    responderJson(res, e, estado);
}

bool esLocal(const std::string &direccion)
{
    return direccion == "127.0.0.1" || direccion == "::1" || direccion.rfind("127.", 0) == 0
           || direccion == "::ffff:127.0.0.1";
}

} // namespace

Servidor::Servidor(Almacen &almacen, OpcionesServidor opciones)
    // A worker waiting for the disk hands its turn to another request, which may join the same flush.
    : m_almacen(almacen)
    , m_procedimientos(almacen, {[](Almacen &a, std::uint64_t lote) {
                                     ColaTrabajo::Espera espera;
                                     a.esperarLote(lote);
                                 },
                                 opciones.idsDeCambio, opciones.colaImpresion})
    , m_http(std::make_unique<ServidorHttp>())
    , m_controlDeFallos(opciones.controlDeFallos)
{
    m_http->new_task_queue = [] { return new ColaTrabajo(kTrabajadoresActivos, kTrabajadores); };
    m_http->set_payload_max_length(kCuerpoMaximo);
    m_http->set_read_timeout(5, 0);
    m_http->set_write_timeout(5, 0);
    // Clients open a connection per request; holding it would only tie up a thread.
    m_http->set_keep_alive_max_count(1);
    m_http->set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The most recent requests only: a long-running service must not grow without end.
        if (m_registro.size() >= kRegistroMaximo)
            m_registro.erase(m_registro.begin(), m_registro.begin() + kRegistroMaximo / 2);
        // A POST's body is read by its handler, on this same thread.
        const std::string cuerpo = req.body.empty() ? std::exchange(t_cuerpoLeido, {}) : req.body.substr(0, kCuerpoEnRegistro);
        m_registro.push_back({req.method, req.path, sinClave(queryDe(req)), cuerpo, res.status});
    });
    m_http->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
        std::string que = "desconocido";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            que = e.what();
        } catch (...) {
        }
        responderError(res, "Error interno del servicio: " + que, 500);
    });
    rutas();
}

Servidor::~Servidor()
{
    parar();
}

int Servidor::enlazar(const std::string &direccion, int puerto)
{
    // A wide queue: a burst of waiters connecting at once is not dropped and retried later.
    return m_http->enlazar(direccion, puerto, kColaConexiones);
}

void Servidor::atender()
{
    m_http->escuchar();
}

void Servidor::atenderEnHilo()
{
    m_hilo = std::thread([this] { m_http->escuchar(); });
    for (int i = 0; i < 5000 && !m_http->escuchando(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Servidor::parar()
{
    m_http->parar();
    if (m_hilo.joinable())
        m_hilo.join();
}

void Servidor::setPlazoPeticion(std::chrono::milliseconds plazo)
{
    m_http->setPlazoPeticion(plazo);
}

std::vector<EntradaRegistro> Servidor::registro() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registro;
}

void Servidor::limpiarRegistro()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registro.clear();
}

void Servidor::inyectarFallo(const std::string &procedimiento, Fallo fallo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallos[procedimiento] = std::move(fallo);
}

void Servidor::quitarFallos()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallos.clear();
}

std::optional<Fallo> Servidor::tomarFallo(const std::string &clave)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_fallos.find(clave);
    if (it == m_fallos.end())
        return std::nullopt;
    Fallo fallo = it->second;
    if (it->second.veces > 0 && --it->second.veces == 0)
        m_fallos.erase(it);
    return fallo;
}

bool Servidor::responderFallo(const Fallo &fallo, httplib::Response &res)
{
    switch (fallo.tipo) {
    case Fallo::Tipo::retraso:
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(fallo.ms, 0, kRetrasoMaximoMs)));
        return false;
    case Fallo::Tipo::estado:
        res.status = fallo.estado;
        res.set_content("<html><head><title>Error</title></head><BODY><h1>Error " + std::to_string(fallo.estado)
                            + "</h1><p>" + (fallo.texto.empty() ? "Fallo inyectado" : fallo.texto) + "</p></BODY></html>",
                        "text/html");
        return true;
    case Fallo::Tipo::texto:
        res.set_content(fallo.texto, "text/plain; charset=utf-8");
        return true;
    case Fallo::Tipo::error:
    case Fallo::Tipo::info: {
        Json j;
        j[fallo.tipo == Fallo::Tipo::error ? "error" : "info"] = fallo.texto;
        responderJson(res, j);
        return true;
    }
    case Fallo::Tipo::cortar:
        ServidorHttp::cortarConexionActual();
        return true;
    case Fallo::Tipo::cortarTras:
    case Fallo::Tipo::caida:
        break;
    }
    return false;
}

template<class F>
void Servidor::responder(const std::string &clave, httplib::Response &res, F &&procedimiento)
{
    const std::optional<Fallo> fallo = tomarFallo(clave);
    if (fallo && responderFallo(*fallo, res))
        return;
    // One line for the journal per refusal: which procedure and why, never what the device sent.
    // Some refusals are answers of their own (a wrong sign-in code is {"error": …}).
    const auto anotarRechazo = [&clave](const char *motivo) {
        std::fprintf(stderr, "comandas-servicio: rechazada %s: %s\n", clave.c_str(), motivo);
    };
    try {
        const Json respuesta = procedimiento();
        if (const std::string motivo = motivoDeRechazo(respuesta); !motivo.empty())
            anotarRechazo(motivo.c_str());
        responderJson(res, respuesta);
    } catch (const ErrorServicio &e) {
        anotarRechazo(e.what());
        responderError(res, e.what());
    }
    if (fallo && fallo->tipo == Fallo::Tipo::caida)
        m_http->cerrarPuerto(std::chrono::milliseconds(std::clamp(fallo->ms, 0, kRetrasoMaximoMs)));
    if (fallo && (fallo->tipo == Fallo::Tipo::cortarTras || fallo->tipo == Fallo::Tipo::caida))
        ServidorHttp::cortarConexionActual();
}

void Servidor::rutas()
{
    const std::string base = kBase;
    m_http->Get(base + "Quorvel", [this](const httplib::Request &req, httplib::Response &res) {
        ColaTrabajo::Turno turno;
        responder("prcs=" + req.get_param_value("prcs"), res, [&] {
            const Dispositivo d{req.get_param_value("x"), req.get_param_value("uuid")};
            return m_procedimientos.camarero(d, Parametros(parametrosDe(req)));
        });
    });
    m_http->Get(base + "ZelmoraVextra", [this](const httplib::Request &req, httplib::Response &res) {
        ColaTrabajo::Turno turno;
        responder("accion=" + req.get_param_value("accion"), res, [&] {
            const Dispositivo d{req.get_param_value("x"), req.get_param_value("uuid")};
            return m_procedimientos.cocina(d, Parametros(parametrosDe(req)));
        });
    });
    // The body is read here, not by the library: its size limit holds only for a stated
    // length, and a chunked or compressed body could grow past any bound while read.
    m_http->Post(base + "QuorvelPost", [this](const httplib::Request &req, httplib::Response &res,
                                              const httplib::ContentReader &leer) {
        if (req.has_header("Transfer-Encoding") || req.has_header("Content-Encoding")) {
            responderError(res, "El cuerpo de la petición debe llegar entero, con su longitud y sin comprimir", 400);
            return;
        }
        std::string texto;
        bool grande = false;
        try {
            grande = req.has_header("Content-Length") && std::stoull(req.get_header_value("Content-Length")) > kCuerpoMaximo;
        } catch (const std::exception &) {
            responderError(res, "La longitud del cuerpo no es un número", 400);
            return;
        }
        std::size_t recibidos = 0;
        const bool leido = leer([&texto, &grande, &recibidos](const char *datos, std::size_t n) {
            // Past the limit the rest is drained, a few times the limit at most, so that the
            // sender gets to read the refusal.
            recibidos += n;
            grande = grande || recibidos > kCuerpoMaximo;
            if (!grande)
                texto.append(datos, n);
            return recibidos <= 4 * kCuerpoMaximo;
        });
        if (grande) {
            res.status = 413;
            return;
        }
        if (!leido) {
            responderError(res, "El cuerpo de la petición no llegó entero", 400);
            return;
        }
        t_cuerpoLeido = texto.substr(0, kCuerpoEnRegistro);
        ColaTrabajo::Turno turno;
        std::string porQue;
        const auto cuerpo = leerCuerpoPost(texto, &porQue);
        if (!cuerpo) {
            responderError(res, "Cuerpo de la petición no válido: " + porQue);
            return;
        }
        responder("post=" + std::to_string(cuerpo->prcs), res, [&] { return m_procedimientos.enviado(*cuerpo); });
    });
    if (!m_controlDeFallos)
        return;
    // Only for tests and demos, and only from this machine.
    m_http->Post("/_pruebas/fallo", [this](const httplib::Request &req, httplib::Response &res) {
        if (!esLocal(req.remote_addr)) {
            res.status = 403;
            return;
        }
        static const std::map<std::string, Fallo::Tipo> tipos{
            {"retraso", Fallo::Tipo::retraso}, {"estado", Fallo::Tipo::estado}, {"texto", Fallo::Tipo::texto},
            {"error", Fallo::Tipo::error},     {"info", Fallo::Tipo::info},     {"cortar", Fallo::Tipo::cortar},
            {"cortarTras", Fallo::Tipo::cortarTras}, {"caida", Fallo::Tipo::caida}};
        const auto tipo = tipos.find(req.get_param_value("tipo"));
        if (!req.has_param("procedimiento") || tipo == tipos.end()) {
            responderError(res, "Indique procedimiento y tipo (retraso, estado, texto, error, info, cortar, cortarTras, caida)", 400);
            return;
        }
        Fallo f;
        f.tipo = tipo->second;
        f.texto = req.get_param_value("texto");
        try {
            f.ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 0;
            f.estado = req.has_param("estado") ? std::stoi(req.get_param_value("estado")) : 500;
            f.veces = req.has_param("veces") ? std::stoi(req.get_param_value("veces")) : 0;
        } catch (const std::exception &) {
            responderError(res, "«ms», «estado» y «veces» deben ser enteros", 400);
            return;
        }
        inyectarFallo(req.get_param_value("procedimiento"), f);
        responderJson(res, "OK");
    });
    // The next flush of the database's log fails: the service stops as it would on a failing disk.
    m_http->Post("/_pruebas/volcado-fallido", [this](const httplib::Request &req, httplib::Response &res) {
        if (!esLocal(req.remote_addr)) {
            res.status = 403;
            return;
        }
        m_almacen.fallarProximoVolcado();
        responderJson(res, "OK");
    });
    m_http->Delete("/_pruebas/fallo", [this](const httplib::Request &req, httplib::Response &res) {
        if (!esLocal(req.remote_addr)) {
            res.status = 403;
            return;
        }
        quitarFallos();
        responderJson(res, "OK");
    });
}

} // namespace servicio
