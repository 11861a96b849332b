#pragma once

#include "base/json.h"
#include "reglas/articulo.h"
#include "reglas/division.h"
#include "reglas/partes.h"

#include <cstdint>
#include <vector>

namespace servicio {

class Almacen;

// Refuses clearly an id that is not on the card.
Articulo leerArticulo(Almacen &almacen, std::int64_t id);
// The parts under a line, in the order they were written.
std::vector<ParteGuardada> partesGuardadas(Almacen &almacen, std::int64_t padre);
// The lines of a document with what is still to bill of them; for a compound or a menu,
// its parts and billed units too.
std::vector<LineaDocumento> lineasPorFacturar(Almacen &almacen, std::int64_t documento);
// What the document's invoices not voided have billed.
FacturadoAntes facturadoAntes(Almacen &almacen, std::int64_t documento);
// Tells a device, on a row of the document it reads, what was invoiced before: with it the
// device works out what a part or the rest will be billed for (aFacturar). Nothing when
// nothing was, so that the rows stay as they always were.
void anadirFacturado(Json &fila, const FacturadoAntes &antes);
// What a checkout of the document bills: all that is still to bill, or the split posted.
Seleccion seleccionDe(Almacen &almacen, std::int64_t documento, const std::vector<LineaDividida> *division);

} // namespace servicio
