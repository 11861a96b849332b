#pragma once

// The kitchen parts that hang from a compound's or a set menu's own document line.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace servicio {

// What a document line is: a plain one, or the own line of a compound or of a set menu,
// whose parts hang from it.
inline constexpr std::int64_t kLineaSimple = 0;
inline constexpr std::int64_t kLineaCompuesto = 1;
inline constexpr std::int64_t kLineaMenu = 2;

// A kitchen part of a document line: a compound's component, a menu's dish, or a compound
// dish of a menu with its own components.
struct Parte
{
    std::string nombre;
    std::int64_t articulo = 0;
    std::int64_t plato = 0; // 1 to 4; anything else is no course
    double peso = 0;
    std::int64_t impresora = 0;
    std::int64_t clase = kLineaSimple;
    std::string eleccion; // a compound dish's choice, as kept
    std::vector<Parte> partes;
};

// The parts of one unit; `antes` is its number before this change, 0 for a new unit.
struct UnidadPartes
{
    std::int64_t antes = 0;
    std::vector<Parte> partes;
};

// A part as it is kept under its line; plato 0 is no course.
struct ParteGuardada
{
    std::int64_t id = 0;
    std::int64_t unidad = 0;
    std::string nombre;
    std::int64_t articulo = 0;
    std::int64_t plato = 0;
    double peso = 0;
    std::int64_t impresora = 0;
    std::int64_t clase = kLineaSimple;
    std::string eleccion;
};

// The own line of a compound or of a set menu, as written.
struct Cabecera
{
    std::int64_t articulo = 0;
    std::string nombre;
    double precio = 0;
    std::int64_t impresora = 0;
    std::int64_t clase = kLineaCompuesto;
    std::int64_t uds = 0;
    // Units per course, for the ticket.
    std::array<std::int64_t, 4> platos{};
    std::string eleccion;
};

// An existing own line, as its sheet needs it.
struct LineaCabecera
{
    std::int64_t articulo = 0;
    std::int64_t uds = 0;
    std::string eleccion;
};

} // namespace servicio
