/*
 * Reads the brace form of a recovery request in a single pass, with no backtracking. Lector holds
 * the position and consumes fixed pieces and raw values, while leerEntero() and leerDecimal()
 * judge and convert each value. The main function walks kEnteros in order, then reads the total,
 * the closing brace and the end of the text. The first mismatch stops the reading, and its reason
 * goes to the caller.
 */
#include "peticion/peticion_recuperacion.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace servicio {

namespace {

// Ties a key to the member it fills, so that one loop can read all the whole numbers.
struct CampoEntero
{
    std::string_view clave;
    std::int64_t PeticionRecuperacion::*campo;
};

// The order of the rows is the order demanded of the text: moving one changes the accepted format.
constexpr CampoEntero kEnteros[] = {
    {"ID_Recuperado", &PeticionRecuperacion::idRecuperado},
    {"ID_Cliente", &PeticionRecuperacion::idCliente},
    {"Ocupantes", &PeticionRecuperacion::ocupantes},
    {"NumeroDocDiario", &PeticionRecuperacion::numeroDocDiario},
    {"ID_Mesa", &PeticionRecuperacion::idMesa},
    {"ID_UsuarioDoc", &PeticionRecuperacion::idUsuarioDoc},
    {"ID_PuestoDoc", &PeticionRecuperacion::idPuestoDoc},
    {"ID_AlmacenDoc", &PeticionRecuperacion::idAlmacenDoc},
    {"ID_TarifaDoc", &PeticionRecuperacion::idTarifaDoc},
    {"OpcionesCalculoDoc", &PeticionRecuperacion::opcionesCalculoDoc},
};
constexpr std::string_view kTotal = "TotalImporteDoc";

std::string entreComillas(std::string_view texto)
{
    return "«" + std::string(texto) + "»";
}

// Digits as the client writes them: a sign only for negatives, no leading zeros.
std::size_t digitosEnteros(std::string_view t)
{
    std::size_t i = !t.empty() && t.front() == '-' ? 1 : 0;
    const std::size_t desde = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    // Zero means refused. «-07» has two digits after the sign and starts with 0, so it gives 0; a
    // lone «0» gives 1.
    if (i == desde || (t[desde] == '0' && i - desde > 1))
        return 0;
    return i;
}

bool leerEntero(std::string_view t, std::int64_t &valor)
{
    // An empty text passes here, as 0 equals 0, and is turned away by from_chars below, as are
    // numbers beyond 64 bits.
    if (digitosEnteros(t) != t.size())
        return false;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return error == std::errc() && fin == t.data() + t.size();
}

bool leerDecimal(std::string_view t, double &valor)
{
    const std::size_t entera = digitosEnteros(t);
    // Needs a digit on both sides of the point: «23.5» has entera 2 and passes, while «23.» and
    // «23» do not.
    if (entera == 0 || entera + 1 >= t.size() || t[entera] != '.'
        || t.find_first_not_of("0123456789", entera + 1) != std::string_view::npos)
        return false;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return error == std::errc() && fin == t.data() + t.size() && std::isfinite(valor);
}

// Keeps only a view, so the text must outlive it. m_pos never passes the end, which keeps substr()
// from throwing.
class Lector
{
public:
    explicit Lector(std::string_view texto) : m_texto(texto) {}

    std::string error;

    bool literal(std::string_view esperado, const std::string &donde)
    {
        // The position moves only on a match.
        if (m_texto.substr(m_pos).starts_with(esperado)) {
            m_pos += esperado.size();
            return true;
        }
        error = "se esperaba " + entreComillas(esperado) + " " + donde;
        return false;
    }

    bool clave(std::size_t indice, std::string_view clave)
    {
        // The separator is consumed before the second position is worked out, so the message
        // points at the key itself.
        return (indice == 0 || literal(", ", "tras el valor anterior (posición " + std::to_string(m_pos) + ")"))
               && literal(std::string(clave) + ": ", "en la posición " + std::to_string(m_pos));
    }

    // The value runs up to the next comma or closing brace.
    std::string_view valor()
    {
        // With no delimiter left the value is the rest of the text, and the next literal() then
        // fails.
        const std::size_t fin = std::min(m_texto.find_first_of(",}", m_pos), m_texto.size());
        const std::string_view v = m_texto.substr(m_pos, fin - m_pos);
        m_pos = fin;
        return v;
    }

    bool alFinal() const { return m_pos == m_texto.size(); }

private:
    std::string_view m_texto;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<PeticionRecuperacion> leerPeticionRecuperacion(std::string_view texto, std::string *error)
{
    Lector lector(texto);
    PeticionRecuperacion p;
    const auto fallar = [&](std::string porQue) -> std::optional<PeticionRecuperacion> {
        if (error)
            *error = std::move(porQue);
        return std::nullopt;
    };
    if (!lector.literal("{", "al principio"))
        return fallar(lector.error);
    for (std::size_t i = 0; i < std::size(kEnteros); ++i) {
        if (!lector.clave(i, kEnteros[i].clave))
            return fallar(lector.error);
        if (!leerEntero(lector.valor(), p.*kEnteros[i].campo))
            return fallar(entreComillas(kEnteros[i].clave) + " debe ser un número entero");
    }
    if (!lector.clave(std::size(kEnteros), kTotal))
        return fallar(lector.error);
    if (!leerDecimal(lector.valor(), p.totalImporteDoc))
        return fallar(entreComillas(kTotal) + " debe ser un número con punto decimal, como 23.5");
    // An extra key fails here, since the total's value stopped at its comma.
    if (!lector.literal("}", "al final"))
        return fallar(lector.error);
    // Even a trailing space or newline is refused.
    if (!lector.alFinal())
        return fallar("sobra texto tras «}»");
    if (error)
        error->clear();
    return p;
}

} // namespace servicio
