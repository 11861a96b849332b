/*
 * Builds the sheet of a compound article, reads the choice made on it and turns each chosen unit
 * into rows to store and parts of a line. The article's seeded JSON becomes a definition, from
 * which fichaNueva makes the sheet of a new line and fichaDeLinea that of an ordered one.
 * leerEleccion resolves each posted row to an index into the sheet's `filas`, and the units carry
 * those indexes from then on. So unirUnidades, filasGuardadas and partesDeUnidad must get the
 * sheet the choice was read against, with its rows in the same order.
 */
#include "reglas/compuestos.h"

#include "base/error.h"
#include "base/texto.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace servicio {

namespace {

// A heavier unit is a typing slip.
constexpr double kPesoMaximo = 1000;
constexpr std::size_t kFilasMaximas = 10000;

// The row has no column yet: the caller sets one, or completarTabla gives it a single 0.
FilaFicha filaFija(const char *nombre, std::int64_t accion, std::int64_t control)
{
    FilaFicha f;
    f.nombre = nombre;
    f.accion = accion;
    f.control = control;
    return f;
}

// Only `nombre` is required; the other keys have defaults. A value of the wrong type throws a Json
// exception, which definicionCompuesto turns into an ErrorServicio.
FilaFicha filaDeDefinicion(const Json &c, const std::string &compuesto)
{
    FilaFicha f;
    f.nombre = c.at("nombre").get<std::string>();
    f.accion = c.value("accion", std::int64_t{0});
    f.control = c.value("control", std::int64_t{0});
    f.grupo = c.value("grupo", std::int64_t{0});
    f.idArticulo = c.value("idArticulo", std::int64_t{0});
    f.idSeccion = c.value("idSeccion", std::int64_t{0});
    f.fijo = c.value("fijo", false);
    f.valores = {c.value("valor", 0.0)};
    // Header and delete rows are refused because fichaNueva and fichaDeLinea insert their own.
    if (f.accion != kAccionComponente && f.accion != kAccionPropia && f.accion != kAccionPlato && f.accion != kAccionPeso)
        throw ErrorServicio("La ficha de " + entreComillas(compuesto) + " tiene una fila de acción " + std::to_string(f.accion)
                            + ", que el servicio pone por sí mismo o no conoce");
    // A posted choice names a component only by its article or its section.
    if (f.accion == kAccionComponente && f.idArticulo <= 0 && f.idSeccion <= 0)
        throw ErrorServicio("La ficha de " + entreComillas(compuesto) + " tiene el componente " + entreComillas(f.nombre)
                            + " sin artículo ni sección");
    return f;
}

// Keeps the rows of those actions, each with one column holding `valor` unless given.
FichaCompuesto conFilas(const FichaCompuesto &def, std::initializer_list<std::int64_t> acciones)
{
    // The rows kept stay in the definition's order, which is also the order of the stored rows and
    // of the parts.
    FichaCompuesto f{def.modo, def.nombre, {}};
    for (const FilaFicha &fila : def.filas)
        if (std::find(acciones.begin(), acciones.end(), fila.accion) != acciones.end())
            f.filas.push_back(fila);
    return f;
}

// Course and weight rows the table needs to keep them per unit, where the definition lacks them.
void completarTabla(FichaCompuesto &f, const Articulo &a, bool conPlato)
{
    // Missing rows go at the end, so the indexes of the others do not move.
    if (conPlato && !f.filaDeAccion(kAccionPlato))
        f.filas.push_back(filaFija("Plato", kAccionPlato, 4));
    // Without this row aplicar would refuse a weight posted for an article sold by weight.
    if (a.soloPeso && !f.filaDeAccion(kAccionPeso))
        f.filas.push_back(filaFija("Peso", kAccionPeso, 5));
    for (FilaFicha &fila : f.filas)
        if (fila.valores.empty())
            fila.valores = {0.0};
}

// One posted row. `numero` is the unit it belongs to, counted from 1, and `origen` is an article
// or a section depending on `id`.
struct FilaEleccion
{
    std::string id;
    std::int64_t accion = 0;
    std::int64_t numero = 0;
    std::int64_t origen = 0;
    double valor = 0;
};

// Being noreturn lets indiceDeAccion end in this call without returning a value. `n` is already
// counted from 1.
[[noreturn]] void fallarFila(std::size_t n, const std::string &porQue)
{
    throw ErrorServicio("Fila " + std::to_string(n) + " de la elección: " + porQue);
}

std::int64_t enteroDeFila(const Json &fila, const char *clave, std::size_t n)
{
    return enteroDeObjeto(fila, clave, "Fila " + std::to_string(n) + " de la elección: ");
}

FilaEleccion leerFila(const Json &fila, std::size_t n)
{
    if (!fila.is_object())
        fallarFila(n, "debe ser un objeto");
    FilaEleccion e;
    // `nombre` is checked for its type but not kept: components are matched by article or section,
    // not by name.
    for (const char *clave : {"id", "nombre"}) {
        const auto it = fila.find(clave);
        if (it != fila.end() && !it->is_null() && !it->is_string())
            fallarFila(n, entreComillas(clave) + " debe ser un texto");
    }
    e.id = fila.value("id", std::string());
    e.accion = enteroDeFila(fila, "accion_comp", n);
    e.numero = enteroDeFila(fila, "num_comp", n);
    e.origen = enteroDeFila(fila, "id_origen", n);
    const auto valor = fila.find("value");
    // A missing or null value leaves 0, which elegir takes as not chosen.
    if (valor != fila.end() && !valor->is_null()) {
        if (!valor->is_number() || !std::isfinite(valor->get<double>()))
            fallarFila(n, "«value» debe ser un número");
        e.valor = valor->get<double>();
    }
    return e;
}

// Returns the first match in sheet order. A row with both an article and a section answers only to
// its article: with article 12 and section 3, "articulo" 12 finds it and "seccion" 3 does not.
// origenDe names rows by the same precedence, so a stored choice finds its row again.
std::optional<std::size_t> componenteDe(const FichaCompuesto &f, const FilaEleccion &e)
{
    for (std::size_t i = 0; i < f.filas.size(); ++i) {
        const FilaFicha &r = f.filas[i];
        if (r.accion != kAccionComponente)
            continue;
        if ((e.id == "articulo" && e.origen > 0 && r.idArticulo == e.origen)
            || (e.id == "seccion" && e.origen > 0 && r.idArticulo <= 0 && r.idSeccion == e.origen)
            // The buttons page names every fixed component by its article, even one that has none.
            || (e.id == "articulo" && e.origen == 0 && r.fijo && r.idArticulo <= 0))
            return i;
    }
    return std::nullopt;
}

std::size_t indiceDeAccion(const FichaCompuesto &f, std::int64_t accion, std::size_t n)
{
    for (std::size_t i = 0; i < f.filas.size(); ++i)
        if (f.filas[i].accion == accion)
            return i;
    fallarFila(n, entreComillas(f.nombre) + " no tiene fila de acción " + std::to_string(accion));
}

// Truncating and comparing back rejects fractions: 2.5 becomes 2, which differs, so it fails. 0 is
// accepted and is not the same as posting no course, since platoDeUnidad keeps a 0 but looks
// further when `plato` is negative. The drinks course is accepted only with `enMenu`.
std::int64_t leerPlato(double valor, bool enMenu, std::size_t n)
{
    const auto plato = std::int64_t(valor);
    if (double(plato) != valor || ((plato < 0 || plato > 4) && !(enMenu && plato == kPlatoBebida)))
        fallarFila(n, "el plato " + (double(plato) == valor ? std::to_string(plato) : decimalTexto(valor, 2))
                          + " no existe (1 a 4)");
    return plato;
}

// The first positive value for a row wins and later ones are ignored, so each row appears at most
// once in `elegidas`. comprobarExclusiones relies on that.
void elegir(UnidadElegida &u, std::size_t fila, double valor)
{
    if (valor <= 0)
        return;
    const auto ya = std::find_if(u.elegidas.begin(), u.elegidas.end(), [fila](const auto &e) { return e.first == fila; });
    if (ya == u.elegidas.end())
        u.elegidas.emplace_back(fila, valor);
}

// Folds one posted row into its unit. When rows repeat, the last course and the last weight win,
// while a component keeps its first value.
void aplicar(UnidadElegida &u, const FilaEleccion &e, const FichaCompuesto &f, bool enMenu, bool conBorrado, std::size_t n)
{
    switch (e.accion) {
    case kAccionCabecera:
        return; // it only numbers the column
    case kAccionBorrar:
        if (!conBorrado)
            fallarFila(n, "solo se borran unidades de una línea ya pedida");
        if (e.valor != 0 && e.valor != 1)
            fallarFila(n, "la marca de borrado debe ser 0 o 1");
        // Once marked, a unit stays marked even if a later row says 0.
        u.borrar = u.borrar || e.valor == 1;
        return;
    case kAccionPlato:
        u.plato = leerPlato(e.valor, enMenu, n);
        return;
    case kAccionPeso:
        // Called only for its failure when the sheet has no weight row; the index is not needed.
        indiceDeAccion(f, kAccionPeso, n);
        if (e.valor < 0 || e.valor > kPesoMaximo)
            fallarFila(n, "el peso debe estar entre 0 y 1000");
        u.peso = e.valor;
        return;
    case kAccionPropia:
        elegir(u, indiceDeAccion(f, kAccionPropia, n), e.valor);
        return;
    case kAccionComponente: {
        const auto i = componenteDe(f, e);
        if (!i)
            fallarFila(n, entreComillas(e.id) + " " + std::to_string(e.origen) + " no es ningún componente de " + entreComillas(f.nombre));
        // Fixed components are part of every unit whatever is posted for them.
        if (!f.filas[*i].fijo)
            elegir(u, *i, e.valor);
        return;
    }
    default:
        fallarFila(n, "acción " + std::to_string(e.accion) + " desconocida");
    }
}

bool esRadio(const FilaFicha &f)
{
    return f.control == 2 || f.control == 3;
}

// Radio rows of one group exclude each other within a unit.
void comprobarExclusiones(const UnidadElegida &u, const FichaCompuesto &f)
{
    // Holds the first chosen radio row of each group, so a failed emplace means a second,
    // different row. Radio rows defined without a `grupo` all fall in group 0 and exclude each
    // other too.
    std::map<std::int64_t, std::size_t> porGrupo;
    for (const auto &[fila, valor] : u.elegidas) {
        const FilaFicha &r = f.filas[fila];
        if (!esRadio(r))
            continue;
        const auto [otra, nueva] = porGrupo.emplace(r.grupo, fila);
        if (!nueva)
            throw ErrorServicio("En la unidad " + std::to_string(u.numero) + " de " + entreComillas(f.nombre) + " se eligieron "
                                + entreComillas(f.filas[otra->second].nombre) + " y " + entreComillas(r.nombre) + ", que se excluyen");
    }
}

std::pair<std::string, std::int64_t> origenDe(const FilaFicha &f)
{
    if (f.idArticulo > 0)
        return {"articulo", f.idArticulo};
    if (f.idSeccion > 0)
        return {"seccion", f.idSeccion};
    return {"", 0};
}

// Writes the keys leerFila reads, so that fichaDeLinea can pass a stored choice back through
// leerEleccion.
Json filaGuardada(const std::string &id, std::int64_t accion, std::int64_t numero, std::int64_t origen, double valor)
{
    Json j;
    j["id"] = id;
    j["accion_comp"] = accion;
    j["num_comp"] = numero;
    j["id_origen"] = origen;
    j["value"] = valor;
    j["nombre"] = "";
    return j;
}

// The delete row matches none of the cases and gets 0, so it starts unmarked in every unit.
double valorEnUnidad(const FilaFicha &fila, std::size_t i, const UnidadElegida &u)
{
    if (fila.accion == kAccionCabecera)
        return double(u.numero);
    // A unit without a course holds -1, shown as 0.
    if (fila.accion == kAccionPlato)
        return double(std::max<std::int64_t>(u.plato, 0));
    if (fila.accion == kAccionPeso)
        return u.peso;
    if (fila.fijo)
        return fila.valor(0);
    for (const auto &[elegida, valor] : u.elegidas)
        if (elegida == i)
            return valor;
    return 0;
}

} // namespace

// Columns past the last repeat it: with values 1 and 2, column 5 gives 2. This lets the single
// column of a new sheet serve any number of units.
double FilaFicha::valor(std::size_t columna) const
{
    if (valores.empty())
        return 0;
    return valores[std::min(columna, valores.size() - 1)];
}

// `row_number` counts from 1 and is written for the reader of the sheet; desdeJson takes the order
// from the array.
Json FichaCompuesto::json() const
{
    Json j;
    j["Modo"] = modo;
    j["NombreCompuesto"] = nombre;
    Json componentes = Json::array();
    for (std::size_t i = 0; i < filas.size(); ++i) {
        const FilaFicha &f = filas[i];
        Json c;
        c["control"] = f.control;
        c["accion"] = f.accion;
        c["nombre"] = f.nombre;
        c["lst_uds"] = f.valores;
        c["grupo"] = f.grupo;
        c["id_articulo"] = f.idArticulo;
        c["id_seccion"] = f.idSeccion;
        c["fijo"] = f.fijo;
        c["row_number"] = i + 1;
        componentes.push_back(std::move(c));
    }
    j["Componentes"] = std::move(componentes);
    return j;
}

// Reads back what json writes. Every key is required, and a missing one leaves here as a Json
// exception, not as an ErrorServicio.
FichaCompuesto FichaCompuesto::desdeJson(const Json &j)
{
    FichaCompuesto f{j.at("Modo").get<std::string>(), j.at("NombreCompuesto").get<std::string>(), {}};
    for (const Json &c : j.at("Componentes")) {
        FilaFicha r;
        r.control = c.at("control").get<std::int64_t>();
        r.accion = c.at("accion").get<std::int64_t>();
        r.nombre = c.at("nombre").get<std::string>();
        r.valores = c.at("lst_uds").get<std::vector<double>>();
        r.grupo = c.at("grupo").get<std::int64_t>();
        r.idArticulo = c.at("id_articulo").get<std::int64_t>();
        r.idSeccion = c.at("id_seccion").get<std::int64_t>();
        r.fijo = c.at("fijo").get<bool>();
        f.filas.push_back(std::move(r));
    }
    return f;
}

// Gives the first row of that action, or null. The pointer goes into `filas`, so adding or
// removing rows can leave it dangling.
const FilaFicha *FichaCompuesto::filaDeAccion(std::int64_t accion) const
{
    const auto it = std::find_if(filas.begin(), filas.end(), [accion](const FilaFicha &f) { return f.accion == accion; });
    return it == filas.end() ? nullptr : &*it;
}

FichaCompuesto definicionCompuesto(const Articulo &a)
{
    if (!a.compuesto)
        throw ErrorServicio(entreComillas(a.nombre) + " no es un artículo compuesto");
    try {
        const Json def = Json::parse(*a.compuesto);
        FichaCompuesto f{def.at("modo").get<std::string>(), a.nombre, {}};
        if (f.modo != kModoBotones && f.modo != kModoTabla && f.modo != kModoSinFicha)
            throw ErrorServicio("La ficha de " + entreComillas(a.nombre) + " tiene un modo desconocido: " + f.modo);
        // A definition without `componentes` is valid and gives a sheet with no rows.
        for (const Json &c : def.value("componentes", Json::array()))
            f.filas.push_back(filaDeDefinicion(c, a.nombre));
        return f;
    } catch (const Json::exception &e) {
        throw ErrorServicio("La ficha de " + entreComillas(a.nombre) + " no se puede leer: " + e.what());
    }
}

// False for an article that is not a compound. The definition is parsed to find the mode, so an
// unreadable one throws here too.
bool sinFicha(const Articulo &a)
{
    return a.compuesto && definicionCompuesto(a).modo == kModoSinFicha;
}

// `plato` fills the course row only where the definition has one, because completarTabla is told
// not to add it. A `plato` of 0 or less leaves the definition's own value.
FichaCompuesto fichaNueva(const Articulo &a, std::int64_t plato)
{
    const FichaCompuesto def = definicionCompuesto(a);
    if (def.modo == kModoSinFicha)
        return {def.modo, def.nombre, {}};
    // The buttons page makes a button of every row that is not fixed: there, only components.
    if (def.modo == kModoBotones)
        return conFilas(def, {kAccionComponente});
    FichaCompuesto f = conFilas(def, {kAccionComponente, kAccionPropia, kAccionPlato, kAccionPeso});
    FilaFicha cabecera = filaFija("", kAccionCabecera, 0);
    cabecera.valores = {1.0};
    // The header goes in front and moves every other row down by one, so a choice must be read
    // against this sheet and not against the definition.
    f.filas.insert(f.filas.begin(), std::move(cabecera));
    completarTabla(f, a, false);
    for (FilaFicha &fila : f.filas)
        if (fila.accion == kAccionPlato && plato > 0)
            fila.valores = {double(plato)};
    return f;
}

// Gives every row one column per unit. With 3 units and a stored choice for units 1 and 3, column
// 2 holds its number, the values of the fixed rows and 0 elsewhere. Stored units above `unidades`
// are left out.
FichaCompuesto fichaDeLinea(const Articulo &a, const Json &guardada, std::int64_t unidades)
{
    const FichaCompuesto def = definicionCompuesto(a);
    FichaCompuesto f = conFilas(def, {kAccionComponente, kAccionPropia, kAccionPlato, kAccionPeso});
    f.filas.insert(f.filas.begin(), {filaFija("Borrar", kAccionBorrar, 1), filaFija("", kAccionCabecera, 0)});
    completarTabla(f, a, true);
    // Read as if in a menu, so that a stored drinks course is accepted; a delete mark has no place
    // in a stored choice and is refused.
    std::vector<UnidadElegida> elegidas = leerEleccion(guardada, f, true, false);
    // Columns are gathered apart because valorEnUnidad still reads a fixed row's value from the
    // sheet while they are built.
    std::vector<std::vector<double>> columnas(f.filas.size());
    for (std::int64_t n = 1; n <= unidades; ++n) {
        const auto u = std::find_if(elegidas.begin(), elegidas.end(), [n](const UnidadElegida &e) { return e.numero == n; });
        const UnidadElegida vacia{n, false, -1, 0, {}};
        for (std::size_t i = 0; i < f.filas.size(); ++i)
            columnas[i].push_back(valorEnUnidad(f.filas[i], i, u == elegidas.end() ? vacia : *u));
    }
    for (std::size_t i = 0; i < f.filas.size(); ++i)
        f.filas[i].valores = std::move(columnas[i]);
    return f;
}

// Groups the posted rows by unit, whatever order they come in, and returns the units by ascending
// number.
std::vector<UnidadElegida> leerEleccion(const Json &filas, const FichaCompuesto &ficha, bool enMenu, bool conBorrado)
{
    if (!filas.is_array())
        throw ErrorServicio("La elección de " + entreComillas(ficha.nombre) + " debe ser una lista de filas");
    if (filas.size() > kFilasMaximas)
        throw ErrorServicio("La elección de " + entreComillas(ficha.nombre) + " tiene demasiadas filas");
    std::map<std::int64_t, UnidadElegida> unidades;
    std::size_t n = 0;
    for (const Json &fila : filas) {
        const FilaEleccion e = leerFila(fila, ++n);
        // Rows numbered 0 belong to no unit and are skipped, whatever their action.
        if (e.numero == 0)
            continue;
        if (e.numero < 0 || e.numero > kUnidadesMaximas)
            fallarFila(n, "la unidad " + std::to_string(e.numero) + " está fuera de rango (1 a "
                              + std::to_string(kUnidadesMaximas) + ")");
        // The unit exists from its first row on, so one with nothing but a header row is still
        // returned, with nothing chosen.
        UnidadElegida &u = unidades[e.numero];
        u.numero = e.numero;
        aplicar(u, e, ficha, enMenu, conBorrado, n);
    }
    std::vector<UnidadElegida> lista;
    for (auto &[numero, u] : unidades) {
        // Sorts by row index, so that stored rows follow the sheet and not the order of posting.
        std::sort(u.elegidas.begin(), u.elegidas.end());
        comprobarExclusiones(u, ficha);
        lista.push_back(std::move(u));
    }
    return lista;
}

// Merges all units into one numbered 1: the first value of each component, the last course given
// and the largest weight. Courses 1 and 2 with weights 0.3 and 0.5 give course 2 and weight 0.5.
// Delete marks are not carried over, and an empty list gives an empty unit.
UnidadElegida unirUnidades(const std::vector<UnidadElegida> &unidades, const FichaCompuesto &ficha)
{
    UnidadElegida una{1, false, -1, 0, {}};
    for (const UnidadElegida &u : unidades) {
        for (const auto &[fila, valor] : u.elegidas)
            elegir(una, fila, valor);
        if (u.plato >= 0)
            una.plato = u.plato;
        una.peso = std::max(una.peso, u.peso);
    }
    std::sort(una.elegidas.begin(), una.elegidas.end());
    // Checked again because units that are valid apart may hold different radio rows of one group.
    comprobarExclusiones(una, ficha);
    return una;
}

// The unit's own course comes first, then its column in the sheet, then `base`. A course row
// holding 0 still counts, so `base` is used only when the sheet has no such row. `numero` must be
// 1 or more, as it gives the column.
std::int64_t platoDeUnidad(const UnidadElegida &u, const FichaCompuesto &ficha, std::int64_t base)
{
    if (u.plato >= 0)
        return u.plato;
    if (const FilaFicha *plato = ficha.filaDeAccion(kAccionPlato))
        return std::int64_t(plato->valor(std::size_t(u.numero - 1)));
    return base;
}

// Writes the rows under `numero`, which may differ from the unit's own number. Fixed components
// are left out, as leerEleccion never puts them among the chosen ones, and valorEnUnidad takes
// them from the definition again.
Json filasGuardadas(const UnidadElegida &u, const FichaCompuesto &ficha, std::int64_t numero, std::int64_t plato)
{
    Json filas = Json::array();
    for (const auto &[fila, valor] : u.elegidas) {
        const FilaFicha &r = ficha.filas[fila];
        const auto [id, origen] = origenDe(r);
        filas.push_back(filaGuardada(id, r.accion, numero, origen, valor));
    }
    // A course of 0 is not stored, so it reads back as none given.
    if (plato > 0)
        filas.push_back(filaGuardada("", kAccionPlato, numero, 0, double(plato)));
    if (u.peso > 0)
        filas.push_back(filaGuardada("", kAccionPeso, numero, 0, u.peso));
    return filas;
}

// Every course outside 1 to 4 becomes 0 in the part.
std::int64_t platoCocina(std::int64_t plato)
{
    return plato >= 1 && plato <= 4 ? plato : 0;
}

// One part per chosen row and per fixed component with a positive value in the unit's column, in
// sheet order. A fixed row of value 1 and one chosen component give two parts.
std::vector<Parte> partesDeUnidad(const UnidadElegida &u, const FichaCompuesto &ficha, const Articulo &a,
                                  std::int64_t plato)
{
    std::vector<Parte> partes;
    const auto columna = std::size_t(u.numero - 1);
    for (std::size_t i = 0; i < ficha.filas.size(); ++i) {
        const FilaFicha &f = ficha.filas[i];
        const bool elegida = std::any_of(u.elegidas.begin(), u.elegidas.end(), [i](const auto &e) { return e.first == i; });
        const bool fija = f.fijo && f.accion == kAccionComponente && f.valor(columna) > 0;
        // A row without an article of its own, such as one naming a section, goes under the
        // compound's id. The printer is the compound's for every part.
        if (elegida || fija)
            partes.push_back({f.nombre, f.idArticulo > 0 ? f.idArticulo : a.id, platoCocina(plato), 0, a.impresora, kLineaSimple, {}, {}});
    }
    // With nothing chosen or fixed, the article itself is the only part, which also guarantees
    // that front below has an element.
    if (partes.empty())
        partes.push_back({a.nombre, a.id, platoCocina(plato), 0, a.impresora, kLineaSimple, {}, {}});
    // The weight belongs to the whole unit, so only the first part carries it; on each part it
    // would count several times.
    partes.front().peso = u.peso;
    return partes;
}

} // namespace servicio
