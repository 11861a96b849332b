/*
 * Converts money and quantities between floating point and scaled integers, and writes them as
 * text. Doubles are checked for size and finiteness before they are scaled; sums, tax and text
 * then work on integers alone, with dividir as their one rounding.
 */
#include "base/dinero.h"

#include <cmath>
#include <cstdlib>

namespace servicio {

namespace {

// Beyond this no amount or quantity is meant, and the products stay far from overflowing.
constexpr double kMaximo = 1e10;

// Callers check the range first: llround has no defined result for a value that does not fit.
std::int64_t redondear(double valor, double escala)
{
    return static_cast<std::int64_t>(std::llround(valor * escala));
}

// Integer division rounded half away from zero.
std::int64_t dividir(std::int64_t valor, std::int64_t divisor)
{
    const std::int64_t mitad = divisor / 2;
    // Division truncates towards zero, so negatives are rounded as positives: -1500 by 1000 gives
    // -2.
    return valor >= 0 ? (valor + mitad) / divisor : -((-valor + mitad) / divisor);
}

// `escala` must be 10 to the power of `decimales`. For -5 with two decimals, "5" is padded to
// "05"; the sign is added apart because -5 / 100 is 0.
std::string conDecimales(std::int64_t valor, std::int64_t escala, int decimales)
{
    const std::int64_t absoluto = std::llabs(valor);
    std::string fraccion = std::to_string(absoluto % escala);
    fraccion.insert(0, std::size_t(decimales) - fraccion.size(), '0');
    std::string texto = valor < 0 ? "-" : "";
    texto += std::to_string(absoluto / escala);
    texto += '.';
    texto += fraccion;
    return texto;
}

} // namespace

Centimos aCentimos(double importe)
{
    // Infinite, NaN or oversized input becomes 0, without an error.
    return std::isfinite(importe) && std::fabs(importe) < kMaximo ? redondear(importe, 100) : 0;
}

std::optional<Centimos> centimosExactos(double importe)
{
    if (!std::isfinite(importe) || std::fabs(importe) >= kMaximo)
        return std::nullopt;
    const Centimos c = redondear(importe, 100);
    // What a decimal text of two places reads back as lies within a hair of the cent.
    if (std::fabs(importe * 100 - double(c)) > 1e-6)
        return std::nullopt;
    return c;
}

Milesimas aMilesimas(double cantidad)
{
    return std::isfinite(cantidad) && std::fabs(cantidad) < kMaximo ? redondear(cantidad, 1000) : 0;
}

std::string textoImporte(Centimos importe)
{
    return conDecimales(importe, 100, 2);
}

std::string textoCantidad(Milesimas cantidad)
{
    return conDecimales(cantidad, 1000, 3);
}

std::string textoCantidadCorta(Milesimas cantidad)
{
    std::string texto = textoCantidad(cantidad);
    // Stops at the point at the latest: "10.000" becomes "10.", then "10".
    while (texto.back() == '0')
        texto.pop_back();
    if (texto.back() == '.')
        texto.pop_back();
    return texto;
}

double importeReal(Centimos importe)
{
    return double(importe) / 100.0;
}

Centimos SumaExacta::centimos() const
{
    return dividir(m_valor, 1000);
}

std::string SumaExacta::texto() const
{
    return conDecimales(m_valor, 100000, 5);
}

Centimos cuotaIncluida(Centimos importe, std::int64_t porcentaje)
{
    if (porcentaje <= 0)
        return 0;
    // The base is rounded and the tax is the rest, so both add up to the amount: 1250 at 10% gives
    // 1136 and 114.
    return importe - dividir(importe * 100, 100 + porcentaje);
}

} // namespace servicio
