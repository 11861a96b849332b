#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace servicio {

// The folder a print spooler takes tickets from: one new file per ticket, written whole
// under a hidden name and then given its own, which sorts by time and is never reused.
class ColaImpresion
{
public:
    explicit ColaImpresion(std::filesystem::path carpeta) : m_carpeta(std::move(carpeta)) {}

    // `clase` is the service's own word for the ticket ("comanda", "comentario", "cuenta").
    // Throws std::runtime_error, saying why, when the ticket could not be written.
    std::filesystem::path escribir(std::string_view clase, const std::string &texto) const;
    const std::filesystem::path &carpeta() const { return m_carpeta; }

private:
    std::filesystem::path m_carpeta;
};

// The spool folder beside a database file.
std::filesystem::path carpetaImpresionDe(const std::string &baseDatos);

} // namespace servicio
