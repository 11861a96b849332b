/*
 * Loads a JSON description of a restaurant into the tables that crearEsquema made. Everything runs
 * inside one transaction, so a missing key, a wrong type, a bad price or a repeated id throws and
 * leaves the database as it was. Sections read with at() must be present; those read with value()
 * fall back to a default. Each table has one prepared statement that is bound, executed and reset
 * per row, and rows that others refer to go in first: areas before their tables, groups before
 * their articles.
 */
#include "almacen/semilla.h"

#include "base/dinero.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>

namespace servicio {

namespace {

using nlohmann::json;

// Gives the 0 or 1 an INTEGER column holds. The default covers only an absent key: a number or a
// null in its place makes value() throw, so the seed must write true or false.
int bandera(const json &j, const char *clave, bool porDefecto)
{
    return j.value(clave, porDefecto) ? 1 : 0;
}

// Prices are whole cents: a third decimal would be rounded one way on the ticket and another
// on the invoice.
double precioEnCentimos(const json &articulo)
{
    // 2.5 is 250 cents and passes; 1.254 gives 125.4, which is 0.4 away from the nearest cent, and
    // is refused.
    const double precio = articulo.at("precio").get<double>();
    // Tests whether there is a result, not its value, so a price of 0 is accepted.
    if (!centimosExactos(precio))
        throw std::runtime_error("la semilla da a «" + articulo.value("nombre", std::string()) + "» el precio "
                                 + articulo.at("precio").dump() + ", que no es un importe en céntimos (dos decimales como mucho)");
    // The column is REAL, so the price goes in as the number read, not as cents.
    return precio;
}

} // namespace

void sembrar(SQLite::Database &db, const nlohmann::json &s)
{
    // Rolls back in its destructor unless commit() was reached, which is what undoes a half-loaded
    // seed when something below throws.
    SQLite::Transaction t(db);
    const json &cfg = s.at("configuracion");
    // The one insert here that replaces: a setting already in the table takes the new value, while
    // a repeated id in the other tables is an error.
    SQLite::Statement config(db, "INSERT OR REPLACE INTO config(clave, valor) VALUES(?, ?)");
    // The reset leaves the statement ready to be bound and executed again for the next setting.
    auto poner = [&config](const std::string &clave, const std::string &valor) {
        config.bind(1, clave);
        config.bind(2, valor);
        config.exec();
        config.reset();
    };
    // Kept as text, so the seed must give it as a string; a bare number would throw.
    poner("version", cfg.value("version", std::string("17")));
    poner("pedirUsuario", cfg.value("pedirUsuario", false) ? "1" : "0");
    // value() returns a copy; binding it to a const reference keeps that copy alive to the end of
    // the function.
    const json &mensajes = s.value("mensajesCocina", json::object());
    // Packs a list of texts into one setting, separated by '|': ["a", "b"] becomes "a|b", and an
    // empty list an empty text.
    auto unir = [](const json &lista) {
        std::string texto;
        for (const auto &m : lista) {
            if (!texto.empty())
                texto += '|';
            texto += m.get<std::string>();
        }
        return texto;
    };
    const json &facturacion = s.value("facturacion", json::object());
    poner("tipoDocPorDefecto", std::to_string(facturacion.value("tipoDocPorDefecto", 4)));
    const json series = facturacion.value("series", json::object());
    // The document type is part of the key: an entry "4": "A" is stored as serie4 = A. items()
    // only refers to its object, so `series` has to be a named value that outlives the loop.
    for (const auto &[tipo, prefijo] : series.items())
        poner("serie" + tipo, prefijo.get<std::string>());
    const json &impuesto = facturacion.value("impuesto", json::object());
    poner("impuestoNombre", impuesto.value("nombre", std::string()));
    // With no tax in the seed the rate is 0, for which cuotaIncluida gives no tax.
    poner("impuestoPorcentaje", std::to_string(impuesto.value("porcentaje", 0)));
    poner("mensajesPredefinidos", unir(mensajes.value("predefinidos", json::array())));
    poner("mensajesAccion", unir(mensajes.value("acciones", json::array())));

    SQLite::Statement usuario(db, "INSERT INTO usuarios(id, nombre, codigo) VALUES(?, ?, ?)");
    for (const auto &u : s.at("usuarios")) {
        usuario.bind(1, u.at("id").get<std::int64_t>());
        usuario.bind(2, u.at("nombre").get<std::string>());
        // The column is UNIQUE: two users with the same code make the whole seed fail.
        usuario.bind(3, u.at("codigo").get<std::string>());
        usuario.exec();
        usuario.reset();
    }
    SQLite::Statement impresora(db, "INSERT INTO impresoras(numero, nombre, tres_pasos) VALUES(?, ?, ?)");
    for (const auto &i : s.at("impresoras")) {
        impresora.bind(1, i.at("numero").get<std::int64_t>());
        impresora.bind(2, i.at("nombre").get<std::string>());
        impresora.bind(3, i.value("tresPasos", true) ? 1 : 0);
        impresora.exec();
        impresora.reset();
    }
    SQLite::Statement puesto(db, "INSERT INTO puestos_cocina(puesto, impresora) VALUES(?, ?)");
    for (const auto &p : s.at("puestosCocina")) {
        // One row per pair of station and printer, so a station with an empty list leaves no row
        // at all.
        for (const auto &i : p.at("impresoras")) {
            puesto.bind(1, p.at("puesto").get<std::string>());
            puesto.bind(2, i.get<std::int64_t>());
            puesto.exec();
            puesto.reset();
        }
    }
    SQLite::Statement pago(db, "INSERT INTO formas_pago(id, nombre, es_efectivo) VALUES(?, ?, ?)");
    for (const auto &f : s.at("formasPago")) {
        pago.bind(1, f.at("id").get<std::int64_t>());
        pago.bind(2, f.at("nombre").get<std::string>());
        pago.bind(3, f.value("esEfectivo", false) ? 1 : 0);
        pago.exec();
        pago.reset();
    }
    SQLite::Statement area(db,
                           "INSERT INTO areas(id, nombre, nombre_corto, gestion_comensales, puede_facturar,"
                           " puede_cambiar_precios, preguntar_imprimir, preguntar_facturar, num_cols_mesas, num_dec_uds,"
                           " puede_quitar_art_imp_cocina, puede_quitar_art_imp_doc_cli, puede_modificar_doc_imp_doc_cli,"
                           " por_defecto_imprimir_comanda, orden) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::Statement mesa(db, "INSERT INTO mesas(id, area, nombre, orden) VALUES(?, ?, ?, ?)");
    // Order is not read from the seed: it is the position in the list, from 0, here and for
    // tables, groups and articles.
    int ordenArea = 0;
    for (const auto &a : s.at("areas")) {
        area.bind(1, a.at("id").get<std::int64_t>());
        area.bind(2, a.at("nombre").get<std::string>());
        area.bind(3, a.value("nombreCorto", std::string()));
        // Read as an integer and stored as given, like puedeFacturar and the two preguntar
        // settings, so values other than 0 and 1 fit; the ones that go through bandera are
        // strictly yes or no.
        area.bind(4, a.value("gestionComensales", 0));
        area.bind(5, a.value("puedeFacturar", 0));
        area.bind(6, bandera(a, "puedeCambiarPrecios", true));
        area.bind(7, a.value("preguntarImprimir", 1));
        area.bind(8, a.value("preguntarFacturar", 1));
        area.bind(9, a.value("numColsMesas", 4));
        area.bind(10, a.value("numDecUds", 0));
        area.bind(11, bandera(a, "puedeQuitarArtImpCocina", true));
        area.bind(12, bandera(a, "puedeQuitarArtImpDocCli", true));
        area.bind(13, bandera(a, "puedeModificarDocImpDocCli", true));
        area.bind(14, bandera(a, "porDefectoImprimirComanda", true));
        area.bind(15, ordenArea++);
        area.exec();
        area.reset();
        // Starts again in each area, so a table's order means something only within its own.
        int ordenMesa = 0;
        for (const auto &m : a.at("mesas")) {
            mesa.bind(1, m.at("id").get<std::int64_t>());
            mesa.bind(2, a.at("id").get<std::int64_t>());
            mesa.bind(3, m.at("nombre").get<std::string>());
            mesa.bind(4, ordenMesa++);
            mesa.exec();
            mesa.reset();
        }
    }
    SQLite::Statement grupo(db, "INSERT INTO grupos(id, nombre, orden) VALUES(?, ?, ?)");
    SQLite::Statement articulo(db,
                               "INSERT INTO articulos(id, grupo, nombre, precio, impresora, plato_defecto, solo_peso,"
                               " dec_uds_ventas, compuesto, menu, orden) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    int ordenGrupo = 0;
    for (const auto &g : s.at("carta")) {
        grupo.bind(1, g.at("id").get<std::int64_t>());
        grupo.bind(2, g.at("nombre").get<std::string>());
        grupo.bind(3, ordenGrupo++);
        grupo.exec();
        grupo.reset();
        int ordenArticulo = 0;
        for (const auto &a : g.at("articulos")) {
            articulo.bind(1, a.at("id").get<std::int64_t>());
            articulo.bind(2, g.at("id").get<std::int64_t>());
            articulo.bind(3, a.at("nombre").get<std::string>());
            articulo.bind(4, precioEnCentimos(a));
            articulo.bind(5, a.value("impresora", 0));
            articulo.bind(6, a.value("platoDefecto", 0));
            articulo.bind(7, a.value("soloPeso", false) ? 1 : 0);
            articulo.bind(8, a.value("decUdsVentas", 0));
            // The definition is stored as JSON text. The bind without a value sets NULL and is
            // needed: reset() keeps earlier bindings, so an article without a compound would
            // otherwise inherit the previous one's.
            if (a.contains("compuesto") && !a.at("compuesto").is_null())
                articulo.bind(9, a.at("compuesto").dump());
            else
                articulo.bind(9);
            if (a.contains("menu") && !a.at("menu").is_null())
                articulo.bind(10, a.at("menu").dump());
            else
                articulo.bind(10);
            articulo.bind(11, ordenArticulo++);
            articulo.exec();
            articulo.reset();
        }
    }
    t.commit();
}

} // namespace servicio
