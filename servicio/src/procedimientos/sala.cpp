// Sign-in, sales areas, the card, tables and documents.
#include "procedimientos/procedimientos.h"

#include "base/tiempo.h"
#include "reglas/division.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>


namespace servicio {

namespace {

// areas sends its flags as the words true and false inside a string, while carta sends real JSON
// booleans; a client sees the difference.
std::string textoBool(bool b)
{
    return b ? "true" : "false";
}

// Tile colours by table state: free, in use, customer ticket printed, brought back.
std::string colorDe(std::int64_t estado)
{
    // The order of the tests decides when several bits are set: 10 (8 + 2) is magenta because
    // recovery is tested before printing, 2 alone is yellow, and a state with neither bit, such as
    // 1, is red.
    if (estado == 0)
        return "green";
    if (estado & kEstadoRecuperado)
        return "magenta";
    if (estado & kEstadoImpreso)
        return "yellow";
    return "red";
}

} // namespace

// The inner join gives no row both when the device has no session and when its session has no
// user, which happens when abrirMesa created the row before anyone signed in. Both end as an empty
// name.
std::string Procedimientos::nombreUsuario(const Dispositivo &d)
{
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT u.nombre FROM sesiones s JOIN usuarios u ON u.id = s.usuario"
                        " WHERE s.puesto = ? AND s.uuid = ?");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

// The answer is an array holding a single object, as in iniciarSesion and soloFijos. pedirUsuario
// is true only when the setting reads exactly "1"; any other text counts as no.
Json Procedimientos::version(const Dispositivo &d)
{
    Json r;
    r["version"] = m_almacen.config("version", "17");
    r["pedirUsuario"] = m_almacen.config("pedirUsuario", "0") == "1";
    r["nombreUsuario"] = nombreUsuario(d);
    // Devices send an id with each change only to a service that says it keeps them.
    if (m_idsDeCambio)
        r["idsDeCambio"] = true;
    return Json::array({r});
}

// A wrong code is not thrown: it is a normal answer with "error" filled in and nothing written, so
// a user already signed in on the device stays. On success "error" is present but empty, and the
// name comes with it.
Json Procedimientos::iniciarSesion(const Dispositivo &d, const Parametros &p)
{
    const std::string codigo = p.texto("psw");
    SQLite::Statement &q = m_almacen.sentencia("SELECT id, nombre FROM usuarios WHERE codigo = ?");
    q.bind(1, codigo);
    Json r;
    if (!q.executeStep()) {
        r["error"] = "Código de usuario incorrecto";
        return Json::array({r});
    }
    const std::int64_t usuario = q.getColumn(0).getInt64();
    const std::string nombre = q.getColumn(1).getString();
    Almacen::Escritura t(m_almacen);
    // The session row also holds the device's document. The upsert touches only usuario, so
    // signing in as someone else in the middle of an order keeps the table that the device has
    // open.
    m_almacen.ejecutar(
        "INSERT INTO sesiones(puesto, uuid, usuario) VALUES(?, ?, ?)"
        " ON CONFLICT(puesto, uuid) DO UPDATE SET usuario = excluded.usuario",
        d.puesto, d.uuid, usuario);
    t.commit();
    r["error"] = "";
    r["nombreUsuario"] = nombre;
    return Json::array({r});
}

// Builds one object per sales area. The two kitchen message settings do not depend on the area, so
// they are read once and repeated in each object. Columns are read by position: a change in the
// SELECT's order has to be followed in the indexes below.
Json Procedimientos::areas()
{
    const std::string predefinidos = m_almacen.config("mensajesPredefinidos");
    const std::string acciones = m_almacen.config("mensajesAccion");
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT a.id, a.nombre, a.nombre_corto, (SELECT COUNT(*) FROM mesas m WHERE m.area = a.id),"
                        " a.gestion_comensales, a.puede_facturar, a.puede_cambiar_precios, a.preguntar_imprimir,"
                        " a.preguntar_facturar, a.num_cols_mesas, a.num_dec_uds, a.puede_quitar_art_imp_cocina,"
                        " a.puede_quitar_art_imp_doc_cli, a.puede_modificar_doc_imp_doc_cli,"
                        " a.por_defecto_imprimir_comanda FROM areas a ORDER BY a.orden");
    Json lista = Json::array();
    while (q.executeStep()) {
        Json a;
        // Ids, counts and numeric settings go out as text here, unlike in carta and mesas, where
        // ids are JSON numbers.
        a["morlantID"] = std::to_string(q.getColumn(0).getInt64());
        a["Nombre"] = q.getColumn(1).getString();
        a["NombreCorto"] = q.getColumn(2).getString();
        a["NumMesas"] = std::to_string(q.getColumn(3).getInt64());
        a["GestionComensales"] = std::to_string(q.getColumn(4).getInt64());
        a["PuedeFacturar"] = std::to_string(q.getColumn(5).getInt64());
        a["PuedeCambiarPrecios"] = textoBool(q.getColumn(6).getInt() != 0);
        a["PreguntarImprimir"] = std::to_string(q.getColumn(7).getInt64());
        a["PreguntarFacturar"] = std::to_string(q.getColumn(8).getInt64());
        a["NumColsMesas"] = std::to_string(q.getColumn(9).getInt64());
        a["NumDecUds"] = std::to_string(q.getColumn(10).getInt64());
        a["PuedeQuitarArtImpCocina"] = textoBool(q.getColumn(11).getInt() != 0);
        a["PuedeQuitarArtImpDocCli"] = textoBool(q.getColumn(12).getInt() != 0);
        a["PuedeModificarDocImpDocCli"] = textoBool(q.getColumn(13).getInt() != 0);
        a["PorDefectoImprimirComanda"] = textoBool(q.getColumn(14).getInt() != 0);
        a["GestionCocina"] = "1";
        a["MensajesAccionCocina"] = acciones;
        a["MensajesPredefinidosCocina"] = predefinidos;
        lista.push_back(std::move(a));
    }
    return lista;
}

// Walks the groups in order and runs the article query once for each, so a group without articles
// still appears, with an empty list. An article counts as compound or as a menu by having a
// definition stored in that column, whatever the definition says.
Json Procedimientos::carta(const Parametros &p)
{
    // The value is not kept: the card listed is the same for whichever area is asked.
    p.entero("av");
    Json lista = Json::array();
    SQLite::Statement &grupos = m_almacen.sentencia("SELECT id, nombre FROM grupos ORDER BY orden");
    SQLite::Statement &articulos = m_almacen.sentencia(
                                "SELECT id, nombre, compuesto IS NOT NULL, menu IS NOT NULL, plato_defecto, solo_peso,"
                                " dec_uds_ventas FROM articulos WHERE grupo = ? ORDER BY orden");
    while (grupos.executeStep()) {
        Json g;
        g["ID_Carta"] = grupos.getColumn(0).getInt64();
        g["Nombre"] = grupos.getColumn(1).getString();
        Json arts = Json::array();
        articulos.bind(1, grupos.getColumn(0).getInt64());
        while (articulos.executeStep()) {
            Json a;
            a["ID_Articulo"] = articulos.getColumn(0).getInt64();
            a["Nombre"] = articulos.getColumn(1).getString();
            a["EsCompuesto"] = articulos.getColumn(2).getInt() != 0;
            a["EsMenu"] = articulos.getColumn(3).getInt() != 0;
            a["PlatoDefecto"] = articulos.getColumn(4).getInt64();
            a["SoloPeso"] = articulos.getColumn(5).getInt() != 0;
            a["DecUdsVentas"] = articulos.getColumn(6).getInt64();
            a["ID_GrupoCarta"] = grupos.getColumn(0).getInt64();
            arts.push_back(std::move(a));
        }
        // SQLite refuses to bind a statement that has been stepped and not reset, so without this
        // the second group would fail at its bind.
        articulos.reset();
        g["Articulos"] = std::move(arts);
        lista.push_back(std::move(g));
    }
    return lista;
}

// The left join keeps free tables in the list, with NULL in the document's columns. A table gives
// a single row as long as it has at most one open document, which abrirMesa maintains by joining
// the open one instead of adding another.
Json Procedimientos::mesas(const Parametros &p)
{
    const std::int64_t area = p.entero("av");
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT m.id, m.nombre, m.descripcion, d.id, d.comensales, d.estado FROM mesas m"
                        " LEFT JOIN documentos d ON d.mesa = m.id AND d.abierto = 1"
                        " WHERE m.area = ? ORDER BY m.orden");
    q.bind(1, area);
    Json lista = Json::array();
    while (q.executeStep()) {
        // A NULL document id is what marks the table as free; the state, the diners and the id are
        // then sent as 0 instead of being read from NULL columns.
        const bool ocupada = !q.getColumn(3).isNull();
        const std::int64_t estado = ocupada ? q.getColumn(5).getInt64() : 0;
        Json m;
        m["ID_Mesa"] = q.getColumn(0).getInt64();
        m["ID_DocHotel"] = ocupada ? q.getColumn(3).getInt64() : 0;
        m["Comensales"] = ocupada ? q.getColumn(4).getInt64() : 0;
        // This number has no value for a recovered document: state 8 gives 1 here but magenta in
        // Color, and state 10 gives 2 here and magenta there.
        m["ColorInt"] = estado == 0 ? 0 : (estado & kEstadoImpreso ? 2 : 1);
        // Sent as text here, but as a number under the same key in documentos.
        m["EstadoMesa"] = std::to_string(estado);
        m["Mesa"] = q.getColumn(1).getString();
        m["Color"] = colorDe(estado);
        m["Descripcion"] = q.getColumn(2).getString();
        lista.push_back(std::move(m));
    }
    return lista;
}

// Lists the open documents of an area, oldest first, each with the amount still to collect. The id
// breaks ties between documents created at the same moment, so their order is stable.
Json Procedimientos::documentos(const Parametros &p)
{
    const std::int64_t area = p.entero("av");
    // Only own lines count (padre IS NULL); parts hanging from another line add nothing here. For
    // each line, pending gifts are taken off the pending units, never below zero. With 3 units, 1
    // billed, 1 pending gift and a price of 2.50, it is (2000 - 1000) * 250 = 250000, which is
    // 2.50 in hundred-thousandths. Rounding each factor to an integer first keeps binary fractions
    // out of the sum.
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT d.id, m.id, m.nombre, d.estado, d.creado,"
                        // What is still to bill, exact (thousandths times cents), as checkout bills it.
                        " COALESCE((SELECT SUM(MAX(0, CAST(round((l.uds - l.facturadas) * 1000) AS INTEGER)"
                        " - MAX(0, CAST(round((l.uds_regalo - l.regalo_facturado) * 1000) AS INTEGER)))"
                        " * CAST(round(l.precio * 100) AS INTEGER)) FROM lineas l WHERE l.documento = d.id"
                        " AND l.padre IS NULL), 0),"
                        " COALESCE((SELECT SUM(f.exacto) FROM facturas f WHERE f.documento = d.id AND f.anulada = 0), 0),"
                        " COALESCE((SELECT SUM(f.total) FROM facturas f WHERE f.documento = d.id AND f.anulada = 0), 0)"
                        " FROM documentos d JOIN mesas m ON m.id = d.mesa WHERE m.area = ? AND d.abierto = 1"
                        " ORDER BY d.creado, d.id");
    q.bind(1, area);
    Json lista = Json::array();
    while (q.executeStep()) {
        Json d;
        d["Mesa"] = q.getColumn(2).getString();
        d["Color"] = colorDe(q.getColumn(3).getInt64());
        d["Fecha"] = fechaTexto(q.getColumn(4).getInt64());
        // What its checkout would ask for now.
        const FacturadoAntes antes{SumaExacta(q.getColumn(6).getInt64()), q.getColumn(7).getInt64()};
        d["Importe"] = importeReal(aFacturar(antes, SumaExacta(q.getColumn(5).getInt64())));
        d["ID_Mesa"] = q.getColumn(1).getInt64();
        d["ID_DocHotel"] = q.getColumn(0).getInt64();
        d["EstadoMesa"] = q.getColumn(3).getInt64();
        lista.push_back(std::move(d));
    }
    return lista;
}

namespace {

constexpr std::int64_t kComensalesMaximos = 1000;

// Both limits are allowed: 0 and 1000 pass, while -1 and 1001 are refused. Opening a table and
// changing its diners share this check, so the two cannot drift apart.
void comprobarComensales(std::int64_t comensales)
{
    if (comensales < 0)
        throw ErrorServicio("El número de comensales no puede ser negativo");
    if (comensales > kComensalesMaximos)
        throw ErrorServicio("El número de comensales no puede pasar de " + std::to_string(kComensalesMaximos));
}

} // namespace

// Opens the table or joins the document already open on it, so several devices can work on one
// document. When joining, the diners sent are checked but not stored; cambiarComensales is the way
// to change them. The table and its area are checked before the write begins.
Json Procedimientos::abrirMesa(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t area = p.entero("av");
    const std::int64_t mesa = p.entero("id_mesa");
    const std::int64_t comensales = p.enteroOpcional("comensales", 0);
    comprobarComensales(comensales);
    SQLite::Statement &existe = m_almacen.sentencia("SELECT area FROM mesas WHERE id = ?");
    existe.bind(1, mesa);
    if (!existe.executeStep())
        throw ErrorServicio("La mesa " + std::to_string(mesa) + " no existe");
    // The table exists but belongs to another area, so the device's request does not match the
    // layout stored now.
    if (existe.getColumn(0).getInt64() != area)
        throw ErrorServicio("La mesa " + std::to_string(mesa) + " no es de esta área de venta");

    Almacen::Escritura t(m_almacen);
    // The lookup and the insert share one write, so two devices opening the same free table end up
    // on one document and not on two.
    SQLite::Statement &abierto = m_almacen.sentencia("SELECT id FROM documentos WHERE mesa = ? AND abierto = 1");
    abierto.bind(1, mesa);
    std::int64_t documento = 0;
    if (abierto.executeStep()) {
        documento = abierto.getColumn(0).getInt64();
    } else {
        // The waiter recorded is whoever is signed in on this device; the subquery gives NULL when
        // nobody is.
        m_almacen.ejecutar(
            "INSERT INTO documentos(mesa, comensales, creado, puesto, usuario)"
            " VALUES(?, ?, ?, ?, (SELECT usuario FROM sesiones WHERE puesto = ? AND uuid = ?))",
            mesa, comensales, ahora(), d.puesto, d.puesto, d.uuid);
        // Read before the session is written, because that insert can also create a row and would
        // then replace this id.
        documento = m_almacen.db().getLastInsertRowid();
    }
    // Points the device at the document and keeps its signed-in user. Clearing anulado matters: a
    // mark left from a document that this device ended earlier would make the next liberar return
    // before releasing the new one.
    m_almacen.ejecutar(
        "INSERT INTO sesiones(puesto, uuid, documento) VALUES(?, ?, ?)"
        " ON CONFLICT(puesto, uuid) DO UPDATE SET documento = excluded.documento, anulado = NULL",
        d.puesto, d.uuid, documento);
    t.commit();
    return "OK";
}

// Opens no write of its own; liberar calls it inside the one that closes the document. The table
// is found through the document's row, which remains after closing.
void Procedimientos::olvidarDescripcion(std::int64_t documento)
{
    // A description belongs to the visit, not to the table.
    m_almacen.ejecutar(
        "UPDATE mesas SET descripcion = '' WHERE id = (SELECT mesa FROM documentos WHERE id = ?)", documento);
}

// Tries three cases in order: the device ended its document itself, it holds nothing, or it holds
// one to release. All three answer "OK", so a client can leave without knowing which applies. Only
// the third can close a document.
Json Procedimientos::liberar(const Dispositivo &d)
{
    // The tables page leaves after the order page closes, also when this device has just
    // cancelled or invoiced its document: nothing is left to release then.
    if (terminoElMismo(d)) {
        Almacen::Escritura t(m_almacen);
        // The mark serves for one leave. Once cleared, the next call goes on to the checks below.
        m_almacen.ejecutar("UPDATE sesiones SET anulado = NULL WHERE puesto = ? AND uuid = ?", d.puesto, d.uuid);
        t.commit();
        return "OK";
    }
    // Holding nothing, there is nothing to leave: a second leave, or one repeated after its
    // answer was lost, is no error.
    SQLite::Statement &retenido =
        m_almacen.sentencia("SELECT documento FROM sesiones WHERE puesto = ? AND uuid = ? AND documento IS NOT NULL");
    retenido.bind(1, d.puesto);
    retenido.bind(2, d.uuid);
    if (!retenido.executeStep())
        return "OK";
    // Leaving ends this device's hold only; also on a document cancelled or closed meanwhile by another one.
    const std::int64_t documento = retenido.getColumn(0).getInt64();
    Almacen::Escritura t(m_almacen);
    // Must come before the query below, which requires that no session points at the document:
    // this device's own row would otherwise keep the table occupied.
    m_almacen.ejecutar("UPDATE sesiones SET documento = NULL WHERE puesto = ? AND uuid = ?", d.puesto, d.uuid);
    // A document left with nothing to bill frees its table, once no other device still works on
    // it: paid when parts of it were invoiced, else empty (a recovered one emptied so is not
    // paid any more).
    SQLite::Statement &vacio = m_almacen.sentencia(
        "SELECT EXISTS (SELECT 1 FROM facturas WHERE documento = ?1 AND anulada = 0) FROM documentos"
        " WHERE id = ?1 AND abierto = 1 AND NOT EXISTS (SELECT 1 FROM lineas WHERE documento = ?1 AND uds - facturadas > 0.0005)"
        " AND NOT EXISTS (SELECT 1 FROM sesiones WHERE documento = ?1)");
    // ?1 appears several times but is bound once. No row means the document stays as it is:
    // already closed, still with units to bill, or held by another device. The margin of 0.0005 is
    // half a thousandth of a unit, so a remainder of 0.0002 left by floating point counts as
    // nothing, while 0.001 is still pending.
    vacio.bind(1, documento);
    if (vacio.executeStep()) {
        // The column says whether an invoice not annulled exists. A document with 2 units, both
        // billed, closes as paid; one without lines or invoices closes as empty.
        if (vacio.getColumn(0).getInt() != 0) {
            cerrarComoCobrado(documento);
        } else {
            // The closing time and the daily number are cleared too, since a document that was
            // closed before and recovered may still carry them.
            m_almacen.ejecutar(
                "UPDATE documentos SET abierto = 0, cerrado = NULL, numero_diario = NULL WHERE id = ?", documento);
            olvidarDescripcion(documento);
        }
    }
    t.commit();
    return "OK";
}

// The text is stored on the table's row, not on the document, but it is reached through the
// document the device has open. It therefore needs an open one, and lasts until olvidarDescripcion
// clears it.
Json Procedimientos::describirMesa(const Dispositivo &d, const Parametros &p)
{
    const std::string nombre = p.texto("nombre", kLargoMaximoTexto);
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "UPDATE mesas SET descripcion = ? WHERE id = (SELECT mesa FROM documentos WHERE id = ?)", nombre, documento);
    t.commit();
    return "OK";
}

// Applies to the document and not to the device, so every device working on the same table sees
// the new number. The range is checked before the document is looked up.
Json Procedimientos::cambiarComensales(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t comensales = p.entero("comensales");
    comprobarComensales(comensales);
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar("UPDATE documentos SET comensales = ? WHERE id = ?", comensales, documento);
    t.commit();
    return "OK";
}

// Only an unknown article is an error. An article that is not a compound (NULL), or whose
// definition lacks the key, answers false.
Json Procedimientos::soloFijos(const Parametros &p)
{
    const std::int64_t id = p.entero("id_articulo");
    SQLite::Statement &q = m_almacen.sentencia("SELECT compuesto FROM articulos WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep())
        throw ErrorServicio("El artículo " + std::to_string(id) + " no existe");
    bool soloFijos = false;
    if (!q.getColumn(0).isNull())
        soloFijos = nlohmann::json::parse(q.getColumn(0).getString()).value("soloFijos", false);
    Json r;
    r["GestionaSoloFijosServicio"] = soloFijos;
    return Json::array({r});
}

} // namespace servicio
