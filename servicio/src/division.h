#pragma once

// A document as it is offered for splitting and billed: a row per simple line with units
// still to bill, and for a compound or a set menu its own row and a row per unit still to
// bill, which carries the unit's price. Rows price what is moved off them the way the
// devices do, so that what a device shows for a split is what is billed for it, and the
// parts of a document billed apart add up to what it costs whole.
#include "cobro.h"
#include "dinero.h"
#include "procedimientos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace servicio {

class Almacen;

enum class ClaseFila {
    simple,   // units of a line
    pesada,   // a weighed line: one plate, billed whole
    cabecera, // a compound's or a menu's own line: it bills through its units
    unidad,   // a unit of a compound or a menu
};

struct FilaDivision
{
    ClaseFila clase = ClaseFila::simple;
    std::int64_t linea = 0;  // the document line; for a unit, its compound's or menu's own line
    std::int64_t unidad = 0; // the number of a unit
    // As devices name the row: the line's id, or for a unit the id of its first part.
    std::int64_t idArticulo = 0;
    std::int64_t idArticuloCompuesto = 0;
    std::int64_t numeroCompuesto = 0;
    std::int64_t idArticuloMenu = 0;
    std::int64_t numeroMenu = 0;
    std::string nombre;
    std::string cabecera; // a unit's compound or menu
    bool menu = false;    // the own line is a set menu's, not a compound's
    // Units still to bill; gift units are counted on top of them in udsTotal, so that the
    // devices charge them last.
    Milesimas uds = 0;
    Milesimas udsTotal = 0;
    Milesimas regalo = 0;
    Milesimas peso = 0; // what a weighed plate is charged by
    Centimos precioLinea = 0;
    Centimos precioPadre = 0;
    // A weighed line's weight still to bill, and its gift part.
    Milesimas pesoLinea = 0;
    Milesimas pesoRegalo = 0;

    bool movible() const { return clase != ClaseFila::cabecera; }
    // What moving that many units off the row costs.
    SumaExacta importe(Milesimas destino) const;
    // The units (a weight, when weighed) and gift units of the line that moving them bills.
    Milesimas unidadesFacturadas(Milesimas destino) const;
    Milesimas regaloFacturado(Milesimas destino) const;
    Json json() const;
};

std::vector<FilaDivision> filasDeDivision(Almacen &almacen, std::int64_t documento);

// Units moved off a row.
struct Movimiento
{
    std::size_t fila = 0;
    Milesimas destino = 0;
};

// Every unit still to bill.
std::vector<Movimiento> todoElDocumento(const std::vector<FilaDivision> &filas);
// The units a split moves, each checked against the row it names: a split worked out on
// rows the document no longer has is refused.
std::vector<Movimiento> movimientosDe(const std::vector<FilaDivision> &filas, const std::vector<LineaDividida> &division);
// Whether the moves take everything still to bill.
bool loMueveTodo(const std::vector<FilaDivision> &filas, const std::vector<Movimiento> &movimientos);
SumaExacta importeDe(const std::vector<FilaDivision> &filas, const std::vector<Movimiento> &movimientos);

// What one checkout of a document bills: the rows, the units moved off them, and their cost.
struct Seleccion
{
    std::vector<FilaDivision> filas;
    std::vector<Movimiento> movimientos;
    SumaExacta exacto;
    Centimos total = 0;
    bool parcial = false;
};

// The whole of what is still to bill, or the split posted (`division`, when there is one),
// which must leave something still to bill. A split costs what the devices show for it,
// rounded once; the rest of a document, what the whole would have cost less what its parts
// were invoiced for, so that its invoices add up to the cent to one invoice of all of it.
Seleccion seleccionar(Almacen &almacen, std::int64_t documento, const std::vector<LineaDividida> *division);

} // namespace servicio
