/*
 * Builds the sheet from which a set menu is chosen and reads back the choice posted on it.
 * definicionMenu reads what the menu offers, fichaMenu lays out rows by dish and columns by unit,
 * and rellenarFicha marks what a line already holds. leerMenu then compares the posted rows one by
 * one with that same sheet and turns the columns into units with their dishes. Rows are matched by
 * position, so the sheet given to leerMenu must have the rows and order of the one handed out.
 */
#include "reglas/menus.h"

#include "base/error.h"
#include "base/texto.h"

#include <algorithm>
#include <cmath>

namespace servicio {

namespace {

// Columns count from 0 and units from 1, so column 0 is "la unidad 1".
std::string unidadTexto(std::size_t columna)
{
    return "la unidad " + std::to_string(columna + 1) + " del menú";
}

// The three lists get one entry per unit from the start; the code that fills or reads a column
// indexes them without growing them.
FilaMenu filaVacia(std::int64_t idRow, std::int64_t accion, const std::string &nombre, std::int64_t unidades)
{
    FilaMenu f;
    f.idRow = idRow;
    f.accion = accion;
    f.nombre = nombre;
    f.uds.assign(std::size_t(unidades), 0.0);
    f.platoUds.assign(std::size_t(unidades), 0);
    f.compuestos.assign(std::size_t(unidades), Json::array());
    return f;
}

std::int64_t entero(const Json &fila, const char *clave, std::size_t n)
{
    return enteroDeObjeto(fila, clave, "Fila " + std::to_string(n) + " del menú: ");
}

// The columns of one posted row.
struct Columnas
{
    std::vector<double> uds;
    std::vector<std::int64_t> platoUds;
    Json compuestos = Json::array();
};

Columnas leerColumnas(const Json &fila, std::size_t n)
{
    const std::string donde = "Fila " + std::to_string(n) + " del menú: ";
    Columnas c;
    // A missing list counts as empty. Both must have the same length, because a column is later
    // read from the two with one index.
    const Json &uds = fila.contains("lstUds") ? fila.at("lstUds") : Json::array();
    const Json &platos = fila.contains("lstPlatoUds") ? fila.at("lstPlatoUds") : Json::array();
    if (!uds.is_array() || !platos.is_array() || uds.size() != platos.size())
        throw ErrorServicio(donde + "«lstUds» y «lstPlatoUds» deben ser listas del mismo largo");
    for (const Json &v : uds) {
        // Finite numbers are demanded because the values are later compared with 0 and 1 to decide
        // what was chosen.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw ErrorServicio(donde + "«lstUds» debe ser una lista de números");
        c.uds.push_back(v.get<double>());
    }
    for (const Json &p : platos) {
        if (!p.is_number_integer())
            throw ErrorServicio(donde + "«lstPlatoUds» debe ser una lista de enteros");
        c.platoUds.push_back(p.get<std::int64_t>());
    }
    // Absent and null both mean no choices. The list may be shorter than the units, and
    // platoElegido takes a missing entry as an empty choice.
    if (fila.contains("lstCompuestos") && !fila.at("lstCompuestos").is_null())
        c.compuestos = fila.at("lstCompuestos");
    if (!c.compuestos.is_array() || c.compuestos.size() > c.uds.size()
        || !std::all_of(c.compuestos.begin(), c.compuestos.end(), [](const Json &l) { return l.is_array(); }))
        throw ErrorServicio(donde + "«lstCompuestos» debe ser una lista de listas, una por unidad como mucho");
    return c;
}

// The posted row must be the one handed out: only its columns are the device's to fill.
Columnas leerFila(const Json &fila, const FilaMenu &entregada, std::size_t n)
{
    if (!fila.is_object())
        throw ErrorServicio("Fila " + std::to_string(n) + " del menú: debe ser un objeto");
    // Identity and course are compared with the sheet's own row, so a device cannot swap an
    // article or reorder rows. The name is not compared; the error shows the sheet's.
    if (entero(fila, "idRow", n) != entregada.idRow || entero(fila, "accion", n) != entregada.accion
        || entero(fila, "idArticulo", n) != entregada.idArticulo || entero(fila, "plato", n) != entregada.plato)
        throw ErrorServicio("La fila " + std::to_string(n) + " del menú no es la que se entregó ("
                            + entreComillas(entregada.nombre) + ")");
    return leerColumnas(fila, n);
}

// A compound counts as chosen when at least one of its rows carries a unit number of 1 or more; a
// 0 is a choice taken back.
bool tieneEleccion(const Json &lista)
{
    return std::any_of(lista.begin(), lista.end(), [](const Json &f) {
        // Asking for a Json default and testing its type makes a text or null in num_comp fail the
        // test instead of throwing.
        return f.is_object() && f.value("num_comp", Json(0)).is_number_integer() && f.value("num_comp", Json(0)).get<std::int64_t>() >= 1;
    });
}

PlatoElegido platoElegido(const FilaMenu &r, std::size_t i, const Columnas &c, std::size_t k)
{
    // The kind of control decides whether a row can be chosen at all; other kinds are refused even
    // though the row is a dish.
    if (r.tipoControl != kControlVarios && r.tipoControl != kControlUno && !r.esCompuesto())
        throw ErrorServicio(entreComillas(r.nombre) + " no se puede elegir en " + unidadTexto(k));
    const std::int64_t plato = c.platoUds[k];
    if ((plato < 1 || plato > 4) && plato != kPlatoBebida)
        throw ErrorServicio("El plato de " + entreComillas(r.nombre) + " en " + unidadTexto(k)
                            + " debe ser de 1 a 4, o 100 para una bebida");
    // The choice stays null for a plain dish; a compound gets its posted rows, not yet checked
    // against the compound's own sheet.
    PlatoElegido p{i, plato, Json()};
    if (r.esCompuesto()) {
        p.eleccion = k < c.compuestos.size() ? c.compuestos[k] : Json::array();
        if (!tieneEleccion(p.eleccion))
            throw ErrorServicio("El compuesto " + entreComillas(r.nombre) + " de " + unidadTexto(k) + " no tiene elección");
    }
    return p;
}

// One dish per course where the menu says so.
void comprobarUnoPorPlato(const UnidadMenu &u, const FichaMenu &ficha)
{
    for (const PlatoElegido &a : u.platos) {
        // One row with a choose-one control is enough to bar any other row of its course from the
        // unit.
        const FilaMenu &fa = ficha.filas[a.fila];
        if (fa.tipoControl != kControlUno && fa.tipoControl != kControlCompuestoUno)
            continue;
        for (const PlatoElegido &b : u.platos) {
            const FilaMenu &fb = ficha.filas[b.fila];
            // The courses compared are those of the sheet, not the ones the device set for
            // serving: two first courses clash even if one is to be served second.
            if (b.fila != a.fila && fb.plato == fa.plato)
                throw ErrorServicio("En " + unidadTexto(std::size_t(u.numero - 1)) + " se eligieron " + entreComillas(fa.nombre)
                                    + " y " + entreComillas(fb.nombre) + ", y solo se elige un plato de cada");
        }
    }
}

} // namespace

// Uses the keys "lst_uds" and "plato_uds", which desdeJson reads back; posted rows name the same
// columns "lstUds" and "lstPlatoUds" and go through leerColumnas.
Json FichaMenu::json() const
{
    Json lista = Json::array();
    for (const FilaMenu &f : filas) {
        Json j;
        j["idRow"] = f.idRow;
        j["accion"] = f.accion;
        j["nombre"] = f.nombre;
        j["idArticulo"] = f.idArticulo;
        j["plato"] = f.plato;
        j["impresora1"] = f.impresora1;
        j["impresora2"] = f.impresora2;
        j["tipoControl"] = f.tipoControl;
        j["lst_uds"] = f.uds;
        j["plato_uds"] = f.platoUds;
        j["noImprimirComanda"] = f.noImprimirComanda;
        j["lstCompuestos"] = f.compuestos;
        lista.push_back(std::move(j));
    }
    return lista;
}

// The inverse of json(): the fields read here must be those written there. A missing key or a
// wrong type throws a Json exception, which is left to the caller.
FichaMenu FichaMenu::desdeJson(const Json &j)
{
    FichaMenu ficha;
    for (const Json &r : j) {
        FilaMenu f;
        f.idRow = r.at("idRow").get<std::int64_t>();
        f.accion = r.at("accion").get<std::int64_t>();
        f.nombre = r.at("nombre").get<std::string>();
        f.idArticulo = r.at("idArticulo").get<std::int64_t>();
        f.plato = r.at("plato").get<std::int64_t>();
        f.impresora1 = r.at("impresora1").get<std::int64_t>();
        f.impresora2 = r.at("impresora2").get<std::int64_t>();
        f.tipoControl = r.at("tipoControl").get<std::int64_t>();
        f.uds = r.at("lst_uds").get<std::vector<double>>();
        f.platoUds = r.at("plato_uds").get<std::vector<std::int64_t>>();
        f.noImprimirComanda = r.at("noImprimirComanda").get<bool>();
        f.compuestos = r.at("lstCompuestos").get<std::vector<Json>>();
        ficha.filas.push_back(std::move(f));
    }
    return ficha;
}

std::size_t FichaMenu::unidades() const
{
    // The first row speaks for all, as fichaMenu gives each row the same number of columns.
    return filas.empty() ? 0 : filas.front().uds.size();
}

DefinicionMenu definicionMenu(const Articulo &a)
{
    if (!a.menu)
        throw ErrorServicio(entreComillas(a.nombre) + " no es un menú");
    // Parse errors, missing keys and wrong types all end as one readable error. The ErrorServicio
    // thrown inside is not a Json exception and passes through unchanged.
    try {
        const Json def = Json::parse(*a.menu);
        DefinicionMenu m;
        // A definition that does not say how to choose gets one dish per course.
        m.tipoControl = def.value("tipoControl", kControlUno);
        if (m.tipoControl != kControlVarios && m.tipoControl != kControlUno)
            throw ErrorServicio("El menú " + entreComillas(a.nombre) + " tiene una forma de elegir desconocida");
        for (const Json &plato : def.at("platos"))
            for (const Json &articulo : plato.at("articulos"))
                m.platos.emplace_back(plato.at("plato").get<std::int64_t>(), articulo.get<std::int64_t>());
        return m;
    } catch (const Json::exception &e) {
        throw ErrorServicio("El menú " + entreComillas(a.nombre) + " no se puede leer: " + e.what());
    }
}

FichaMenu fichaMenu(const std::vector<PlatoDeMenu> &platos, std::int64_t tipoControl, std::int64_t unidades,
                    bool conBorrado)
{
    FichaMenu ficha;
    std::int64_t idRow = 0;
    // The row for deleting takes idRow 1 and pushes the header to 2 and the dishes to 3 onwards.
    // The same `conBorrado` must therefore be used when the posted rows are checked, or none would
    // match.
    if (conBorrado)
        ficha.filas.push_back(filaVacia(++idRow, kAccionBorrar, "Borrar", unidades));
    FilaMenu cabecera = filaVacia(++idRow, kAccionCabecera, "", unidades);
    // The header's columns hold the unit numbers: 1, 2, 3 for three units.
    for (std::size_t i = 0; i < cabecera.uds.size(); ++i)
        cabecera.uds[i] = double(i + 1);
    ficha.filas.push_back(std::move(cabecera));
    for (const PlatoDeMenu &p : platos) {
        FilaMenu f = filaVacia(++idRow, kAccionComponente, p.nombre, unidades);
        f.idArticulo = p.articulo;
        f.plato = p.plato;
        f.impresora1 = p.impresora;
        // A compound keeps the menu's way of choosing but gets the control that also asks for its
        // own components.
        f.tipoControl = !p.compuesto ? tipoControl
                                     : (tipoControl == kControlVarios ? kControlCompuestoVarios : kControlCompuestoUno);
        // Drinks come from the bar, not from the kitchen.
        f.noImprimirComanda = p.plato == kPlatoBebida;
        ficha.filas.push_back(std::move(f));
    }
    return ficha;
}

void rellenarFicha(FichaMenu &ficha, const std::vector<PlatoServido> &servidos)
{
    for (const PlatoServido &s : servidos) {
        // A unit of 0 wraps round to a huge column here, which is harmless because the next test
        // rejects units below 1 before the column is used.
        const auto k = std::size_t(s.unidad - 1);
        if (s.unidad < 1 || k >= ficha.unidades())
            continue;
        // Looking for a cell still at 0 spreads repeated dishes: when an article has two rows and
        // was served twice in a unit, the first serving fills the first row and the second the
        // other. A serving without a free row is skipped.
        const auto fila = std::find_if(ficha.filas.begin(), ficha.filas.end(), [&](const FilaMenu &f) {
            return f.esPlato() && f.idArticulo == s.articulo && f.uds[k] == 0;
        });
        if (fila == ficha.filas.end())
            continue;
        fila->uds[k] = 1.0;
        // The course as served replaces the empty one, and may differ from the course of the row.
        fila->platoUds[k] = s.plato;
        if (fila->esCompuesto())
            fila->compuestos[k] = s.eleccion;
    }
}

std::vector<UnidadMenu> leerMenu(const Json &filas, const FichaMenu &ficha)
{
    if (!filas.is_array())
        throw ErrorServicio("El menú enviado debe ser una lista de filas");
    // Checked before the loop, which pairs posted rows and sheet rows by index.
    if (filas.size() != ficha.filas.size())
        throw ErrorServicio("El menú enviado tiene " + std::to_string(filas.size()) + " filas y su ficha "
                            + std::to_string(ficha.filas.size()));
    std::vector<Columnas> columnas;
    for (std::size_t i = 0; i < filas.size(); ++i) {
        columnas.push_back(leerFila(filas[i], ficha.filas[i], i + 1));
        // Equal lengths let the loop over units read the same column in every row.
        if (columnas.back().uds.size() != columnas.front().uds.size())
            throw ErrorServicio("Todas las filas del menú deben tener las mismas unidades");
    }
    const std::size_t unidades = columnas.empty() ? 0 : columnas.front().uds.size();
    // A device may add units up to kUnidadesMaximas but not send fewer than the sheet had: units
    // are removed by marking them in the row for deleting.
    if (unidades < ficha.unidades() || unidades > std::size_t(kUnidadesMaximas))
        throw ErrorServicio("El menú enviado tiene " + std::to_string(unidades) + " unidades: deben ser de "
                            + std::to_string(std::max<std::size_t>(ficha.unidades(), 1)) + " a "
                            + std::to_string(kUnidadesMaximas));
    std::vector<UnidadMenu> lista;
    for (std::size_t k = 0; k < unidades; ++k) {
        // The number comes from the column and is not closed up after deletions: of three units
        // with the second marked, 1 and 3 remain.
        UnidadMenu u{std::int64_t(k + 1), false, {}};
        for (std::size_t i = 0; i < ficha.filas.size(); ++i) {
            const FilaMenu &r = ficha.filas[i];
            // A mark for deletion must be exactly 1, while any value above 0 chooses a dish, and
            // it then counts once.
            if (r.accion == kAccionBorrar)
                u.borrar = u.borrar || columnas[i].uds[k] == 1;
            else if (r.esPlato() && columnas[i].uds[k] > 0)
                u.platos.push_back(platoElegido(r, i, columnas[i], k));
        }
        // A unit to be deleted leaves before the next two checks, so it may be empty or hold two
        // dishes of one course.
        if (u.borrar)
            continue;
        if (u.platos.empty())
            throw ErrorServicio("En " + unidadTexto(k) + " no se eligió ningún plato");
        comprobarUnoPorPlato(u, ficha);
        lista.push_back(std::move(u));
    }
    // A menu must keep at least one unit; dropping the whole line is not done through this choice.
    if (lista.empty())
        throw ErrorServicio("Todas las unidades del menú están marcadas para borrar");
    return lista;
}

} // namespace servicio
