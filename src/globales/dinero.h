#pragma once

#include <QtGlobal>

// Money is compared and summed in whole cents: 0.1 + 0.2 must equal 0.3 when a payment
// is checked against a total. Reals are only what arrives and what is sent.
namespace Dinero {

// To the cent, as the value written with two fixed decimals reads.
qint64 centimos(double importe);
double importe(qint64 centimos);
// Rounded to two decimals the same way, back as a real.
double redondear(double valor);

} // namespace Dinero
