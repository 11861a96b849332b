// Compound articles: the sheet a device asks for and the choice it posts back.
#include "procedimientos/procedimientos.h"

#include "peticion/cuerpo_post.h"
#include "procedimientos/lecturas.h"
#include "reglas/compuestos.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace servicio {

namespace {

// Works in two requests. The first builds a sheet, from the card's article for a new compound or
// from the choice saved in a line for a change, hands it to entregarFicha under this name and
// returns it. The second fetches that delivered sheet with fichaEntregada and reads the posted
// choice against it, so a sheet must be asked for before a choice can be saved. Both go through
// documentoDe first, which refuses a document closed meanwhile. The result leaves as one header
// line plus the parts of each unit, through guardarEleccion.
constexpr const char *kFichaCompuesto = "compuestos";

// A course asked for a new compound: from the card (0 to 4) or for a drink of a menu.
std::int64_t platoPedido(const Parametros &p)
{
    // Left out, it reads as 0, which fichaCompuesto replaces by the article's default course after
    // building the sheet.
    const std::int64_t plato = p.enteroOpcional("plato_cocina", 0);
    if ((plato < 0 || plato > 4) && plato != kPlatoBebida)
        throw ErrorServicio("Plato " + std::to_string(plato) + " fuera de rango (0 a 4)");
    return plato;
}

// Course n is counted at index n - 1: kitchen courses 1, 1 and 3 give {2, 0, 1, 0}. A unit for
// which platoCocina gives 0 is counted nowhere, so the sum may be below the number of units.
std::array<std::int64_t, 4> unidadesPorPlato(const std::vector<std::int64_t> &platos)
{
    std::array<std::int64_t, 4> cuenta{};
    for (const std::int64_t plato : platos)
        if (platoCocina(plato) > 0)
            ++cuenta[std::size_t(plato - 1)];
    return cuenta;
}

} // namespace

Json Procedimientos::fichaCompuesto(const Dispositivo &d, const Parametros &p)
{
    const std::string accion = p.texto("accion");
    // An article's id under NUEVO, but a document line's id under MODIFICAR.
    const std::int64_t id = p.entero("id_articulo");
    const std::int64_t documento = documentoDe(d);
    FichaCompuesto ficha;
    std::int64_t plato = 0;
    if (accion == "NUEVO") {
        const Articulo a = leerArticulo(m_almacen, id);
        plato = platoPedido(p);
        ficha = fichaNueva(a, plato);
        if (plato == 0)
            plato = a.platoDefecto;
    } else if (accion == "MODIFICAR") {
        const LineaCabecera linea = cabeceraDe(documento, id, kLineaCompuesto);
        // The saved choice is the JSON that guardarCompuesto dumped into the header's eleccion.
        ficha = fichaDeLinea(leerArticulo(m_almacen, linea.articulo), Json::parse(linea.eleccion), linea.uds);
    } else {
        throw ErrorServicio("Acción desconocida para una ficha de compuestos: " + accion);
    }
    const Json hoja = ficha.json();
    entregarFicha(d, kFichaCompuesto, accion, id, plato, hoja);
    return Json::array({hoja});
}

Json Procedimientos::guardarCompuesto(const Dispositivo &d, const CuerpoPost &c)
{
    if (c.modo != "MODO_BOTONES" && c.modo != "MODO_TABLA")
        throw ErrorServicio("Modo desconocido para guardar un compuesto: " + c.modo);
    const std::int64_t documento = documentoDe(d);
    const FichaEntregada entregada = fichaEntregada(d, kFichaCompuesto);
    // The device may have asked for another sheet since; this choice must not be read against that
    // one.
    if (entregada.id != c.idArticulo)
        throw ErrorServicio("La ficha de compuestos que tiene este dispositivo es de " + std::to_string(entregada.id)
                            + ", no de " + std::to_string(c.idArticulo));
    const FichaCompuesto ficha = FichaCompuesto::desdeJson(entregada.hoja);
    if (ficha.modo == kModoSinFicha)
        throw ErrorServicio("«" + ficha.nombre + "» no tiene ficha de compuestos: se pide como un artículo más");
    const Destino destino = destinoDe(documento, entregada, kLineaCompuesto);
    const Articulo &a = destino.articulo;

    std::vector<UnidadElegida> unidades =
        leerEleccion(leerDocumento(c.json, "La elección de «" + ficha.nombre + "»"), ficha, false, destino.modificar);
    // Removed before the loop numbers the rows, so saved numbers have no gaps: with unit 2 of 3
    // deleted, unit 3 is saved as 2 while its numero stays 3.
    std::erase_if(unidades, [](const UnidadElegida &u) { return u.borrar; });
    if (unidades.empty())
        throw ErrorServicio("No queda ninguna unidad de «" + ficha.nombre + "»: para quitarlo, borre su línea");

    Cabecera cabecera{a.id, a.nombre, a.precio, a.impresora, kLineaCompuesto, std::int64_t(unidades.size()), {}, {}};
    Json guardada = Json::array();
    std::vector<std::int64_t> platos;
    std::vector<UnidadPartes> partes;
    for (std::size_t i = 0; i < unidades.size(); ++i) {
        const UnidadElegida &u = unidades[i];
        const std::int64_t plato = platoDeUnidad(u, ficha, entregada.plato);
        for (Json &fila : filasGuardadas(u, ficha, std::int64_t(i + 1), plato))
            guardada.push_back(std::move(fila));
        platos.push_back(plato);
        // A column past the sheet's was added on the device: a new unit.
        const bool existia = destino.modificar && u.numero <= std::int64_t(ficha.filas.front().valores.size());
        // The number from before the renumbering, or 0 for a new unit: on a sheet of 2 columns,
        // unit 3 goes as 0.
        partes.push_back({existia ? u.numero : 0, partesDeUnidad(u, ficha, a, plato)});
    }
    cabecera.platos = unidadesPorPlato(platos);
    cabecera.eleccion = guardada.dump();

    return guardarEleccion(d, kFichaCompuesto, documento, destino, cabecera, partes);
}

} // namespace servicio
