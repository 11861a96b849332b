// The procedures by number, each run in its turn under the store's lock, and the
// device's hold on its document that most of them start from.
#include "procedimientos/procedimientos.h"

#include "peticion/cuerpo_post.h"
#include "peticion/peticion_recuperacion.h"

#include <SQLiteCpp/Statement.h>

namespace servicio {

// Turns a numbered or named request into a call of its procedure, by three ways in: the waiter's
// parameters, the waiter's posted bodies and the kitchen's actions. Most changes pass through
// unaVez with the id of the change, while printing procedures arrange their own turns. A turn runs
// its step holding the store's mutex and waits for the written batch only after letting it go.
// Procedures that work on the device's document start from documentoDe, which finds it through the
// session row and refuses it once closed.
Procedimientos::Procedimientos(Almacen &almacen, OpcionesProcedimientos opciones)
    : m_almacen(almacen)
    , m_esperarLote(opciones.esperarLote ? std::move(opciones.esperarLote)
                                         : [](Almacen &a, std::uint64_t lote) { a.esperarLote(lote); })
    , m_idsDeCambio(opciones.idsDeCambio)
    , m_cambios(almacen)
    , m_impresion(opciones.colaImpresion.empty() ? carpetaImpresionDe(almacen.db().getFilename())
                                                 : std::move(opciones.colaImpresion))
{
}

Json Procedimientos::camarero(const Dispositivo &d, const Parametros &p)
{
    if (d.puesto.empty())
        throw ErrorServicio("Falta el número de puesto («x»)");
    if (!p.tiene("prcs"))
        throw ErrorServicio("Falta el parámetro «prcs»");
    const std::int64_t prcs = p.entero("prcs");
    const IdCambio id = idCambio(p, prcs);
    // Orders and comments stay out of the unaVez below because they call it, or take their turns,
    // themselves: wrapped in it, the ticket would be written inside a turn.
    if (prcs == 27)
        return imprimirComanda(d, id);
    if (prcs == 29)
        return comentarioCocina(d, p, id);
    return unaVez(d, id, [&] { return despacharCamarero(d, p, prcs); });
}

// The step must not start another turn: std::mutex is not recursive, so a second lock from the
// same thread would never be granted. If the step throws, the exception leaves from here and no
// batch is waited for.
void Procedimientos::enTurno(const std::function<void()> &paso)
{
    std::uint64_t lote = 0;
    {
        std::lock_guard<std::mutex> lock(m_almacen.cerrojo());
        try {
            paso();
        } catch (...) {
            // A step may leave statements halfway, as retenidoPor does after reading one row. They
            // are shared through the store, so they are ended on both ways out while the lock is
            // still held.
            m_almacen.terminarSentencias();
            throw;
        }
        // Taken under the lock, so that no other turn can write between this step and the reading
        // of its batch number.
        lote = m_almacen.loteAEsperar();
        m_almacen.terminarSentencias();
    }
    // Outside the lock, so that others join the batch while it is flushed.
    m_esperarLote(m_almacen, lote);
}

// Runs inside the turn its caller opened. The numbers that arrive by POST are not cases here: 11
// asked for with parameters ends in the default error.
Json Procedimientos::despacharCamarero(const Dispositivo &d, const Parametros &p, std::int64_t prcs)
{
    switch (prcs) {
    case 0:
        return areas();
    case 1:
        return mesas(p);
    case 2:
        return abrirMesa(d, p);
    case 3:
        return documentos(p);
    case 4:
        return carta(p);
    case 5:
        return liberar(d);
    case 6:
        return lineasActuales(d);
    case 7:
        return articulo(d, p);
    case 8:
        return articuloPorPeso(d, p);
    case 9:
        return borrarLinea(d, p);
    case 16:
        return anular(d);
    case 17:
        return recuperables();
    case 21:
        return cambiarComensales(d, p);
    case 22:
        return renombrarLinea(d, p);
    case 23:
        return version(d);
    case 24:
        return "OK";
    case 25:
        return iniciarSesion(d, p);
    case 26:
        return soloFijos(p);
    case 28:
        return describirMesa(d, p);
    case 10:
        return fichaCompuesto(d, p);
    case 12:
        return datosCobro(d, p);
    case 15:
        return lineasParaDividir(d);
    case 19:
        return fichaDeMenu(d, p);
    default:
        throw ErrorServicio("Procedimiento desconocido: " + std::to_string(prcs));
    }
}

Json Procedimientos::enviado(const CuerpoPost &c)
{
    // The station and the device travel in the body.
    const Dispositivo d{c.x, c.uuid};
    switch (c.prcs) {
    case 11:
    case 20:
        if (d.puesto.empty())
            throw ErrorServicio("Falta el número de puesto («x»)");
        return unaVez(d, idCambio(c), [&] { return c.prcs == 11 ? guardarCompuesto(d, c) : guardarMenu(d, c); });
    case 13:
    case 14:
        if (d.puesto.empty())
            throw ErrorServicio("Falta el número de puesto («x»)");
        // Each takes its own turns: printing writes its ticket between two, never under the lock.
        return c.prcs == 13 ? facturar(d, c) : imprimirCuenta(d, c);
    // Works from the ids in the body, not from a document the device holds. The body is read
    // before unaVez, so a malformed one is refused without taking a turn.
    case 18: {
        std::string porQue;
        const auto peticion = leerPeticionRecuperacion(c.json, &porQue);
        if (!peticion)
            throw ErrorServicio("La petición de recuperación no es válida: " + porQue);
        return unaVez(d, idCambio(c), [&] { return recuperar(*peticion); });
    }
    default:
        throw ErrorServicio("Procedimiento desconocido por POST: " + std::to_string(c.prcs));
    }
}

Json Procedimientos::cocina(const Dispositivo &d, const Parametros &p)
{
    if (d.puesto.empty())
        throw ErrorServicio("Falta el número de puesto («x»)");
    // These actions carry no id of a change and go through ejecutar, not unaVez: the same
    // actualizar_comanda sent twice runs marcar twice.
    const std::string accion = p.texto("accion");
    if (accion == "GetComandaVextra")
        return ejecutar([&] { return comandas(d, p); });
    if (accion == "actualizar_comanda")
        return ejecutar([&] { return marcar(p); });
    throw ErrorServicio("Acción desconocida: " + accion);
}

// The inner joins drop a session whose documento is NULL, as anular leaves it, so that device gets
// the same error as one with no session. A closed document is still returned, with abierto false,
// for the caller to judge.
Procedimientos::Retenido Procedimientos::retenidoPor(const Dispositivo &d)
{
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT s.documento, doc.abierto, m.nombre FROM sesiones s"
                        " JOIN documentos doc ON doc.id = s.documento JOIN mesas m ON m.id = doc.mesa"
                        " WHERE s.puesto = ? AND s.uuid = ?");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    if (!q.executeStep())
        throw ErrorServicio("Este dispositivo no tiene ningún documento abierto");
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt() != 0, q.getColumn(2).getString()};
}

std::int64_t Procedimientos::documentoDe(const Dispositivo &d)
{
    const Retenido r = retenidoPor(d);
    // A device's own leave or cancel ends its hold: a closed document it still holds
    // was closed under it by another one, and it must not go on writing blind.
    if (!r.abierto)
        throw ErrorServicio("El documento de la mesa «" + r.mesa
                            + "» ya no está abierto: otro dispositivo lo anuló o lo cerró. Vuelva a abrir la mesa");
    return r.documento;
}

// Tells a device that cancelled its own document, which anular marks by clearing documento and
// setting anulado, from one that holds none for another reason.
bool Procedimientos::terminoElMismo(const Dispositivo &d)
{
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT 1 FROM sesiones WHERE puesto = ? AND uuid = ? AND documento IS NULL AND anulado IS NOT NULL");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    return q.executeStep();
}

// With padre IS NULL, a part of a compound or menu is refused although its row is in the document:
// only whole lines pass.
void Procedimientos::comprobarLinea(std::int64_t documento, std::int64_t linea)
{
    SQLite::Statement &q = m_almacen.sentencia("SELECT 1 FROM lineas WHERE id = ? AND documento = ? AND padre IS NULL");
    q.bind(1, linea);
    q.bind(2, documento);
    if (!q.executeStep())
        throw ErrorServicio("La línea " + std::to_string(linea) + " no está en el documento abierto");
}

} // namespace servicio
