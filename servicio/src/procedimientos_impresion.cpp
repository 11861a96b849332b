// Printing for the kitchen: the order of a document and the comments sent to it.
#include "procedimientos.h"

#include <SQLiteCpp/Statement.h>

namespace servicio {

namespace {

// A ticket that could not be written is an error the waiter sees; the client shows
// "no se pudo imprimir" as a failed print.
void imprimir(const ColaImpresion &cola, std::string_view clase, const std::string &texto, const std::string &que)
{
    // Whatever standard exception the queue throws becomes an ErrorServicio that names what was
    // being printed, such as "No se pudo imprimir la comanda: " followed by the cause. Callers
    // count on the throw to skip the step that records the print.
    try {
        cola.escribir(clase, texto);
    } catch (const std::exception &e) {
        throw ErrorServicio("No se pudo imprimir " + que + ": " + e.what());
    }
}

} // namespace

// The document must exist with its table and area, as the row is read without testing for it;
// comandaParaImprimir and comentarioCocina pass an id from documentoDe. It reads the store, so
// they call it within a turn.
CabeceraTicket Procedimientos::cabeceraTicket(const Dispositivo &d, std::int64_t documento)
{
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT a.nombre, m.nombre, m.descripcion, doc.comensales"
        " FROM documentos doc JOIN mesas m ON m.id = doc.mesa JOIN areas a ON a.id = m.area WHERE doc.id = ?");
    q.bind(1, documento);
    q.executeStep();
    CabeceraTicket c;
    c.area = q.getColumn(0).getString();
    c.mesa = q.getColumn(1).getString();
    c.descripcion = q.getColumn(2).getString();
    c.comensales = q.getColumn(3).getInt64();
    // The signed-in waiter, else the station that asks.
    c.camarero = nombreUsuario(d);
    if (c.camarero.empty())
        c.camarero = "Puesto " + d.puesto;
    c.momento = ahora();
    return c;
}

// Gathers the ticket and, in `lineas`, the ids of the lines on it, for imprimirComanda to mark
// later. It writes nothing. The query does not look at enviada, so printing again lists lines
// already sent as well.
ComandaTicket Procedimientos::comandaParaImprimir(const Dispositivo &d, std::vector<std::int64_t> &lineas)
{
    const std::int64_t documento = documentoDe(d);
    ComandaTicket comanda;
    comanda.cabecera = cabeceraTicket(d, documento);
    // Only what goes to a kitchen printer; drinks and the like have none.
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT l.id, l.nombre, l.uds, l.plato1, l.plato2, l.plato3, l.plato4, l.impresora, i.nombre, a.solo_peso"
        " FROM lineas l JOIN articulos a ON a.id = l.articulo LEFT JOIN impresoras i ON i.numero = l.impresora"
        " WHERE l.documento = ? AND l.impresora > 0 ORDER BY l.impresora, l.id");
    q.bind(1, documento);
    std::int64_t impresora = 0;
    while (q.executeStep()) {
        // Grouping relies on the rows coming sorted by printer: printers 1, 1, 3 give two groups,
        // while 1, 3, 1 would give three. A printer number without a row in impresoras still gets
        // its group, named after the number.
        if (comanda.grupos.empty() || q.getColumn(7).getInt64() != impresora) {
            impresora = q.getColumn(7).getInt64();
            comanda.grupos.push_back({q.getColumn(8).isNull() ? "Impresora " + std::to_string(impresora)
                                                              : q.getColumn(8).getString(),
                                      {}});
        }
        LineaTicket l;
        l.nombre = q.getColumn(1).getString();
        const bool peso = q.getColumn(9).getInt() != 0;
        // For an article sold by weight, uds holds the weight: 0.35 becomes one unit weighing
        // 0.35. For others, 3 stays 3 units with weight 0.
        l.uds = peso ? 1.0 : q.getColumn(2).getDouble();
        l.peso = peso ? q.getColumn(2).getDouble() : 0.0;
        for (int i = 0; i < 4; ++i)
            l.platos[std::size_t(i)] = q.getColumn(3 + i).getInt64();
        comanda.grupos.back().lineas.push_back(std::move(l));
        lineas.push_back(q.getColumn(0).getInt64());
    }
    SQLite::Statement &c = m_almacen.sentencia(
        "SELECT texto FROM comentarios WHERE documento = ? AND imprimir = 1 ORDER BY id");
    c.bind(1, documento);
    while (c.executeStep())
        comanda.comentarios.push_back(c.getColumn(0).getString());
    return comanda;
}

// Reads in one turn, writes the ticket with the lock released, and marks in another. A line added
// by another device in between is not in `lineas`, so it is not marked as sent without having been
// on the ticket.
Json Procedimientos::imprimirComanda(const Dispositivo &d)
{
    std::vector<std::int64_t> lineas;
    const ComandaTicket comanda = ejecutar([&] { return comandaParaImprimir(d, lineas); });
    // A document with only drinks and no comment to print ends here with a notice, not an error,
    // and no line is marked.
    if (comanda.grupos.empty() && comanda.comentarios.empty()) {
        Json aviso;
        aviso["info"] = "No hay nada que imprimir para cocina";
        return aviso;
    }
    imprimir(m_impresion, "comanda", textoComanda(comanda), "la comanda");
    // Only what reached the paper counts as sent.
    return ejecutar([&] {
        Almacen::Escritura t(m_almacen);
        SQLite::Statement &q = m_almacen.sentencia("UPDATE lineas SET enviada = 1 WHERE id = ?");
        // One statement serves all the ids, with a reset before each new bind. A line deleted
        // since the first turn matches no row and is passed over.
        for (const std::int64_t linea : lineas) {
            q.bind(1, linea);
            q.exec();
            q.reset();
        }
        t.commit();
        return Json("OK");
    });
}

// An empty text is refused before anything is printed or stored.
Json Procedimientos::comentarioCocina(const Dispositivo &d, const Parametros &p)
{
    const std::string texto = p.texto("msg");
    const bool imprimirlo = p.enteroOpcional("imprimir", 0) != 0;
    if (texto.empty())
        throw ErrorServicio("El comentario para cocina está vacío");
    // Printed first: a comment that failed to print is not kept, so sending it again
    // does not show it twice.
    if (imprimirlo) {
        // documentoDe refuses here, before any ticket is written, when the device has no open
        // document. guardarComentario looks it up again, since the lock was released while
        // printing.
        const CabeceraTicket cabecera = ejecutar([&] { return cabeceraTicket(d, documentoDe(d)); });
        imprimir(m_impresion, "comentario", textoComentario(cabecera, texto), "el comentario");
    }
    return ejecutar([&] { return guardarComentario(d, texto, imprimirlo); });
}

// Takes no turn itself: the caller runs it through ejecutar. The imprimir flag stored here makes
// comandaParaImprimir repeat the comment on later order tickets of the same document.
Json Procedimientos::guardarComentario(const Dispositivo &d, const std::string &texto, bool imprimir)
{
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    SQLite::Statement &q = m_almacen.sentencia(
        "INSERT INTO comentarios(documento, texto, imprimir, creado, secuencia) VALUES(?, ?, ?, ?, ?)");
    q.bind(1, documento);
    q.bind(2, texto);
    q.bind(3, imprimir ? 1 : 0);
    q.bind(4, ahora());
    q.bind(5, m_almacen.siguienteSecuencia());
    q.exec();
    t.commit();
    return "OK";
}

} // namespace servicio
