#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace servicio {

// An article of the card, as the line procedures need it.
struct Articulo
{
    std::int64_t id = 0;
    std::string nombre;
    double precio = 0;
    std::int64_t impresora = 0;
    std::int64_t platoDefecto = 0;
    bool soloPeso = false;
    std::int64_t decimales = 0;
    // The seeded definitions of a compound's sheet and of a set menu's courses.
    std::optional<std::string> compuesto;
    std::optional<std::string> menu;
};

} // namespace servicio
