// What the kitchen screens and the waiters' pick-up view ask for, and the cook's marks.
#include "procedimientos/procedimientos.h"

#include "base/texto.h"
#include "base/tiempo.h"
#include "reglas/partes.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace servicio {

namespace {

constexpr std::int64_t kPorPlato = 9999;

std::string horaTexto(std::int64_t segundos)
{
    return horaLocal(segundos, "%H:%M");
}

Json pedidoVacio(std::int64_t idDoc, std::int64_t plato, std::int64_t impresora)
{
    Json c;
    c["idDoc"] = idDoc;
    c["plato"] = plato;
    c["impresora"] = impresora;
    c["estadoMesa"] = 0;
    c["hora"] = "";
    c["areaventa"] = "";
    c["mesa"] = "";
    c["ocupantes"] = 0;
    c["lCambio"] = false;
    c["lColumnaPreparacion"] = true;
    c["lColumnaPlatos"] = true;
    c["idMesa"] = 0;
    c["total"] = 0.0;
    c["mesaCompleta"] = false;
    c["comandaList"] = Json::array();
    return c;
}

// The course a line is served in: the first with units, else none.
std::int64_t platoDe(const Json &linea)
{
    for (int i = 1; i <= 4; ++i) {
        if (linea.at("udsPlato" + std::to_string(i)).get<double>() > 0)
            return i;
    }
    return 0;
}

// Where a line of a card comes from, besides being ordered as it is.
constexpr std::int64_t kOrigenCompuesto = 2;
constexpr std::int64_t kOrigenMenu = 3;

// A card row with nothing in it yet.
Json filaVacia(std::int64_t documento)
{
    Json l;
    l["idDocHotel"] = documento;
    l["idUdsDestino"] = "";
    l["idArticulo"] = 0;
    l["idArticuloCompuesto"] = 0;
    l["tipoOrigen"] = 1;
    l["nombre"] = "";
    l["nombreCompuesto"] = "";
    l["udsTotal"] = 0.0;
    l["udsPreparadas"] = 0.0;
    l["udsEnPreparacion"] = 0.0;
    for (int i = 1; i <= 4; ++i)
        l["udsPlato" + std::to_string(i)] = 0.0;
    l["peso"] = 0.0;
    l["esCompuesto"] = 0;
    l["numeroCompuesto"] = 0;
    l["numeroMenu"] = 0;
    l["segundosModificacionCamarero"] = 0;
    l["segundosModificacionCocina"] = 0;
    l["uds"] = 0.0;
    l["udsRegalo"] = 0.0;
    l["precioCompuestoPadre"] = nullptr;
    l["json"] = "";
    return l;
}

// A comment for the kitchen rides on a card as a row with nothing to cook: no units, so
// the card neither counts nor marks it, and no by-course card or pick-up list takes it.
Json filaComentario(std::int64_t documento, const std::string &texto, std::int64_t edad)
{
    Json l = filaVacia(documento);
    l["nombre"] = texto;
    l["segundosModificacionCocina"] = std::max<std::int64_t>(0, edad);
    return l;
}

// The own line of a compound, of a set menu or of a compound dish of a menu.
struct Cabeza
{
    std::int64_t id = 0;
    std::int64_t articulo = 0;
    std::string nombre;
    double uds = 0;
    std::int64_t clase = kLineaSimple;
    std::int64_t unidad = 0;
};

Cabeza cabezaDe(SQLite::Statement &q, int primera)
{
    return {q.getColumn(primera).getInt64(),     q.getColumn(primera + 1).getInt64(),
            q.getColumn(primera + 2).getString(), q.getColumn(primera + 3).getDouble(),
            q.getColumn(primera + 4).getInt64(),  q.getColumn(primera + 5).getInt64()};
}

// The heading its parts are shown under; it has no units of its own to mark.
Json filaCabeza(std::int64_t documento, const Cabeza &c, const Cabeza *menu)
{
    Json l = filaVacia(documento);
    l["idArticulo"] = c.articulo;
    l["nombre"] = c.nombre;
    l["udsTotal"] = c.uds;
    l["uds"] = c.uds;
    l["esCompuesto"] = 1;
    if (menu) {
        l["idArticuloCompuesto"] = menu->articulo;
        l["tipoOrigen"] = kOrigenMenu;
        l["nombreCompuesto"] = menu->nombre;
        l["numeroMenu"] = c.unidad;
    }
    return l;
}

// A part names what it belongs to and its unit: the compound's, or the diner's of a menu.
void marcarParte(Json &l, const Cabeza &padre, const Cabeza *abuelo, std::int64_t unidad, double peso)
{
    l["idArticuloCompuesto"] = padre.articulo;
    l["tipoOrigen"] = padre.clase == kLineaMenu ? kOrigenMenu : kOrigenCompuesto;
    l["nombreCompuesto"] = padre.nombre;
    const std::int64_t raiz = abuelo ? abuelo->clase : padre.clase;
    l["numeroMenu"] = raiz == kLineaMenu ? unidad : 0;
    // A compound dish of a menu is one unit.
    l["numeroCompuesto"] = padre.clase == kLineaCompuesto ? (abuelo ? 1 : unidad) : 0;
    l["peso"] = peso;
}

// Every card of a document shows its comments after its lines, the newest last; a
// document with no card here yet shows them on the first that comes. Returns the
// highest change counter among the comments shown.
std::int64_t anadirComentarios(Almacen &almacen, std::vector<Json> &pedidos, std::int64_t reloj)
{
    std::int64_t maxSecuencia = -1;
    std::int64_t documento = 0;
    std::vector<Json> filas;
    SQLite::Statement &q = almacen.sentencia(
        "SELECT texto, creado, secuencia FROM comentarios WHERE documento = ? ORDER BY id");
    for (Json &pedido : pedidos) {
        const std::int64_t idDoc = pedido.at("idDoc").get<std::int64_t>();
        if (idDoc != documento) {
            documento = idDoc;
            filas.clear();
            q.reset();
            q.bind(1, documento);
            while (q.executeStep()) {
                filas.push_back(filaComentario(documento, q.getColumn(0).getString(), reloj - q.getColumn(1).getInt64()));
                maxSecuencia = std::max(maxSecuencia, q.getColumn(2).getInt64());
            }
        }
        for (const Json &fila : filas)
            pedido["comandaList"].push_back(fila);
    }
    return maxSecuencia;
}

} // namespace

Json Procedimientos::comandas(const Dispositivo &d, const Parametros &p)
{
    const bool soloPendiente = p.enteroOpcional("soloPendiente", 0) != 0;
    const bool chkSonido = p.enteroOpcional("chkSonido", 0) != 0;

    std::set<std::int64_t> impresoras;
    std::map<std::int64_t, bool> tresPasos;
    SQLite::Statement &puesto = m_almacen.sentencia(
                             "SELECT pc.impresora, COALESCE(i.tres_pasos, 1) FROM puestos_cocina pc"
                             " LEFT JOIN impresoras i ON i.numero = pc.impresora WHERE pc.puesto = ?");
    puesto.bind(1, d.puesto);
    while (puesto.executeStep()) {
        impresoras.insert(puesto.getColumn(0).getInt64());
        tresPasos[puesto.getColumn(0).getInt64()] = puesto.getColumn(1).getInt() != 0;
    }
    if (impresoras.empty())
        throw ErrorServicio("El puesto de cocina " + d.puesto + " no está configurado");

    // What this screen has already rung for. Kept per device, so that every screen of a
    // station rings; screens that send no device id share one mark per station.
    std::int64_t ultimo = -1;
    // What this poll rings for changes after: the mark, or for a repeat of a poll whose answer
    // was lost, the mark that poll started from, so that its bell is not lost with it.
    std::int64_t desde = -1;
    const IdCambio id = idEnQuery(p);
    if (chkSonido) {
        SQLite::Statement &sondeo = m_almacen.sentencia(
                                 "SELECT secuencia FROM sondeos_dispositivo WHERE puesto = ? AND uuid = ?");
        sondeo.bind(1, d.puesto);
        sondeo.bind(2, d.uuid);
        if (sondeo.executeStep())
            ultimo = sondeo.getColumn(0).getInt64();
        desde = ultimo;
        if (const std::optional<Json> hecho = yaHecho(d, id))
            desde = hecho->value("desde", ultimo);
    }

    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT u.id, u.uds_total, u.uds_en_preparacion, u.uds_preparadas, u.cambio_camarero,"
                        " u.cambio_cocina, u.secuencia, l.articulo, l.nombre, l.plato1, l.plato2, l.plato3, l.plato4,"
                        " l.impresora, l.uds, l.uds_regalo, a.solo_peso, doc.id, doc.comensales, doc.estado, doc.creado,"
                        " m.id, m.nombre, ar.nombre, l.padre, l.unidad, l.peso,"
                        " p.id, p.articulo, p.nombre, p.uds, p.clase, p.unidad,"
                        " g.id, g.articulo, g.nombre, g.uds, g.clase, g.unidad"
                        " FROM uds_cocina u JOIN lineas l ON l.id = u.linea JOIN articulos a ON a.id = l.articulo"
                        " JOIN documentos doc ON doc.id = l.documento JOIN mesas m ON m.id = doc.mesa"
                        " JOIN areas ar ON ar.id = m.area"
                        " LEFT JOIN lineas p ON p.id = l.padre LEFT JOIN lineas g ON g.id = p.padre"
                        " WHERE doc.abierto = 1"
                        // A compound's or a menu's parts together, unit by unit, under its heading.
                        " ORDER BY doc.creado, doc.id, l.impresora, COALESCE(g.id, p.id, l.id), l.unidad, l.id");
    const std::int64_t reloj = ahora();
    std::vector<Json> pedidos;
    // By course, and within a course three-step lines before two-step ones (see below).
    std::map<std::pair<std::int64_t, bool>, Json> porPlato;
    std::int64_t maxSecuencia = -1;
    // The headings already on the last order.
    std::set<std::int64_t> cabezas;
    while (q.executeStep()) {
        const std::int64_t impresora = q.getColumn(13).getInt64();
        if (!impresoras.count(impresora))
            continue;
        const double total = q.getColumn(1).getDouble();
        const double preparadas = q.getColumn(3).getDouble();
        if (soloPendiente && preparadas >= total)
            continue;
        maxSecuencia = std::max(maxSecuencia, q.getColumn(6).getInt64());
        const std::int64_t idDoc = q.getColumn(17).getInt64();
        const std::int64_t cambioCocina = q.getColumn(5).getInt64();
        const bool peso = q.getColumn(16).getInt() != 0;

        Json l;
        l["idDocHotel"] = idDoc;
        l["idUdsDestino"] = std::to_string(q.getColumn(0).getInt64());
        l["idArticulo"] = q.getColumn(7).getInt64();
        l["idArticuloCompuesto"] = 0;
        l["tipoOrigen"] = 1;
        l["nombre"] = q.getColumn(8).getString();
        l["nombreCompuesto"] = "";
        l["udsTotal"] = total;
        l["udsPreparadas"] = preparadas;
        l["udsEnPreparacion"] = q.getColumn(2).getDouble();
        for (int i = 1; i <= 4; ++i)
            l["udsPlato" + std::to_string(i)] = double(q.getColumn(8 + i).getInt64());
        l["peso"] = peso ? q.getColumn(14).getDouble() : 0.0;
        l["esCompuesto"] = 0;
        l["numeroCompuesto"] = 0;
        l["numeroMenu"] = 0;
        // The waiter's clock starts when units are ready; the kitchen's when the line came or changed.
        l["segundosModificacionCamarero"] = preparadas > 0 && cambioCocina > 0 ? std::max<std::int64_t>(1, reloj - cambioCocina) : std::int64_t{0};
        l["segundosModificacionCocina"] = std::max<std::int64_t>(0, reloj - q.getColumn(4).getInt64());
        l["uds"] = q.getColumn(14).getDouble();
        l["udsRegalo"] = q.getColumn(15).getDouble();
        l["precioCompuestoPadre"] = nullptr;
        l["json"] = "";
        std::optional<Cabeza> padre, abuelo;
        if (!q.getColumn(24).isNull()) {
            padre = cabezaDe(q, 27);
            if (!q.getColumn(33).isNull())
                abuelo = cabezaDe(q, 33);
            marcarParte(l, *padre, abuelo ? &*abuelo : nullptr, q.getColumn(25).getInt64(), q.getColumn(26).getDouble());
        }

        if (pedidos.empty() || pedidos.back().at("idDoc").get<std::int64_t>() != idDoc
            || pedidos.back().at("impresora").get<std::int64_t>() != impresora) {
            Json c = pedidoVacio(idDoc, 0, impresora);
            c["estadoMesa"] = q.getColumn(19).getInt64();
            c["hora"] = horaTexto(q.getColumn(20).getInt64());
            c["areaventa"] = q.getColumn(23).getString();
            c["mesa"] = q.getColumn(22).getString();
            c["ocupantes"] = q.getColumn(18).getInt64();
            c["lColumnaPreparacion"] = tresPasos[impresora];
            c["idMesa"] = q.getColumn(21).getInt64();
            pedidos.push_back(std::move(c));
            cabezas.clear();
        }
        if (impresoras.count(kPorPlato)) {
            const std::int64_t plato = platoDe(l);
            if (plato > 0) {
                Json copia = l;
                copia["idDocHotel"] = 0;
                // A by-course card marks like the cards of its lines' printers: a unit it put
                // in preparation on a two-step printer could never be finished there. So a
                // course with both kinds of printers gives two orders.
                const bool tres = tresPasos.at(impresora);
                auto pedido = porPlato.find({plato, !tres});
                if (pedido == porPlato.end()) {
                    pedido = porPlato.emplace(std::make_pair(plato, !tres), pedidoVacio(0, plato, kPorPlato)).first;
                    pedido->second["lColumnaPreparacion"] = tres;
                }
                pedido->second["comandaList"].push_back(std::move(copia));
            }
        }
        Json &lineas = pedidos.back()["comandaList"];
        if (abuelo && cabezas.insert(abuelo->id).second)
            lineas.push_back(filaCabeza(idDoc, *abuelo, nullptr));
        if (padre && cabezas.insert(padre->id).second)
            lineas.push_back(filaCabeza(idDoc, *padre, abuelo ? &*abuelo : nullptr));
        lineas.push_back(std::move(l));
    }
    maxSecuencia = std::max(maxSecuencia, anadirComentarios(m_almacen, pedidos, reloj));
    for (auto &[plato, pedido] : porPlato)
        pedidos.push_back(std::move(pedido));

    // Only a poll that can ring has seen a change: one without the bell must not swallow it.
    if (chkSonido) {
        if (!pedidos.empty() && maxSecuencia > desde)
            pedidos.front()["lCambio"] = true;
        // An idle screen polls all day: no write (and no disk flush) while nothing moved.
        if (ultimo != m_almacen.secuenciaActual()) {
            Almacen::Escritura t(m_almacen);
            m_almacen.ejecutar(
                "INSERT INTO sondeos_dispositivo(puesto, uuid, secuencia) VALUES(?, ?, ?)"
                " ON CONFLICT(puesto, uuid) DO UPDATE SET secuencia = excluded.secuencia",
                d.puesto, d.uuid, m_almacen.secuenciaActual());
            t.commit();
            Json marca;
            marca["desde"] = desde;
            recordar(d, id, marca);
        }
    }

    Json lista = Json::array();
    for (auto &pedido : pedidos)
        lista.push_back(std::move(pedido));
    return lista;
}

Json Procedimientos::marcar(const Parametros &p)
{
    const std::int64_t documento = p.entero("ID_DocHotel");
    const std::int64_t id = p.entero("id");
    double enPreparacion = p.real("udsEnPreparacion");
    double preparadas = p.real("udsDestino");
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT u.uds_total, u.uds_preparadas, l.documento, COALESCE(i.tres_pasos, 1)"
                        " FROM uds_cocina u JOIN lineas l ON l.id = u.linea LEFT JOIN impresoras i ON i.numero = l.impresora"
                        " WHERE u.id = ?");
    q.bind(1, id);
    if (!q.executeStep())
        throw ErrorServicio("La línea de cocina " + std::to_string(id) + " no existe");
    // By-course cards send no document; any other must name the line's own.
    if (documento > 0 && q.getColumn(2).getInt64() != documento)
        throw ErrorServicio("La línea de cocina " + std::to_string(id) + " no es del documento " + std::to_string(documento));
    const double total = q.getColumn(0).getDouble();
    const double antes = q.getColumn(1).getDouble();
    const bool tresPasos = q.getColumn(3).getInt() != 0;
    if (enPreparacion < 0 || preparadas < 0 || enPreparacion + preparadas > total + 1e-9)
        throw ErrorServicio("Las unidades marcadas no cuadran con las " + decimalTexto(total, 0) + " de la línea");
    // A two-step printer's card has no in-preparation column to finish a unit from: whichever
    // card or client asks for it, the unit is prepared instead of stranded there.
    if (!tresPasos) {
        preparadas += enPreparacion;
        enPreparacion = 0;
    }

    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "UPDATE uds_cocina SET uds_en_preparacion = ?, uds_preparadas = ?,"
        " cambio_cocina = CASE WHEN ? = 0 THEN 0 WHEN ? > ? THEN ? ELSE cambio_cocina END WHERE id = ?",
        enPreparacion, preparadas, preparadas, preparadas, antes, ahora(), id);
    t.commit();
    return "OK";
}

} // namespace servicio
