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

// A quantity in thousandths (0.355 kg is 355), to the nearest, half away from zero.
qint64 milesimas(double cantidad);
// Quantity times price kept exact, in thousandths of a cent, so that a sum of them is
// rounded once: as the service bills it.
qint64 exacto(double cantidad, double precio);
// An exact amount to the cent, half away from zero: 0.355 × 65.00 = 23.075 is 23.08.
qint64 centimosDeExacto(qint64 exacto);
// An exact amount written with five decimals ("23.07500"), back in thousandths of a cent.
qint64 exactoDeImporte(double importe);

// What a document's invoices charged: exactly, and in cents.
struct Facturado
{
    qint64 exacto = 0;
    qint64 centimos = 0;
};
// What billing `parte` (exact) after `antes` charges, in cents: all billed so far rounded
// once, less what was charged before, never below nothing. So a document's invoices add up
// to its exact total rounded once, as the service bills them.
qint64 aFacturar(const Facturado &antes, qint64 parte);

} // namespace Dinero
