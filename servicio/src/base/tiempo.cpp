/*
 * Converts epoch seconds to calendar fields in the process's time zone, and back again to find
 * midnight.
 */
#include "base/tiempo.h"

#include <chrono>
#include <ctime>

namespace servicio {

std::int64_t ahora()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string horaLocal(std::int64_t segundos, const char *formato)
{
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm partes{};
    localtime_r(&t, &partes);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, formato, &partes);
    return buffer;
}

std::string fechaTexto(std::int64_t segundos)
{
    return horaLocal(segundos, "%d/%m/%Y %H:%M:%S");
}

std::int64_t inicioDelDia(std::int64_t segundos)
{
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm partes{};
    localtime_r(&t, &partes);
    partes.tm_hour = 0;
    partes.tm_min = 0;
    partes.tm_sec = 0;
    // With -1 mktime works out daylight saving for midnight itself; on a changeover day the flag
    // kept from, say, 15:00 could put the result an hour off.
    partes.tm_isdst = -1;
    return std::mktime(&partes);
}

} // namespace servicio
