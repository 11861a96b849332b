#pragma once

// A document as it is offered for splitting and billed: a row per simple line with units
// still to bill, and for a compound or a set menu its own row and a row per unit still to
// bill, which carries the unit's price. Rows price what is moved off them the way the
// devices do, so that what a device shows for a split is what is billed for it, and the
// parts of a document billed apart add up to what it costs whole.
#include "base/dinero.h"
#include "base/json.h"
#include "reglas/cobro.h"
#include "reglas/partes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace servicio {

// A kitchen part of a compound's or a menu's line, as the split names its unit by them.
struct ParteDeUnidad
{
    std::int64_t id = 0;
    std::int64_t unidad = 0;
    std::string nombre;
};

// A line of a document as it is billed.
struct LineaDocumento
{
    std::int64_t id = 0;
    std::string nombre;
    // Still to bill.
    Milesimas uds = 0;
    Milesimas regalo = 0;
    // Of a compound or a menu, in all: its last units are the gift ones, billed or not.
    std::int64_t unidades = 0;
    std::int64_t unidadesRegalo = 0;
    Centimos precio = 0;
    std::int64_t clase = kLineaSimple;
    bool pesada = false;
    // Of a compound or a menu with units still to bill: its parts in unit order, and the
    // units that invoices not voided have billed.
    std::vector<ParteDeUnidad> partes;
    std::set<std::int64_t> unidadesFacturadas;
};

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
    // What a bill and an invoice call it: the line's own name, a unit's under its compound or menu.
    std::string nombreFactura;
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

// The rows of a document's lines, in their order.
std::vector<FilaDivision> filasDeDivision(const std::vector<LineaDocumento> &lineas);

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

// What the invoices of a document not voided have billed: exactly, and in cents.
struct FacturadoAntes
{
    SumaExacta exacto;
    Centimos total = 0;
};

// What a checkout bills for `parte` (exact) after `antes`: all billed so far rounded once,
// less what was invoiced before. The invoices of a document then add up to its exact total
// rounded once, whatever its parts; the devices work it out alike, so that a part is billed
// for what they show. Never below nothing, for invoices written under another rule.
Centimos aFacturar(const FacturadoAntes &antes, const SumaExacta &parte);

// The whole of what is still to bill, or the split posted (`division`, when there is one),
// which must leave something still to bill, billed by aFacturar().
Seleccion seleccionar(std::vector<FilaDivision> filas, const std::vector<LineaDividida> *division,
                      const FacturadoAntes &antes);

} // namespace servicio
