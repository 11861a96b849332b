#pragma once

// Money in whole cents and quantities in thousandths: sums and comparisons of either
// are exact, and a price times a quantity is rounded once, when it becomes money.
#include <cstdint>
#include <optional>
#include <string>

namespace servicio {

using Centimos = std::int64_t;
using Milesimas = std::int64_t;

inline constexpr Milesimas kUnaUnidad = 1000;

// The nearest cent of a stored or received amount, half away from zero.
Centimos aCentimos(double importe);
// The cents of an amount that must already be whole cents; empty when it has more
// decimals or is too large to be money.
std::optional<Centimos> centimosExactos(double importe);
// The nearest thousandth, half away from zero.
Milesimas aMilesimas(double cantidad);

// "12.50", "-0.05": written from the integers, whatever the process's locale.
std::string textoImporte(Centimos importe);
// "2.500"
std::string textoCantidad(Milesimas cantidad);
// "2.5", "3": a quantity as a ticket prints it.
std::string textoCantidadCorta(Milesimas cantidad);
// For the wire, where the client reads a number: 12.5
double importeReal(Centimos importe);

// A sum of quantities times prices, kept in hundred-thousandths until it becomes cents.
class SumaExacta
{
public:
    SumaExacta() = default;
    // As kept by exacto().
    explicit SumaExacta(std::int64_t valor) : m_valor(valor) {}
    void sumar(Milesimas cantidad, Centimos precio) { m_valor += cantidad * precio; }
    void sumar(const SumaExacta &otra) { m_valor += otra.m_valor; }
    // Rounded half away from zero.
    Centimos centimos() const;
    std::int64_t exacto() const { return m_valor; }
    // "23.07500": every digit kept, for the wire.
    std::string texto() const;

private:
    std::int64_t m_valor = 0;
};

// The tax included in an amount at that rate (percent): what the amount holds beyond its base.
Centimos cuotaIncluida(Centimos importe, std::int64_t porcentaje);

} // namespace servicio
