#pragma once

// A set menu's sheet and the choice a device posts for it. Nothing here touches the
// store: the procedures read and write, these rules decide.
#include "reglas/compuestos.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace servicio {

// How a dish is chosen: any number per course, or one per course; 6 and 7 are the same
// for a compound dish.
inline constexpr std::int64_t kControlVarios = 1;
inline constexpr std::int64_t kControlUno = 2;
inline constexpr std::int64_t kControlCompuestoVarios = 6;
inline constexpr std::int64_t kControlCompuestoUno = 7;

struct FilaMenu
{
    std::int64_t idRow = 0;
    std::int64_t accion = 0;
    std::string nombre;
    std::int64_t idArticulo = 0;
    std::int64_t plato = 0;
    std::int64_t impresora1 = 0;
    std::int64_t impresora2 = 0;
    std::int64_t tipoControl = 0;
    // Per column (unit of the menu).
    std::vector<double> uds;
    std::vector<std::int64_t> platoUds;
    std::vector<Json> compuestos;
    bool noImprimirComanda = false;

    bool esPlato() const { return accion == kAccionComponente && idArticulo > 0; }
    bool esCompuesto() const { return tipoControl == kControlCompuestoVarios || tipoControl == kControlCompuestoUno; }
};

struct FichaMenu
{
    std::vector<FilaMenu> filas;

    // As the client reads it: one `DRowMenu` per row.
    Json json() const;
    // Reads back what was handed out; the sheet itself, not a posted one.
    static FichaMenu desdeJson(const Json &j);
    std::size_t unidades() const;
};

// A dish the menu offers in a course (100: a drink).
struct PlatoDeMenu
{
    std::int64_t articulo = 0;
    std::string nombre;
    std::int64_t plato = 0;
    std::int64_t impresora = 0;
    bool compuesto = false;
};

// The courses of a menu as seeded: (course, article) in order, and how dishes are chosen.
struct DefinicionMenu
{
    std::int64_t tipoControl = kControlUno;
    std::vector<std::pair<std::int64_t, std::int64_t>> platos;
};
DefinicionMenu definicionMenu(const Articulo &a);

// A sheet with `unidades` empty columns; an existing line's has a deletion row first.
FichaMenu fichaMenu(const std::vector<PlatoDeMenu> &platos, std::int64_t tipoControl, std::int64_t unidades,
                    bool conBorrado);

// A dish already served in a unit of a menu line, to fill its sheet.
struct PlatoServido
{
    std::int64_t unidad = 0;
    std::int64_t articulo = 0;
    std::int64_t plato = 0;
    Json eleccion;
};
void rellenarFicha(FichaMenu &ficha, const std::vector<PlatoServido> &servidos);

// One unit of a posted menu.
struct PlatoElegido
{
    std::size_t fila = 0;
    std::int64_t plato = 0;
    Json eleccion;
};
struct UnidadMenu
{
    std::int64_t numero = 0;
    bool borrar = false;
    std::vector<PlatoElegido> platos;
};

// Reads and checks a posted menu against the sheet it was made on; refuses clearly what
// does not fit. A compound dish's own choice is checked by the caller, against its sheet.
std::vector<UnidadMenu> leerMenu(const Json &filas, const FichaMenu &ficha);

} // namespace servicio
