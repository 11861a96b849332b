/*
 * Looks up one article of the card by its id and returns its row as an Articulo; an id that is not
 * there throws ErrorServicio instead of giving an empty article.
 */
#include "articulos.h"

#include "procedimientos.h"

#include <SQLiteCpp/Statement.h>

namespace servicio {

namespace {

// Keeps NULL apart from an empty text: sembrar stores NULL for an article without a compound or
// menu.
std::optional<std::string> textoOpcional(const SQLite::Column &c)
{
    return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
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
    // Column numbers follow the order of the SELECT list.
    a.nombre = q.getColumn(0).getString();
    a.precio = q.getColumn(1).getDouble();
    a.impresora = q.getColumn(2).getInt64();
    a.platoDefecto = q.getColumn(3).getInt64();
    a.soloPeso = q.getColumn(4).getInt() != 0;
    a.decimales = q.getColumn(5).getInt64();
    a.compuesto = textoOpcional(q.getColumn(6));
    a.menu = textoOpcional(q.getColumn(7));
    return a;
}

} // namespace servicio
