#pragma once

#include "almacen/almacen.h"
#include "almacen/cambios_hechos.h"
#include "almacen/cola_impresion.h"
#include "base/error.h"
#include "base/json.h"
#include "peticion/dispositivo.h"
#include "peticion/parametros.h"
#include "reglas/articulo.h"
#include "reglas/cobro.h"
#include "reglas/impresion.h"
#include "reglas/partes.h"

#include <filesystem>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace servicio {

struct CuerpoPost;
struct PeticionRecuperacion;
struct Seleccion;

// The id a device sent a change with, and what the request asked for besides it: a repeat of
// the id must ask for the same. Empty when the request carries none.
struct IdCambio
{
    std::string id;
    std::string huella;
    bool vacio() const { return id.empty(); }
};

// Waits, without the store's lock, until a batch is on disk (Almacen::esperarLote): a
// server lets another request work meanwhile.
using EsperaDeLote = std::function<void(Almacen &, std::uint64_t lote)>;

struct OpcionesProcedimientos
{
    EsperaDeLote esperarLote; // none: a plain wait
    // A change sent with an id is done once: a repeat of the id gets the first answer. The
    // version answer says so, and only then do devices send ids.
    bool idsDeCambio = true;
    // The folder kitchen tickets are left in for the spooler; none: beside the database file.
    std::filesystem::path colaImpresion{};
};

// The procedures of the management service over the store. Each runs under the
// store's lock and in one transaction; the answer is built only after it committed.
class Procedimientos
{
public:
    // Kitchen tickets go to the spool folder beside the database file.
    explicit Procedimientos(Almacen &almacen, OpcionesProcedimientos opciones = {});

    // GET .../Quorvel?x=&uuid=&prcs=N...
    Json camarero(const Dispositivo &d, const Parametros &p);
    // POST .../QuorvelPost
    Json enviado(const CuerpoPost &cuerpo);
    // GET .../ZelmoraVextra?x=[&uuid=]&accion=...
    Json cocina(const Dispositivo &d, const Parametros &p);

    // Invoices an open document whole, paid in cash, as the till would: the demo's example
    // orders and the tests close documents with it.
    void cerrarCobrado(std::int64_t documento);

private:
    // Runs one step under the store's lock and returns once what it wrote or read is on disk.
    void enTurno(const std::function<void()> &paso);
    template<class F>
    auto ejecutar(F &&paso)
    {
        std::optional<std::invoke_result_t<F &>> resultado;
        enTurno([&] { resultado.emplace(paso()); });
        return std::move(*resultado);
    }
    Json despacharCamarero(const Dispositivo &d, const Parametros &p, std::int64_t prcs);

    // Changes sent with an id. The id of a request, empty when it is none of those or ids are off.
    IdCambio idCambio(const Parametros &p, std::int64_t prcs) const;
    IdCambio idCambio(const CuerpoPost &c) const;
    // The id in a query, whatever the request: a kitchen poll that asks for the bell moves the
    // screen's mark, and carries one so that a repeat of it rings as the first would have.
    IdCambio idEnQuery(const Parametros &p) const;
    // Runs a change in one turn, once per id: a repeat gets the answer kept for it.
    template<class F>
    Json unaVez(const Dispositivo &d, const IdCambio &id, F &&paso)
    {
        if (id.vacio())
            return ejecutar(paso);
        return ejecutar([&]() -> Json {
            if (std::optional<Json> hecho = yaHecho(d, id))
                return std::move(*hecho);
            Json respuesta = paso();
            recordar(d, id, respuesta);
            return respuesta;
        });
    }
    // Under the lock: the answer kept for the id, if it was done; an id kept for another
    // request is refused.
    std::optional<Json> yaHecho(const Dispositivo &d, const IdCambio &id);
    // Under the lock, in the batch of the change it answers for.
    void recordar(const Dispositivo &d, const IdCambio &id, const Json &respuesta);
    // A change that prints between two turns holds its id from the first turn (under the lock)
    // until it is destroyed, so that it prints once.
    class ImpresionEnCurso
    {
    public:
        ImpresionEnCurso(Procedimientos &p, const Dispositivo &d, const IdCambio &id);
        ~ImpresionEnCurso();
        ImpresionEnCurso(const ImpresionEnCurso &) = delete;
        ImpresionEnCurso &operator=(const ImpresionEnCurso &) = delete;

    private:
        Procedimientos &m_procedimientos;
        std::string m_clave; // empty: no id to hold
    };
    // The first turn of a change that prints: `hecho` the answer kept for its id, or what
    // `lectura` reads, the id then held in `enCurso` until the print is done. A copy arriving
    // while another is still printing waits for it and gets its answer.
    template<class F>
    auto primerTurnoDeImpresion(const Dispositivo &d, const IdCambio &id, std::optional<Json> &hecho,
                                std::optional<ImpresionEnCurso> &enCurso, F &&lectura)
    {
        using Leido = std::invoke_result_t<F &>;
        for (;;) {
            bool otraCopia = false;
            Leido leido = ejecutar([&]() -> Leido {
                hecho = yaHecho(d, id);
                if (hecho)
                    return Leido{};
                if (imprimiendo(d, id)) {
                    otraCopia = true;
                    return Leido{};
                }
                Leido l = lectura();
                enCurso.emplace(*this, d, id);
                return l;
            });
            if (!otraCopia)
                return leido;
            esperarImpresion(d, id);
        }
    }
    // Under the lock: a copy of this change is printing now.
    bool imprimiendo(const Dispositivo &d, const IdCambio &id) const;
    // Without the lock: returns once no copy of this change is printing.
    void esperarImpresion(const Dispositivo &d, const IdCambio &id);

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
    // Printing writes its ticket between two turns, never under the lock.
    Json imprimirComanda(const Dispositivo &d, const IdCambio &id);
    Json comentarioCocina(const Dispositivo &d, const Parametros &p, const IdCambio &id);
    Json guardarComentario(const Dispositivo &d, const std::string &texto, bool imprimir);
    Json recuperables();
    Json recuperar(const PeticionRecuperacion &peticion);
    Json articulo(const Dispositivo &d, const Parametros &p);
    Json articuloPorPeso(const Dispositivo &d, const Parametros &p);
    Json borrarLinea(const Dispositivo &d, const Parametros &p);
    Json renombrarLinea(const Dispositivo &d, const Parametros &p);
    Json soloFijos(const Parametros &p);
    Json modificarLinea(std::int64_t documento, std::int64_t id, const Parametros &p);
    // Compounds and set menus: their sheets, and the choices posted for them.
    Json fichaCompuesto(const Dispositivo &d, const Parametros &p);
    Json guardarCompuesto(const Dispositivo &d, const CuerpoPost &c);
    Json fichaDeMenu(const Dispositivo &d, const Parametros &p);
    Json guardarMenu(const Dispositivo &d, const CuerpoPost &c);
    // Billing: the checkout data, the lines to split, invoicing and the customer's bill.
    Json datosCobro(const Dispositivo &d, const Parametros &p);
    Json lineasParaDividir(const Dispositivo &d);
    Json facturar(const Dispositivo &d, const CuerpoPost &c);
    Json imprimirCuenta(const Dispositivo &d, const CuerpoPost &c);
    // The kind of document asked for (0: the till's default) and its series at that moment.
    struct TipoDocumento
    {
        std::int64_t tipo = 0;
        std::string nombre;
        std::string serie;
    };
    TipoDocumento tipoDocumento(std::int64_t pedido, std::int64_t momento);
    std::int64_t siguienteNumero(const std::string &serie);
    std::vector<FormaPago> formasPago();
    // The tax the prices include, as the till is set up: none when it has no name.
    struct Impuesto
    {
        std::string nombre;
        std::int64_t porcentaje = 0;
    };
    Impuesto impuesto();
    // Writes the invoice of what the selection bills, paid so, and marks it billed.
    void emitirFactura(std::int64_t documento, const TipoDocumento &tipo, const Seleccion &s, const DocumentoCobro &cobro,
                       const Dispositivo &quien, std::int64_t momento);
    // Off its table, numbered for the day and offered for recovery until the day ends.
    void cerrarComoCobrado(std::int64_t documento);
    CuentaTicket cuentaDe(const Dispositivo &d, std::int64_t documento, const Seleccion &s, const DocumentoCobro &cobro);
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
    // The waiter signed in on this device; empty when none is.
    std::string nombreUsuario(const Dispositivo &d);
    // This device ended its document itself, cancelled or invoiced whole, and has not
    // opened or left since.
    bool terminoElMismo(const Dispositivo &d);
    ComandaTicket comandaParaImprimir(const Dispositivo &d, std::vector<std::int64_t> &lineas);
    CabeceraTicket cabeceraTicket(const Dispositivo &d, std::int64_t documento);
    void comprobarLinea(std::int64_t documento, std::int64_t linea);
    void olvidarDescripcion(std::int64_t documento);

    // The last sheet of each kind handed to a device: a posted choice applies to it.
    struct FichaEntregada
    {
        std::string accion;
        std::int64_t id = 0;
        std::int64_t plato = 0;
        Json hoja;
    };
    void entregarFicha(const Dispositivo &d, const char *clase, const std::string &accion, std::int64_t id,
                       std::int64_t plato, const Json &hoja);
    // Refuses clearly when none was handed out for the document the device has open.
    FichaEntregada fichaEntregada(const Dispositivo &d, const char *clase);
    void olvidarFicha(const Dispositivo &d, const char *clase);
    // An own line of that kind in the document; refuses any other.
    LineaCabecera cabeceraDe(std::int64_t documento, std::int64_t linea, std::int64_t clase);
    // What a choice posted on a sheet handed out changes: the own line of that kind it was
    // handed out for (MODIFICAR) or a new one (linea 0), and the article of it.
    struct Destino
    {
        bool modificar = false;
        std::int64_t linea = 0;
        LineaCabecera cabecera;
        Articulo articulo;
    };
    Destino destinoDe(std::int64_t documento, const FichaEntregada &entregada, std::int64_t clase);
    // Writes the line and the parts of its units in one change, forgets the sheet, and
    // answers with the document's lines.
    Json guardarEleccion(const Dispositivo &d, const char *ficha, std::int64_t documento, const Destino &destino,
                         const Cabecera &cabecera, const std::vector<UnidadPartes> &partes);
    // Writes a new own line (linea 0) or the new units of an existing one; returns its id.
    std::int64_t escribirCabecera(std::int64_t documento, std::int64_t linea, const Cabecera &c);
    // Keeps under a line the parts of each unit, reusing the parts of a unit that are still
    // the same so that the kitchen's marks on them stay.
    void guardarPartes(std::int64_t documento, std::int64_t padre, const std::vector<UnidadPartes> &unidades);
    void insertarParte(std::int64_t documento, std::int64_t padre, std::int64_t unidad, const Parte &p);
    // A kept part (and its own parts) into another unit, course or weight; the kitchen hears of it.
    void moverParte(std::int64_t id, std::int64_t unidad, const Parte &p);
    // Tells the kitchen about a line's units, course or name; a new arrival restarts its age.
    void tocarLineaCocina(std::int64_t linea, bool reiniciarEdad = true);

    Almacen &m_almacen;
    EsperaDeLote m_esperarLote;
    bool m_idsDeCambio;
    CambiosHechos m_cambios;
    std::set<std::string> m_imprimiendo;
    std::condition_variable m_impresionTerminada;
    ColaImpresion m_impresion;
};

// Descriptions and line names, in characters.
inline constexpr std::size_t kLargoMaximoTexto = 200;

// Bits of a table's state besides being in use: the customer's bill printed, and a paid
// document brought back by recovery.
inline constexpr std::int64_t kEstadoImpreso = 2;
inline constexpr std::int64_t kEstadoRecuperado = 8;

} // namespace servicio
