// Set menus: the sheet a device asks for and the menu it posts back.
#include "procedimientos/procedimientos.h"

#include "peticion/cuerpo_post.h"
#include "procedimientos/lecturas.h"
#include "reglas/menus.h"

#include <SQLiteCpp/Statement.h>

namespace servicio {

namespace {

// Builds the sheet a device needs to order or change a set menu, and turns the units it posts back
// into stored lines. fichaDeMenu stores the sheet before returning it, and guardarMenu reads the
// post against that stored copy, so a sheet must be asked for before a menu is saved. The chosen
// dishes become parts grouped by unit, and guardarEleccion writes them under the menu's own line.
constexpr const char *kFichaMenu = "menú";

std::vector<PlatoDeMenu> platosDeMenu(Almacen &almacen, const DefinicionMenu &def)
{
    std::vector<PlatoDeMenu> platos;
    for (const auto &[plato, id] : def.platos) {
        const Articulo a = leerArticulo(almacen, id);
        if (a.menu)
            throw ErrorServicio("«" + a.nombre + "» es un menú y no puede ser un plato de otro");
        // The last value marks a dish that needs a choice of components; a compound without a
        // sheet counts as a plain dish.
        platos.push_back({a.id, a.nombre, plato, a.impresora, a.compuesto && !sinFicha(a)});
    }
    return platos;
}

// Turns saved parts back into choices so that a changed menu opens with what was ordered. An empty
// choice becomes an empty JSON list, which parses where empty text would not.
std::vector<PlatoServido> platosServidos(Almacen &almacen, std::int64_t linea)
{
    std::vector<PlatoServido> servidos;
    for (const ParteGuardada &p : partesGuardadas(almacen, linea))
        // A dish with no course for the kitchen is a drink.
        servidos.push_back({p.unidad, p.articulo, p.plato > 0 ? p.plato : kPlatoBebida,
                            Json::parse(p.eleccion.empty() ? "[]" : p.eleccion)});
    return servidos;
}

} // namespace

Json Procedimientos::fichaDeMenu(const Dispositivo &d, const Parametros &p)
{
    const std::string accion = p.texto("accion");
    const std::int64_t id = p.entero("id_articulo");
    const std::int64_t documento = documentoDe(d);
    FichaMenu ficha;
    // The id means an article of the card for NUEVO, but a line of the document for MODIFICAR.
    if (accion == "NUEVO") {
        // One diner's menu to start with: "+1" adds the others that want it.
        const DefinicionMenu def = definicionMenu(leerArticulo(m_almacen, id));
        ficha = fichaMenu(platosDeMenu(m_almacen, def), def.tipoControl, 1, false);
    } else if (accion == "MODIFICAR") {
        const LineaCabecera linea = cabeceraDe(documento, id, kLineaMenu);
        const DefinicionMenu def = definicionMenu(leerArticulo(m_almacen, linea.articulo));
        ficha = fichaMenu(platosDeMenu(m_almacen, def), def.tipoControl, linea.uds, true);
        rellenarFicha(ficha, platosServidos(m_almacen, id));
    } else {
        throw ErrorServicio("Acción desconocida para una ficha de menú: " + accion);
    }
    const Json hoja = ficha.json();
    entregarFicha(d, kFichaMenu, accion, id, 0, hoja);
    return hoja;
}

Json Procedimientos::guardarMenu(const Dispositivo &d, const CuerpoPost &c)
{
    const std::int64_t documento = documentoDe(d);
    const FichaEntregada entregada = fichaEntregada(d, kFichaMenu);
    if (entregada.accion != c.accion || entregada.id != c.idArticulo)
        throw ErrorServicio("La ficha de menú que tiene este dispositivo es para " + entregada.accion + " "
                            + std::to_string(entregada.id) + ", no para " + c.accion + " " + std::to_string(c.idArticulo));
    const FichaMenu ficha = FichaMenu::desdeJson(entregada.hoja);
    const Destino destino = destinoDe(documento, entregada, kLineaMenu);
    const Articulo &menu = destino.articulo;
    const std::vector<UnidadMenu> unidades = leerMenu(leerDocumento(c.json, "El menú enviado"), ficha);

    std::vector<UnidadPartes> partes;
    for (const UnidadMenu &u : unidades) {
        // Keeps the unit's old number so that guardarPartes can find its saved dishes; 0 means it
        // has none. Changing a menu of 2 units, a posted unit 2 keeps 2 and a unit 3 gets 0.
        UnidadPartes unidad{destino.modificar && u.numero <= std::int64_t(ficha.unidades()) ? u.numero : 0, {}};
        for (const PlatoElegido &elegido : u.platos) {
            const FilaMenu &fila = ficha.filas[elegido.fila];
            const Articulo a = leerArticulo(m_almacen, fila.idArticulo);
            // Printer 0 keeps the dish off the kitchen's list, as tocarLineaCocina skips lines
            // without a positive printer.
            Parte plato{fila.nombre, a.id, platoCocina(elegido.plato), 0, fila.noImprimirComanda ? 0 : a.impresora,
                        kLineaSimple, {}, {}};
            // A compound dish becomes a heading with its components below it. They take the dish's
            // printer, so a dish kept from the kitchen keeps its components from it too.
            if (fila.esCompuesto()) {
                const FichaCompuesto compuesto = fichaNueva(a, elegido.plato);
                const UnidadElegida una = unirUnidades(leerEleccion(elegido.eleccion, compuesto, true, false), compuesto);
                plato.clase = kLineaCompuesto;
                plato.eleccion = filasGuardadas(una, compuesto, 1, elegido.plato).dump();
                plato.partes = partesDeUnidad(una, compuesto, a, elegido.plato);
                for (Parte &componente : plato.partes)
                    componente.impresora = plato.impresora;
            }
            unidad.partes.push_back(std::move(plato));
        }
        partes.push_back(std::move(unidad));
    }
    // The menu's line carries the units and the price but no courses: those belong to its dishes.
    const Cabecera cabecera{menu.id, menu.nombre, menu.precio, menu.impresora, kLineaMenu,
                            std::int64_t(unidades.size()), {}, "[]"};
    return guardarEleccion(d, kFichaMenu, documento, destino, cabecera, partes);
}

} // namespace servicio
