// A document as a whole: cancelling it, and bringing a paid one back.
#include "procedimientos/procedimientos.h"

#include "base/texto.h"
#include "base/tiempo.h"
#include "peticion/peticion_recuperacion.h"

#include <SQLiteCpp/Statement.h>


namespace servicio {

Json Procedimientos::anular(const Dispositivo &d)
{
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    // Cancelled is not paid: a recovered document cancelled now is no longer offered.
    m_almacen.ejecutar(
        "UPDATE documentos SET abierto = 0, cerrado = NULL, numero_diario = NULL WHERE id = ?", documento);
    // The kitchen stops seeing what was cancelled.
    m_almacen.ejecutar("DELETE FROM uds_cocina WHERE linea IN (SELECT id FROM lineas WHERE documento = ?)", documento);
    olvidarDescripcion(documento);
    // Other devices on the table keep their hold on the cancelled document: their next
    // change is refused saying so (see documentoDe), rather than going unseen into a new
    // document of a table that was just cleared. This one remembers it cancelled, so that
    // its reading of the document and its leaving afterwards are no errors.
    m_almacen.ejecutar(
        "UPDATE sesiones SET documento = NULL, anulado = ? WHERE puesto = ? AND uuid = ?", documento, d.puesto, d.uuid);
    t.commit();
    return "OK";
}

Json Procedimientos::recuperables()
{
    // Closed as paid today and not back on a table; the newest first.
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT d.id, d.comensales, COALESCE(d.numero_diario, 0), m.id, m.nombre, d.cerrado, COALESCE(d.usuario, 0),"
        " COALESCE(d.puesto, ''), (SELECT SUM(f.total) FROM facturas f WHERE f.documento = d.id AND f.anulada = 0),"
        " COALESCE((SELECT SUM((l.uds - l.uds_regalo) * l.precio) FROM lineas l WHERE l.documento = d.id), 0)"
        " FROM documentos d JOIN mesas m ON m.id = d.mesa WHERE d.abierto = 0 AND d.cerrado >= ?"
        " ORDER BY d.cerrado DESC, d.id DESC");
    q.bind(1, inicioDelDia(ahora()));
    Json lista = Json::array();
    while (q.executeStep()) {
        const std::int64_t cerrado = q.getColumn(5).getInt64();
        Json r;
        r["morlantID"] = q.getColumn(0).getInt64();
        // The service keeps no customers, stores, price lists or calculation options.
        r["ID_Cliente"] = 0;
        r["Ocupantes"] = q.getColumn(1).getInt64();
        r["NumeroDocDiario"] = q.getColumn(2).getInt64();
        r["ID_Mesa"] = q.getColumn(3).getInt64();
        r["Mesa"] = q.getColumn(4).getString();
        r["FechaYHora"] = fechaTexto(cerrado);
        r["Hora"] = horaLocal(cerrado, "%H:%M");
        r["ID_Usuario"] = q.getColumn(6).getInt64();
        r["ID_Puesto"] = enteroDeTexto(q.getColumn(7).getString());
        r["ID_Almacen"] = 0;
        r["ID_Tarifa"] = 0;
        r["OpcionesCalculo"] = 0;
        // What its invoices charged; a document closed before invoicing existed, what its lines add up to.
        r["TotalImporte"] = q.getColumn(8).isNull() ? importeReal(aCentimos(q.getColumn(9).getDouble()))
                                                    : importeReal(q.getColumn(8).getInt64());
        lista.push_back(std::move(r));
    }
    return lista;
}

Json Procedimientos::recuperar(const PeticionRecuperacion &peticion)
{
    const std::int64_t documento = peticion.idRecuperado;
    const std::string cual = "El documento " + std::to_string(documento);
    SQLite::Statement &doc = m_almacen.sentencia(
        "SELECT d.mesa, d.abierto, d.cerrado, m.nombre FROM documentos d JOIN mesas m ON m.id = d.mesa WHERE d.id = ?");
    doc.bind(1, documento);
    if (!doc.executeStep())
        throw ErrorServicio(cual + " no existe");
    const std::int64_t mesa = doc.getColumn(0).getInt64();
    const std::string nombreMesa = doc.getColumn(3).getString();
    if (doc.getColumn(1).getInt() != 0)
        throw ErrorServicio(cual + " ya está abierto en la mesa «" + nombreMesa + "»: no hay nada que recuperar");
    if (doc.getColumn(2).isNull())
        throw ErrorServicio(cual + " no se cerró cobrado (se anuló o se dejó vacío): no se puede recuperar");
    if (doc.getColumn(2).getInt64() < inicioDelDia(ahora()))
        throw ErrorServicio(cual + " se cerró otro día: solo se recuperan los documentos de hoy");
    if (mesa != peticion.idMesa)
        throw ErrorServicio(cual + " es de la mesa «" + nombreMesa + "», no de la mesa " + std::to_string(peticion.idMesa));
    SQLite::Statement &ocupada = m_almacen.sentencia("SELECT 1 FROM documentos WHERE mesa = ? AND abierto = 1");
    ocupada.bind(1, mesa);
    if (ocupada.executeStep())
        throw ErrorServicio("La mesa «" + nombreMesa + "» tiene otro documento abierto: ciérrelo o anúlelo antes de recuperar el "
                            "documento " + std::to_string(documento));

    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "UPDATE documentos SET abierto = 1, estado = estado | ? WHERE id = ?", kEstadoRecuperado, documento);
    // Back on its table it is to be billed again: its invoices are voided, keeping their numbers.
    m_almacen.ejecutar("UPDATE facturas SET anulada = 1 WHERE documento = ?", documento);
    m_almacen.ejecutar("UPDATE lineas SET facturadas = 0, regalo_facturado = 0 WHERE documento = ?", documento);
    // What was served before it was paid is done for the kitchen: it shows again, done,
    // and only what is ordered from now on is there to cook (and to pick up).
    m_almacen.ejecutar(
        "UPDATE uds_cocina SET uds_preparadas = uds_total, uds_en_preparacion = 0, cambio_cocina = 0"
        " WHERE linea IN (SELECT id FROM lineas WHERE documento = ?)", documento);
    t.commit();
    return "OK";
}

} // namespace servicio
