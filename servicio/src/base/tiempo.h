#pragma once

// Moments in whole seconds since the epoch, shown in the service's local time.
#include <cstdint>
#include <string>

namespace servicio {

std::int64_t ahora();
// A moment in the service's local time, with a strftime format.
std::string horaLocal(std::int64_t segundos, const char *formato);
// Date and time as documents show them: "31/12/2024 21:30:05".
std::string fechaTexto(std::int64_t segundos);
// Local midnight before that moment.
std::int64_t inicioDelDia(std::int64_t segundos);

} // namespace servicio
