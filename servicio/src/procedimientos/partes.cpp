// What compounds and set menus share: the sheet handed to each device, their own line,
// and the kitchen parts that hang from it.
#include "procedimientos/procedimientos.h"

#include "procedimientos/lecturas.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace servicio {

namespace {

// Stores compounds and menus as a heading line with one line per part below it, and keeps the
// sheet each device is working from. A save checks the stored sheet with fichaEntregada, finds the
// line and article with destinoDe, and hands the result to guardarEleccion. That writes the
// heading, matches the new parts with the saved ones and forgets the sheet in one transaction.
// Parts that still match keep their line, so the kitchen's record of them survives.
bool mismaParte(const ParteGuardada &e, std::int64_t antes, const Parte &p)
{
    // Course and weight are left out on purpose: a part that differs just in those is moved, not
    // replaced. The choice is compared as text, and an old unit number of 0 matches nothing.
    return antes > 0 && e.unidad == antes && e.articulo == p.articulo && e.nombre == p.nombre
           && e.clase == p.clase && e.eleccion == p.eleccion && e.impresora == p.impresora;
}

// The column name in donde becomes part of the SQL text, so callers pass a literal: "id" for one
// line, "padre" for its children. Course 3 sets the four course columns to 0, 0, 1, 0; course 0
// clears them all.
void ponerUnidadYPlato(Almacen &almacen, const char *donde, std::int64_t id, std::int64_t unidad, std::int64_t plato)
{
    SQLite::Statement &q = almacen.sentencia(std::string("UPDATE lineas SET unidad = ?, plato1 = (? = 1), plato2 = (? = 2),"
                                                         " plato3 = (? = 3), plato4 = (? = 4) WHERE ")
                                             + donde + " = ?");
    q.bind(1, unidad);
    for (int i = 2; i <= 5; ++i)
        q.bind(i, plato);
    q.bind(6, id);
    q.exec();
}

} // namespace

// Keeps the sheet as JSON text together with the open document, so that a later post is read
// against the rows the device was shown.
void Procedimientos::entregarFicha(const Dispositivo &d, const char *clase, const std::string &accion, std::int64_t id,
                                   std::int64_t plato, const Json &hoja)
{
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "INSERT OR REPLACE INTO fichas(puesto, uuid, clase, documento, accion, id, plato, hoja) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
        d.puesto, d.uuid, clase, documento, accion, id, plato, hoja.dump());
    t.commit();
}

// The document is part of the search: a sheet asked for in one document can't be saved into
// another. Reading does not delete the sheet.
Procedimientos::FichaEntregada Procedimientos::fichaEntregada(const Dispositivo &d, const char *clase)
{
    const std::int64_t documento = documentoDe(d);
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT accion, id, plato, hoja FROM fichas WHERE puesto = ? AND uuid = ? AND clase = ? AND documento = ?");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    q.bind(3, clase);
    q.bind(4, documento);
    if (!q.executeStep())
        throw ErrorServicio(std::string("Este dispositivo no ha pedido ninguna ficha de ") + clase
                            + " en el documento que tiene abierto: vuelva a abrirla");
    return {q.getColumn(0).getString(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
            Json::parse(q.getColumn(3).getString())};
}

// Opens no transaction of its own, as guardarEleccion calls it inside one. Once the sheet is gone,
// posting it again is refused, so a repeated post does not add a second line.
void Procedimientos::olvidarFicha(const Dispositivo &d, const char *clase)
{
    m_almacen.ejecutar("DELETE FROM fichas WHERE puesto = ? AND uuid = ? AND clase = ?", d.puesto, d.uuid, clase);
}

// Refuses a line of another class or one with invoiced units. A line stored without a choice gives
// an empty JSON list.
LineaCabecera Procedimientos::cabeceraDe(std::int64_t documento, std::int64_t linea, std::int64_t clase)
{
    comprobarLinea(documento, linea);
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT articulo, uds, COALESCE(eleccion, '[]'), clase, nombre, facturadas > 0 FROM lineas WHERE id = ?");
    q.bind(1, linea);
    q.executeStep();
    if (q.getColumn(3).getInt64() != clase)
        throw ErrorServicio("La línea «" + q.getColumn(4).getString() + "» no es "
                            + (clase == kLineaMenu ? "un menú" : "un artículo compuesto"));
    // Its units are numbered on the invoice that billed some of them.
    if (q.getColumn(5).getInt() != 0)
        throw ErrorServicio("Ya se facturaron unidades de «" + q.getColumn(4).getString() + "»: su ficha ya no se puede cambiar");
    return {q.getColumn(0).getInt64(), std::int64_t(q.getColumn(1).getDouble()), q.getColumn(2).getString()};
}

Procedimientos::Destino Procedimientos::destinoDe(std::int64_t documento, const FichaEntregada &entregada,
                                                 std::int64_t clase)
{
    Destino destino;
    destino.modificar = entregada.accion == "MODIFICAR";
    // For a change, the sheet's id is the line and the article comes from that line; for a new
    // order, the id is the article itself.
    if (destino.modificar) {
        destino.linea = entregada.id;
        destino.cabecera = cabeceraDe(documento, entregada.id, clase);
    }
    destino.articulo = leerArticulo(m_almacen, destino.modificar ? destino.cabecera.articulo : entregada.id);
    return destino;
}

// The heading goes first because its id is the parent of the parts. The lines are read after the
// commit, so the device gets the document as saved.
Json Procedimientos::guardarEleccion(const Dispositivo &d, const char *ficha, std::int64_t documento,
                                     const Destino &destino, const Cabecera &cabecera,
                                     const std::vector<UnidadPartes> &partes)
{
    Almacen::Escritura t(m_almacen);
    const std::int64_t id = escribirCabecera(documento, destino.linea, cabecera);
    guardarPartes(documento, id, partes);
    olvidarFicha(d, ficha);
    t.commit();
    return lineasActuales(d);
}

std::int64_t Procedimientos::escribirCabecera(std::int64_t documento, std::int64_t linea, const Cabecera &c)
{
    if (linea == 0) {
        m_almacen.ejecutar(
            "INSERT INTO lineas(documento, articulo, nombre, uds, precio, plato1, plato2, plato3, plato4, impresora,"
            " clase, eleccion) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            documento, c.articulo, c.nombre, double(c.uds), c.precio, c.platos[0], c.platos[1], c.platos[2], c.platos[3],
            c.impresora, c.clase, c.eleccion);
        return m_almacen.db().getLastInsertRowid();
    }
    // Its price and name may have been changed on the line: they stay.
    m_almacen.ejecutar(
        "UPDATE lineas SET uds = ?1, uds_regalo = MIN(uds_regalo, ?1), plato1 = ?2, plato2 = ?3, plato3 = ?4,"
        " plato4 = ?5, eleccion = ?6 WHERE id = ?7",
        double(c.uds), c.platos[0], c.platos[1], c.platos[2], c.platos[3], c.eleccion, linea);
    return linea;
}

// A part is one unit at price 0, since the heading carries the price. Components are inserted by
// recursion, under their dish and with the same unit number.
void Procedimientos::insertarParte(std::int64_t documento, std::int64_t padre, std::int64_t unidad, const Parte &p)
{
    SQLite::Statement &q = m_almacen.sentencia(
        "INSERT INTO lineas(documento, articulo, nombre, uds, precio, plato1, plato2, plato3, plato4, impresora, padre,"
        " unidad, clase, eleccion, peso) VALUES(?, ?, ?, 1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, documento);
    q.bind(2, p.articulo);
    q.bind(3, p.nombre);
    for (int i = 1; i <= 4; ++i)
        q.bind(3 + i, p.plato == i ? 1 : 0);
    q.bind(8, p.impresora);
    q.bind(9, padre);
    q.bind(10, unidad);
    q.bind(11, p.clase);
    // Binding the index alone stores NULL, which cabeceraDe reads back as an empty list.
    if (p.eleccion.empty())
        q.bind(12);
    else
        q.bind(12, p.eleccion);
    q.bind(13, p.peso);
    q.exec();
    // Read the id before calling tocarLineaCocina: its own insert can change the last row id, and
    // the components would then hang from the wrong parent.
    const std::int64_t id = m_almacen.db().getLastInsertRowid();
    tocarLineaCocina(id);
    for (const Parte &hija : p.partes)
        insertarParte(documento, id, unidad, hija);
}

// Changes unit, course and weight in place. Passing false keeps the time of the waiter's last
// change, so a moved dish does not look newly ordered.
void Procedimientos::moverParte(std::int64_t id, std::int64_t unidad, const Parte &p)
{
    ponerUnidadYPlato(m_almacen, "id", id, unidad, p.plato);
    m_almacen.ejecutar("UPDATE lineas SET peso = ? WHERE id = ?", p.peso, id);
    // A compound dish's components are the same as its choice: they follow it.
    ponerUnidadYPlato(m_almacen, "padre", id, unidad, p.plato);
    tocarLineaCocina(id, false);
    // A compound dish is a heading that tocarLineaCocina skips, so its components have to be
    // announced one by one.
    for (const ParteGuardada &hija : partesGuardadas(m_almacen, id))
        tocarLineaCocina(hija.id, false);
}

// Units are renumbered from 1 in the order given. If units 1 and 3 of three remain, the parts of
// old unit 3 move to unit 2, and those of old unit 2 find no match and are deleted.
void Procedimientos::guardarPartes(std::int64_t documento, std::int64_t padre, const std::vector<UnidadPartes> &unidades)
{
    const std::vector<ParteGuardada> existentes = partesGuardadas(m_almacen, padre);
    // Each saved part can be matched once, so two equal dishes in a unit keep two lines rather
    // than sharing one.
    std::vector<bool> usadas(existentes.size(), false);
    for (std::size_t u = 0; u < unidades.size(); ++u) {
        const auto numero = std::int64_t(u + 1);
        for (const Parte &p : unidades[u].partes) {
            std::size_t i = 0;
            while (i < existentes.size() && (usadas[i] || !mismaParte(existentes[i], unidades[u].antes, p)))
                ++i;
            if (i == existentes.size()) {
                insertarParte(documento, padre, numero, p);
                continue;
            }
            usadas[i] = true;
            const ParteGuardada &e = existentes[i];
            // A part with nothing changed is not written, so the kitchen gets no notice of it.
            if (e.unidad != numero || e.plato != p.plato || e.peso != p.peso)
                moverParte(e.id, numero, p);
        }
    }
    bool quitadas = false;
    SQLite::Statement &borrar = m_almacen.sentencia("DELETE FROM lineas WHERE id = ?");
    for (std::size_t i = 0; i < existentes.size(); ++i) {
        if (usadas[i])
            continue;
        borrar.bind(1, existentes[i].id);
        borrar.exec();
        // The statement is reused for the next id, and SQLite needs it reset before it can be
        // bound again.
        borrar.reset();
        quitadas = true;
    }
    // The kitchen hears of parts that went away as of any other change.
    if (quitadas)
        m_almacen.siguienteSecuencia();
}

} // namespace servicio
