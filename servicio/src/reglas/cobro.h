#pragma once

// What a device posts to bill a document or print its bill: the payments, and the units
// of a split. Read strictly from outside text; nothing here touches the store.
#include "base/dinero.h"

#include <cstdint>
#include <string>
#include <vector>

namespace servicio {

// What the payments leave over the total: change handed back in cash, or a tip.
inline constexpr std::int64_t kCambio = 1;
inline constexpr std::int64_t kPropina = 3;

struct FormaPago
{
    std::int64_t id = 0;
    std::string nombre;
    bool efectivo = false;
};

struct Pago
{
    std::int64_t formaPago = 0;
    Centimos importe = 0;
};

// The checkout document: the payments in the order sent, then the leftover entry.
struct DocumentoCobro
{
    std::vector<Pago> pagos;
    std::int64_t tipoCambio = kCambio;
    Centimos cambio = 0;
};

// The JSON array of {"id_fpago", "tipoCambio", "importe"} a checkout posts, the entry of
// "id_fpago" 0 being the leftover. Amounts must be whole cents; a negative one is read,
// for the checks to refuse in their order.
DocumentoCobro leerDocumentoCobro(const std::string &texto);

// The checks a checkout passes before it is invoiced (`facturando`) or its bill printed:
// first those the devices make, in their order and words, so that a device that missed a
// change hears what it would have said itself; then the service's own: the leftover must be
// what the payments leave over the total, and change comes out of the cash paid.
// `puedeFacturar` is the sales area's right: 2 may not invoice, 1 may not take cash.
void comprobarCobro(const DocumentoCobro &cobro, Centimos total, const std::vector<FormaPago> &formas,
                    std::int64_t puedeFacturar, bool facturando);

// One line of a posted split: a row of the document as it was offered, and what was moved.
struct LineaDividida
{
    std::int64_t idArticulo = 0;
    std::int64_t idArticuloCompuesto = 0;
    std::int64_t numeroCompuesto = 0;
    std::int64_t idArticuloMenu = 0;
    std::int64_t numeroMenu = 0;
    Milesimas udsTotal = 0;
    Milesimas udsRegalo = 0;
    Milesimas peso = 0;
};

// The JSON array of split lines a partial checkout posts; at least one.
std::vector<LineaDividida> leerDivision(const std::string &texto);

} // namespace servicio
