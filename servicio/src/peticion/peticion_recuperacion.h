#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace servicio {

// What the waiter sends to bring a closed document back, in the client's brace form
// (bare keys in a fixed order, numbers only; not JSON):
// {ID_Recuperado: 57, ID_Cliente: 0, Ocupantes: 0, NumeroDocDiario: 0, ID_Mesa: 4, ID_UsuarioDoc: 0,
//  ID_PuestoDoc: 0, ID_AlmacenDoc: 0, ID_TarifaDoc: 0, OpcionesCalculoDoc: 0, TotalImporteDoc: 23.5}
struct PeticionRecuperacion
{
    std::int64_t idRecuperado = 0;
    std::int64_t idCliente = 0;
    std::int64_t ocupantes = 0;
    std::int64_t numeroDocDiario = 0;
    std::int64_t idMesa = 0;
    std::int64_t idUsuarioDoc = 0;
    std::int64_t idPuestoDoc = 0;
    std::int64_t idAlmacenDoc = 0;
    std::int64_t idTarifaDoc = 0;
    std::int64_t opcionesCalculoDoc = 0;
    double totalImporteDoc = 0;

    bool operator==(const PeticionRecuperacion &) const = default;
};

// Reads exactly that form: every key once, in that order, with ", " and ": " between,
// whole numbers in decimal and the total with a decimal point. Anything else gives
// std::nullopt and, if asked, a short Spanish reason. Never throws on malformed input.
std::optional<PeticionRecuperacion> leerPeticionRecuperacion(std::string_view texto, std::string *error = nullptr);

} // namespace servicio
