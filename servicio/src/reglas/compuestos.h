#pragma once

// A compound article's sheet and the choice a device posts for it. Nothing here touches
// the store: the procedures read and write, these rules decide.
#include "base/json.h"
#include "reglas/articulo.h"
#include "reglas/partes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace servicio {

// Action codes of a sheet's rows and of the posted choice rows.
inline constexpr std::int64_t kAccionCabecera = -1;
inline constexpr std::int64_t kAccionComponente = 0;
inline constexpr std::int64_t kAccionBorrar = 1;
inline constexpr std::int64_t kAccionPropia = 2;
inline constexpr std::int64_t kAccionPlato = 3;
inline constexpr std::int64_t kAccionPeso = 4;

// The course of a drink inside a set menu: none for the kitchen.
inline constexpr std::int64_t kPlatoBebida = 100;
// Units of one compound or set-menu line.
inline constexpr std::int64_t kUnidadesMaximas = 99;

inline constexpr const char *kModoBotones = "BOTONES";
inline constexpr const char *kModoTabla = "TABLA";
inline constexpr const char *kModoSinFicha = "NO_FICHA_COMPUESTOS";

struct FilaFicha
{
    std::string nombre;
    std::int64_t accion = 0;
    std::int64_t control = 0;
    std::int64_t grupo = 0;
    std::int64_t idArticulo = 0;
    std::int64_t idSeccion = 0;
    bool fijo = false;
    // One value per unit (column).
    std::vector<double> valores;

    // Its value in a column; a column added on the device repeats the last one.
    double valor(std::size_t columna) const;
};

struct FichaCompuesto
{
    std::string modo;
    std::string nombre;
    std::vector<FilaFicha> filas;

    // As the client reads it: one `DRowCompuesto`.
    Json json() const;
    static FichaCompuesto desdeJson(const Json &j);
    // The first row with that action; null when there is none.
    const FilaFicha *filaDeAccion(std::int64_t accion) const;
};

// One unit of a posted choice.
struct UnidadElegida
{
    std::int64_t numero = 0;
    bool borrar = false;
    std::int64_t plato = -1; // -1: not given
    double peso = 0;
    // Rows of the sheet chosen in it, in sheet order, with their values.
    std::vector<std::pair<std::size_t, double>> elegidas;
};

// The compound's seeded definition, checked: one value per row, the one a new unit starts with.
FichaCompuesto definicionCompuesto(const Articulo &a);
bool sinFicha(const Articulo &a);

// The sheet for a new line; `plato` above 0 is the course its units start in.
FichaCompuesto fichaNueva(const Articulo &a, std::int64_t plato);
// The sheet for an existing line: one column per unit, with the choice kept with it.
FichaCompuesto fichaDeLinea(const Articulo &a, const Json &guardada, std::int64_t unidades);

// Reads and checks a posted choice against the sheet it was made on; refuses clearly what
// does not fit. Units come in number order; a unit numbered 0 is a choice taken back.
std::vector<UnidadElegida> leerEleccion(const Json &filas, const FichaCompuesto &ficha, bool enMenu, bool conBorrado);
// A compound dish of a menu is one unit, whatever the page that chose it numbered.
UnidadElegida unirUnidades(const std::vector<UnidadElegida> &unidades, const FichaCompuesto &ficha);

// The course of a unit: the one chosen, else its sheet's, else `base`.
std::int64_t platoDeUnidad(const UnidadElegida &u, const FichaCompuesto &ficha, std::int64_t base);
// The choice of a unit as kept with its line, numbered `numero`.
Json filasGuardadas(const UnidadElegida &u, const FichaCompuesto &ficha, std::int64_t numero, std::int64_t plato);
// What the kitchen cooks of a unit: its chosen components and the fixed ones, or the
// compound itself when nothing was chosen. The unit's weight rides on the first.
std::vector<Parte> partesDeUnidad(const UnidadElegida &u, const FichaCompuesto &ficha, const Articulo &a,
                                  std::int64_t plato);
// A course the kitchen knows (1 to 4), else 0.
std::int64_t platoCocina(std::int64_t plato);

} // namespace servicio
