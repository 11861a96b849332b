#pragma once

#include "almacen.h"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace servicio {

using Json = nlohmann::ordered_json;

// A refusal the client is told about as {"error": "…"}; nothing was changed.
class ErrorServicio final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The decoded query parameters of one request, with typed reads that refuse
// clearly instead of guessing.
class Parametros
{
public:
    explicit Parametros(std::multimap<std::string, std::string> valores) : m_valores(std::move(valores)) {}

    bool tiene(const std::string &clave) const { return m_valores.count(clave) > 0; }
    std::string texto(const std::string &clave) const;
    std::string textoOpcional(const std::string &clave, const std::string &porDefecto = {}) const;
    std::int64_t entero(const std::string &clave) const;
    std::int64_t enteroOpcional(const std::string &clave, std::int64_t porDefecto) const;
    double real(const std::string &clave) const;

private:
    std::multimap<std::string, std::string> m_valores;
};

struct CuerpoPost;

// Who is asking: the station number and the device id.
struct Dispositivo
{
    std::string puesto;
    std::string uuid;
};

// The procedures of the management service over the store. Each runs under the
// store's lock and in one transaction; the answer is built only after it committed.
class Procedimientos
{
public:
    explicit Procedimientos(Almacen &almacen) : m_almacen(almacen) {}

    // GET .../Quorvel?x=&uuid=&prcs=N...
    Json camarero(const Dispositivo &d, const Parametros &p);
    // POST .../QuorvelPost
    Json enviado(const CuerpoPost &cuerpo);
    // GET .../ZelmoraVextra?x=[&uuid=]&accion=...
    Json cocina(const Dispositivo &d, const Parametros &p);

private:
    // Runs one procedure under the store's lock and answers once its changes are on disk.
    template<class F>
    Json ejecutar(F &&procedimiento);
    Json despacharCamarero(const Dispositivo &d, const Parametros &p, std::int64_t prcs);

    // The waiter's procedures, by number.
    Json version(const Dispositivo &d);
    Json iniciarSesion(const Dispositivo &d, const Parametros &p);
    Json areas();
    Json carta(const Parametros &p);
    Json mesas(const Parametros &p);
    Json documentos(const Parametros &p);
    Json abrirMesa(const Dispositivo &d, const Parametros &p);
    Json lineasActuales(const Dispositivo &d);
    Json liberar(const Dispositivo &d);
    Json anular(const Dispositivo &d);
    Json describirMesa(const Dispositivo &d, const Parametros &p);
    Json cambiarComensales(const Dispositivo &d, const Parametros &p);
    Json imprimirComanda(const Dispositivo &d);
    Json comentarioCocina(const Dispositivo &d, const Parametros &p);
    Json articulo(const Dispositivo &d, const Parametros &p);
    Json articuloPorPeso(const Dispositivo &d, const Parametros &p);
    Json borrarLinea(const Dispositivo &d, const Parametros &p);
    Json renombrarLinea(const Dispositivo &d, const Parametros &p);
    Json soloFijos(const Parametros &p);
    // The kitchen's.
    Json comandas(const Dispositivo &d, const Parametros &p);
    Json marcar(const Parametros &p);

    // The document a device holds: its session row points at it, open or not.
    struct Retenido
    {
        std::int64_t documento = 0;
        bool abierto = false;
        std::string mesa;
    };
    Retenido retenidoPor(const Dispositivo &d);
    // The open document a device works on; refuses clearly when it has none.
    std::int64_t documentoDe(const Dispositivo &d);
    void comprobarLinea(std::int64_t documento, std::int64_t linea);
    void olvidarDescripcion(std::int64_t documento);
    // Tells the kitchen about a line's units, course or name; a new arrival restarts its age.
    void tocarLineaCocina(std::int64_t linea, bool reiniciarEdad = true);

    Almacen &m_almacen;
};

// Money and quantities as the client reads them in text: "12.50".
std::string decimalTexto(double valor, int decimales = 2);
bool esUtf8Valido(std::string_view texto);
// At most `maximo` bytes, cut between characters.
std::string recortarUtf8(const std::string &texto, std::size_t maximo);
std::int64_t ahora();
// A moment in the service's local time, with a strftime format.
std::string horaLocal(std::int64_t segundos, const char *formato);

} // namespace servicio
