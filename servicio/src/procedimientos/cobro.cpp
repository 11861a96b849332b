// Billing: the checkout data of a document, its lines offered for splitting, and invoicing
// it whole or in part.
#include "procedimientos/procedimientos.h"

#include "base/texto.h"
#include "base/tiempo.h"
#include "peticion/cuerpo_post.h"
#include "procedimientos/lecturas.h"
#include "reglas/division.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace servicio {

namespace {

// One kind of document the till can issue. The code is what requests carry and invoices store, the
// name goes out as TipoStr, and the prefix is only a default that a setting can replace.
struct ClaseDocumento
{
    std::int64_t tipo;
    const char *nombre;
    const char *prefijo; // of its series, before the year
};

// The only codes tipoDocumento accepts. Its error message lists them by hand, so a kind added here
// has to be added there too.
constexpr ClaseDocumento kClases[] = {
    {1, "Factura", "F"},
    {3, "Albaran", "A"},
    {4, "Factura simplificada", "T"},
};

// What the device's checkout must know of the document it bills.
struct DatosDocumento
{
    std::string mesa;
    std::string area;
    // A set of flags, tested with a mask and not compared whole: facturar looks at the printed and
    // recovered bits.
    std::int64_t estado = 0;
    // Belongs to the area of the table, not to the document; comprobarCobro gets it along with the
    // payments.
    std::int64_t puedeFacturar = 0;
};

// Callers pass the id documentoDe gave them. The joins are inner, so a row comes only if the
// document's table and that table's area both exist.
DatosDocumento datosDocumento(Almacen &almacen, std::int64_t documento)
{
    SQLite::Statement &q = almacen.sentencia(
        "SELECT m.nombre, a.nombre, d.estado, a.puede_facturar FROM documentos d JOIN mesas m ON m.id = d.mesa"
        " JOIN areas a ON a.id = m.area WHERE d.id = ?");
    q.bind(1, documento);
    q.executeStep();
    return {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(), q.getColumn(3).getInt64()};
}

} // namespace

// Zero asks for the till's configured kind. The lookup comes after that choice, so an unknown code
// is refused whether a device sent it or the settings hold it.
Procedimientos::TipoDocumento Procedimientos::tipoDocumento(std::int64_t pedido, std::int64_t momento)
{
    const std::int64_t tipo = pedido != 0 ? pedido : enteroDeTexto(m_almacen.config("tipoDocPorDefecto"), 4);
    const auto clase = std::find_if(std::begin(kClases), std::end(kClases),
                                    [tipo](const ClaseDocumento &c) { return c.tipo == tipo; });
    if (clase == std::end(kClases))
        throw ErrorServicio("Tipo de documento desconocido: " + std::to_string(tipo)
                            + " (1 Factura, 3 Albaran, 4 Factura simplificada)");
    // A series a year: numbers start again with it.
    const std::string prefijo = m_almacen.config("serie" + std::to_string(tipo), clase->prefijo);
    // With the default prefix, kind 4 in 2025 gives the series T2025. The year is that of the
    // caller's moment, which emitirFactura also stores as the date, so series and date agree.
    return {tipo, clase->nombre, prefijo + horaLocal(momento, "%Y")};
}

// The highest number of the series plus one: 42 after 41, and 1 for a series with no invoices yet,
// where MAX is null. Nothing is reserved, so the number holds only if the invoice is inserted in
// the same write.
std::int64_t Procedimientos::siguienteNumero(const std::string &serie)
{
    // Under the store's lock and in the invoice's own change: two devices never get one number,
    // and a change that fails takes its number back with it.
    SQLite::Statement &q = m_almacen.sentencia("SELECT COALESCE(MAX(numero), 0) + 1 FROM facturas WHERE serie = ?");
    q.bind(1, serie);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

// The order by id matters: cerrarCobrado pays with the first cash entry, and the checkout lists
// them in this order.
std::vector<FormaPago> Procedimientos::formasPago()
{
    SQLite::Statement &q = m_almacen.sentencia("SELECT id, nombre, es_efectivo FROM formas_pago ORDER BY id");
    std::vector<FormaPago> formas;
    while (q.executeStep())
        formas.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt() != 0});
    return formas;
}

// An empty name means no tax is applied, and the percentage is then 0 whatever the settings say.
Procedimientos::Impuesto Procedimientos::impuesto()
{
    const std::string nombre = m_almacen.config("impuestoNombre");
    return {nombre, nombre.empty() ? 0 : enteroDeTexto(m_almacen.config("impuestoPorcentaje"))};
}

// Builds the checkout without writing anything. For a split, the device's own total is checked
// only against its bounds here; facturar works the amount out again from the lines.
Json Procedimientos::datosCobro(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t momento = ahora();
    const TipoDocumento tipo = tipoDocumento(p.enteroOpcional("TipoDoc", 0), momento);
    const bool parcial = p.enteroOpcional("Parcial", 0) != 0;
    const std::int64_t documento = documentoDe(d);
    const DatosDocumento datos = datosDocumento(m_almacen, documento);
    // No division given, so this takes everything still to be billed. Its total is the ceiling for
    // a partial one.
    const Seleccion todo = seleccionDe(m_almacen, documento, nullptr);
    const Centimos pendiente = todo.total;
    Centimos total = pendiente;
    if (parcial) {
        // The device worked it out from the lines it was given; it is checked again, line by
        // line, when the split is invoiced.
        total = aCentimos(p.real("Total"));
        if (total < 0)
            throw ErrorServicio("El total parcial no puede ser negativo");
        // Compared in cents. With 30.00 pending, 12.50 passes and leaves a Diferencia of 17.50,
        // 30.00 passes and leaves 0, and 30.01 is refused.
        if (total > pendiente)
            throw ErrorServicio("El total parcial (" + textoImporte(total) + ") es mayor que lo que queda por cobrar ("
                                + textoImporte(pendiente) + ")");
    }
    Json cobros = Json::array();
    for (const FormaPago &f : formasPago()) {
        Json c;
        c["ID_Fpago"] = f.id;
        c["Nombre"] = f.nombre;
        c["EsEfectivo"] = f.efectivo;
        c["Importe"] = 0.0;
        cobros.push_back(std::move(c));
    }
    Json r;
    r["Titulo"] = "Mesa " + datos.mesa + " · " + datos.area;
    r["TipoStr"] = tipo.nombre;
    r["TipoDoc"] = tipo.tipo;
    r["Fecha"] = horaLocal(momento, "%d/%m/%Y");
    r["Serie"] = tipo.serie;
    // Only what the next invoice would take: reading it keeps nothing.
    r["Numero"] = siguienteNumero(tipo.serie);
    r["Total"] = textoImporte(total);
    // What stays open on the document after this checkout.
    r["Diferencia"] = importeReal(pendiente - total);
    r["TipoCambio"] = kCambio;
    r["Cambio"] = textoImporte(0);
    r["Cobros"] = std::move(cobros);
    return Json::array({r});
}

Json Procedimientos::lineasParaDividir(const Dispositivo &d)
{
    const std::int64_t documento = documentoDe(d);
    // Read once before the loop; each row then gets its already invoiced part from it.
    const FacturadoAntes antes = facturadoAntes(m_almacen, documento);
    Json lista = Json::array();
    for (const FilaDivision &f : filasDeDivision(lineasPorFacturar(m_almacen, documento))) {
        lista.push_back(f.json());
        anadirFacturado(lista.back(), antes);
    }
    return lista;
}

// Invoices the whole document, or only the given lines when jsonDivDoc is not empty. The request
// is parsed first, the checks follow, and the write opens last, so a refused request leaves no
// invoice behind.
Json Procedimientos::facturar(const Dispositivo &d, const CuerpoPost &c)
{
    const DocumentoCobro cobro = leerDocumentoCobro(c.jsonCheckOut);
    const bool parcial = !c.jsonDivDoc.empty();
    const std::vector<LineaDividida> division = parcial ? leerDivision(c.jsonDivDoc) : std::vector<LineaDividida>{};
    // The change id goes with the work so that a repeated request can be given the kept answer
    // instead of a second invoice.
    return unaVez(d, idCambio(c), [&] {
        const std::int64_t momento = ahora();
        const std::int64_t documento = documentoDe(d);
        const DatosDocumento datos = datosDocumento(m_almacen, documento);
        // The customer holds the whole bill, or the document was invoiced once already.
        if (parcial && (datos.estado & (kEstadoImpreso | kEstadoRecuperado)))
            throw ErrorServicio("No se puede 'facturar parcialmente' si la factura ha sido impresa o recuperada.\n\n"
                                "Debe anular el documento previamente.");
        const TipoDocumento tipo = tipoDocumento(c.tipoDoc, momento);
        const Seleccion s = seleccionDe(m_almacen, documento, parcial ? &division : nullptr);
        // Has to come before the write: emitirFactura stores the payments as they are, without
        // comparing them with the total.
        comprobarCobro(cobro, s.total, formasPago(), datos.puedeFacturar, true);

        // The invoice, the closing and the session change stand or fall together; an exception
        // before commit leaves none of them.
        Almacen::Escritura t(m_almacen);
        emitirFactura(documento, tipo, s, cobro, d, momento);
        // A partial invoice leaves the document open, even when it takes the last units.
        if (!parcial) {
            cerrarComoCobrado(documento);
            // Its leaving afterwards, and a last reading of the document, are no errors.
            m_almacen.ejecutar(
                "UPDATE sesiones SET documento = NULL, anulado = ? WHERE puesto = ? AND uuid = ?",
                documento, d.puesto, d.uuid);
        }
        t.commit();
        return Json("OK");
    });
}

// Writes the invoice, its lines and its payments, and counts the units as invoiced. It opens no
// write of its own: the caller must hold an Escritura and commit it, or a failure halfway would
// leave an invoice without all its lines.
void Procedimientos::emitirFactura(std::int64_t documento, const TipoDocumento &tipo, const Seleccion &s,
                                   const DocumentoCobro &cobro, const Dispositivo &quien, std::int64_t momento)
{
    // The tax as the bill of it prints it.
    const Impuesto i = impuesto();
    // The user is the one in the device's session, else the document's own. The tax name, rate and
    // share are copied into the row, so changing the settings later does not alter invoices
    // already issued.
    m_almacen.ejecutar(
        "INSERT INTO facturas(documento, tipo, serie, numero, fecha, total, exacto, tipo_cambio, cambio, parcial, puesto,"
        " usuario, impuesto, porcentaje, cuota) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, COALESCE((SELECT usuario FROM"
        " sesiones WHERE puesto = ? AND uuid = ?), (SELECT usuario FROM documentos WHERE id = ?)), ?, ?, ?)",
        documento, tipo.tipo, tipo.serie, siguienteNumero(tipo.serie), momento, s.total, s.exacto.exacto(), cobro.tipoCambio,
        cobro.cambio, s.parcial ? 1 : 0, quien.puesto, quien.puesto, quien.uuid, documento, i.nombre, i.porcentaje,
        cuotaIncluida(s.total, i.porcentaje));
    // Must be read before the lines are inserted, since each insert replaces the last row id.
    const std::int64_t id = m_almacen.db().getLastInsertRowid();

    SQLite::Statement &linea = m_almacen.sentencia(
        "INSERT INTO factura_lineas(factura, linea, unidad, nombre, detalle, uds, uds_regalo, precio, importe)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement &facturada = m_almacen.sentencia(
        "UPDATE lineas SET facturadas = facturadas + ?, regalo_facturado = regalo_facturado + ? WHERE id = ?");
    // A movement points to its row by position in s.filas, so both must come from the same
    // selection.
    for (const Movimiento &m : s.movimientos) {
        const FilaDivision &f = s.filas[m.fila];
        const bool unidad = f.clase == ClaseFila::unidad;
        // Quantities are whole numbers in steps of kUnaUnidad. The conversion to double comes
        // before the division, or half a unit would be cut to 0.
        const double uds = double(f.unidadesFacturadas(m.destino)) / kUnaUnidad;
        const double regalo = double(f.regaloFacturado(m.destino)) / kUnaUnidad;
        linea.bind(1, id);
        linea.bind(2, f.linea);
        linea.bind(3, f.unidad);
        linea.bind(4, f.nombreFactura);
        // A unit row carries its own name as the detail and its parent's price; other rows have no
        // detail and use the line's price.
        linea.bind(5, unidad ? f.nombre : std::string());
        linea.bind(6, uds);
        linea.bind(7, regalo);
        linea.bind(8, unidad ? f.precioPadre : f.precioLinea);
        linea.bind(9, f.importe(m.destino).centimos());
        linea.exec();
        // A statement that has run must be reset before it can be bound and run again for the next
        // movement.
        linea.reset();
        // Added to the counters, not set, so that partial invoices accumulate: 1 unit now and 2
        // later leave facturadas at 3.
        facturada.bind(1, uds);
        facturada.bind(2, regalo);
        facturada.bind(3, f.linea);
        facturada.exec();
        facturada.reset();
    }

    SQLite::Statement &pago = m_almacen.sentencia(
        "INSERT INTO factura_cobros(factura, forma_pago, nombre, importe)"
        " VALUES(?, ?, (SELECT nombre FROM formas_pago WHERE id = ?), ?)");
    for (const Pago &p : cobro.pagos) {
        // The checkout offers every way of paying at 0.0; those left at zero get no row.
        if (p.importe == 0)
            continue;
        pago.bind(1, id);
        pago.bind(2, p.formaPago);
        // The same id again, for the subquery that copies the name: renaming a way of paying later
        // leaves this invoice as it was.
        pago.bind(3, p.formaPago);
        pago.bind(4, p.importe);
        pago.exec();
        pago.reset();
    }
}

// Closes the document and gives it its number of the day. Call it inside the write that issues the
// invoice, so that a refusal here undoes the invoice too.
void Procedimientos::cerrarComoCobrado(std::int64_t documento)
{
    const std::int64_t momento = ahora();
    // One more than the document closed last today: found at the end of the index on closing
    // times, where the largest of the day would be a walk through all of them.
    SQLite::Statement &q = m_almacen.sentencia(
        "UPDATE documentos SET abierto = 0, cerrado = ?1, numero_diario = COALESCE((SELECT numero_diario FROM documentos"
        " WHERE cerrado >= ?2 ORDER BY cerrado DESC, numero_diario DESC LIMIT 1), 0) + 1 WHERE id = ?3 AND abierto = 1");
    q.bind(1, momento);
    // Only closings since the start of the day count: after number 17 comes 18, and the first of
    // the day finds no row and gets 1.
    q.bind(2, inicioDelDia(momento));
    q.bind(3, documento);
    // No row changed means that the document does not exist or is already closed, so it cannot be
    // closed twice.
    if (q.exec() == 0)
        throw ErrorServicio("El documento " + std::to_string(documento) + " no está abierto");
    olvidarDescripcion(documento);
}

// Bills and closes a document with no checkout from a device: all that is pending, in the till's
// default kind. The station is the document's own.
void Procedimientos::cerrarCobrado(std::int64_t documento)
{
    ejecutar([&] {
        const std::int64_t momento = ahora();
        SQLite::Statement &doc = m_almacen.sentencia("SELECT COALESCE(puesto, '') FROM documentos WHERE id = ? AND abierto = 1");
        doc.bind(1, documento);
        if (!doc.executeStep())
            throw ErrorServicio("El documento " + std::to_string(documento) + " no está abierto");
        const std::string puesto = doc.getColumn(0).getString();
        const Seleccion s = seleccionDe(m_almacen, documento, nullptr);
        // Paid to the cent with the till's first way of paying cash.
        const std::vector<FormaPago> formas = formasPago();
        const auto efectivo = std::find_if(formas.begin(), formas.end(), [](const FormaPago &f) { return f.efectivo; });
        DocumentoCobro cobro;
        // With no cash way of paying, or nothing to charge, the invoice is still issued, just
        // without payment rows.
        if (efectivo != formas.end() && s.total > 0)
            cobro.pagos.push_back({efectivo->id, s.total});
        Almacen::Escritura t(m_almacen);
        // The invoice goes first and the closing second, both in this one write; if the closing
        // throws, neither is kept.
        emitirFactura(documento, tipoDocumento(0, momento), s, cobro, Dispositivo{puesto, {}}, momento);
        cerrarComoCobrado(documento);
        t.commit();
        return true;
    });
}

} // namespace servicio
