// Reads of the store that several groups of procedures share.
#include "procedimientos/lecturas.h"

#include "almacen/almacen.h"
#include "base/error.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace servicio {

namespace {

// Reads articles, the saved parts of a line and what a document still has to bill, and turns rows
// into plain structures. For billing, seleccionDe leads: it takes the lines with their unbilled
// amounts, splits them into division rows, adds what earlier invoices charged and lets seleccionar
// choose. Voided invoices are left out of both the billed units and the earlier totals, so a
// recovered document can be billed afresh. Nothing here takes the lock or opens a transaction;
// that is left to the callers.
std::optional<std::string> textoOpcional(const SQLite::Column &c)
{
    return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}

// A compound's or a menu's parts, and the units of it that invoices not voided billed.
void leerUnidades(Almacen &almacen, LineaDocumento &l)
{
    SQLite::Statement &facturadas = almacen.consulta(
        "SELECT fl.unidad FROM factura_lineas fl JOIN facturas f ON f.id = fl.factura"
        " WHERE fl.linea = ? AND fl.unidad > 0 AND f.anulada = 0", l.id);
    while (facturadas.executeStep())
        l.unidadesFacturadas.insert(facturadas.getColumn(0).getInt64());
    // Ordered by unit first, so the parts of one unit come together whatever order they were saved
    // in.
    SQLite::Statement &partes =
        almacen.consulta("SELECT id, unidad, nombre FROM lineas WHERE padre = ? ORDER BY unidad, id", l.id);
    while (partes.executeStep())
        l.partes.push_back({partes.getColumn(0).getInt64(), partes.getColumn(1).getInt64(), partes.getColumn(2).getString()});
}

} // namespace

Articulo leerArticulo(Almacen &almacen, std::int64_t id)
{
    SQLite::Statement &q = almacen.sentencia(
        "SELECT nombre, precio, impresora, plato_defecto, solo_peso, dec_uds_ventas, compuesto, menu"
        " FROM articulos WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep())
        throw ErrorServicio("El artículo " + std::to_string(id) + " no existe en la carta");
    Articulo a;
    a.id = id;
    a.nombre = q.getColumn(0).getString();
    a.precio = q.getColumn(1).getDouble();
    a.impresora = q.getColumn(2).getInt64();
    a.platoDefecto = q.getColumn(3).getInt64();
    a.soloPeso = q.getColumn(4).getInt() != 0;
    a.decimales = q.getColumn(5).getInt64();
    // A NULL column stays nullopt, distinct from an empty text.
    a.compuesto = textoOpcional(q.getColumn(6));
    a.menu = textoOpcional(q.getColumn(7));
    return a;
}


std::vector<ParteGuardada> partesGuardadas(Almacen &almacen, std::int64_t padre)
{
    // Ordered by id alone, so parts come by row id and not grouped by unit.
    SQLite::Statement &q = almacen.sentencia(
        "SELECT id, unidad, nombre, articulo, plato1, plato2, plato3, plato4, peso, impresora, clase,"
        " COALESCE(eleccion, '') FROM lineas WHERE padre = ? ORDER BY id");
    q.bind(1, padre);
    std::vector<ParteGuardada> partes;
    while (q.executeStep()) {
        ParteGuardada e;
        e.id = q.getColumn(0).getInt64();
        e.unidad = q.getColumn(1).getInt64();
        e.nombre = q.getColumn(2).getString();
        e.articulo = q.getColumn(3).getInt64();
        // The course is the column that holds units: 0, 0, 1, 0 gives 3. If several did, the last
        // would win; with none, plato keeps its initial value.
        for (int i = 0; i < 4; ++i)
            if (q.getColumn(4 + i).getInt64() > 0)
                e.plato = i + 1;
        e.peso = q.getColumn(8).getDouble();
        e.impresora = q.getColumn(9).getInt64();
        e.clase = q.getColumn(10).getInt64();
        e.eleccion = q.getColumn(11).getString();
        partes.push_back(std::move(e));
    }
    return partes;
}

// Amounts are what is left to bill, in thousandths: 3 ordered with 1 billed gives 2000. Parts are
// not lines of their own but hang from their parent, and a fully billed line is still returned,
// with 0.
std::vector<LineaDocumento> lineasPorFacturar(Almacen &almacen, std::int64_t documento)
{
    std::vector<LineaDocumento> lineas;
    SQLite::Statement &q = almacen.consulta(
        "SELECT l.id, l.nombre, l.uds - l.facturadas, l.uds_regalo - l.regalo_facturado, CAST(round(l.uds) AS INTEGER),"
        " CAST(round(l.uds_regalo) AS INTEGER), l.precio, l.clase, a.solo_peso"
        " FROM lineas l JOIN articulos a ON a.id = l.articulo WHERE l.documento = ? AND l.padre IS NULL ORDER BY l.id",
        documento);
    // Gifts left are held at 0 or more: 1 given away with 2 already billed as gifts would
    // otherwise give -1.
    while (q.executeStep())
        lineas.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), aMilesimas(q.getColumn(2).getDouble()),
                          std::max<Milesimas>(0, aMilesimas(q.getColumn(3).getDouble())), q.getColumn(4).getInt64(),
                          q.getColumn(5).getInt64(), aCentimos(q.getColumn(6).getDouble()), q.getColumn(7).getInt64(),
                          q.getColumn(8).getInt() != 0, {}, {}});
    // Only compounds and menus with something left to bill need their units, which cost two more
    // queries for each line.
    for (LineaDocumento &l : lineas)
        if (l.uds > 0 && l.clase != kLineaSimple)
            leerUnidades(almacen, l);
    return lineas;
}

FacturadoAntes facturadoAntes(Almacen &almacen, std::int64_t documento)
{
    // With no invoices, SUM gives NULL and COALESCE makes it 0. An aggregate without GROUP BY
    // returns one row even then, so the step needs no test.
    SQLite::Statement &q = almacen.consulta(
        "SELECT COALESCE(SUM(exacto), 0), COALESCE(SUM(total), 0) FROM facturas WHERE documento = ? AND anulada = 0",
        documento);
    q.executeStep();
    return {SumaExacta(q.getColumn(0).getInt64()), q.getColumn(1).getInt64()};
}

void anadirFacturado(Json &fila, const FacturadoAntes &antes)
{
    // With nothing billed, both keys are left out rather than written as zero.
    if (antes.total == 0 && antes.exacto.exacto() == 0)
        return;
    fila["Facturado"] = textoImporte(antes.total);
    fila["FacturadoExacto"] = antes.exacto.texto();
}

Seleccion seleccionDe(Almacen &almacen, std::int64_t documento, const std::vector<LineaDividida> *division)
{
    std::vector<FilaDivision> filas = filasDeDivision(lineasPorFacturar(almacen, documento));
    // Has to come before filas is moved away below; with no rows, the invoices are not queried.
    const FacturadoAntes antes = filas.empty() ? FacturadoAntes{} : facturadoAntes(almacen, documento);
    return seleccionar(std::move(filas), division, antes);
}

} // namespace servicio
