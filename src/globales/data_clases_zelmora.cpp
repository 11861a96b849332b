/*
 * Turns the JSON of kitchen orders into plain records: an order first, then each of its lines.
 * Both readers begin with objeto, so a value that is not an object throws before a key is looked
 * up, and then take their keys through LectorJson. The first key of a wrong form ends the whole
 * read with ErrorFormato, so one bad line discards the order it belongs to.
 */
#include "data_clases_zelmora.h"

#include "lector_json.h"

using namespace LectorJson;

DRowComandaList DRowComandaList::fromJson(const Json &j)
{
    objeto(j);
    DRowComandaList r;
    r.idDocHotel = entero(j, "idDocHotel");
    r.idUdsDestino = texto(j, "idUdsDestino");
    // The Requerido reads throw on a missing or null key; the other reads here fall back to 0 or a
    // null QString.
    r.idArticulo = enteroRequerido(j, "idArticulo");
    r.idArticuloCompuesto = enteroRequerido(j, "idArticuloCompuesto");
    r.tipoOrigen = enteroRequerido(j, "tipoOrigen");
    r.nombre = texto(j, "nombre");
    r.nombreCompuesto = texto(j, "nombreCompuesto");
    r.udsTotal = decimal(j, "udsTotal");
    r.udsPreparadas = decimal(j, "udsPreparadas");
    r.udsEnPreparacion = decimal(j, "udsEnPreparacion");
    r.udsPlato1 = decimal(j, "udsPlato1");
    r.udsPlato2 = decimal(j, "udsPlato2");
    r.udsPlato3 = decimal(j, "udsPlato3");
    r.udsPlato4 = decimal(j, "udsPlato4");
    r.peso = numeroRequerido(j, "peso");
    r.esCompuesto = entero(j, "esCompuesto");
    r.numeroCompuesto = entero(j, "numeroCompuesto");
    r.numeroMenu = entero(j, "numeroMenu");
    r.segundosModificacionCamarero = entero(j, "segundosModificacionCamarero");
    r.segundosModificacionCocina = entero(j, "segundosModificacionCocina");
    // Nothing is stored from these keys, yet a wrong form in one still rejects the line. A missing
    // or null key passes.
    validar(j, "uds", Forma::decimal);
    validar(j, "udsRegalo", Forma::decimal);
    validar(j, "precioCompuestoPadre", Forma::decimal);
    validar(j, "json", Forma::texto);
    return r;
}

DRowComanda DRowComanda::fromJson(const Json &j)
{
    objeto(j);
    DRowComanda r;
    r.idDoc = entero(j, "idDoc");
    r.plato = entero(j, "plato");
    r.impresora = entero(j, "impresora");
    r.estadoMesa = entero(j, "estadoMesa");
    r.hora = texto(j, "hora");
    r.areaventa = texto(j, "areaventa");
    r.mesa = texto(j, "mesa");
    r.ocupantes = entero(j, "ocupantes");
    r.cambio = booleano(j, "lCambio");
    r.columnaPreparacion = booleano(j, "lColumnaPreparacion");
    // Read from the service, a missing flag means no courses column.
    r.columnaPlatos = booleano(j, "lColumnaPlatos", false);
    // Without comandaList the loop runs zero times and lstPlatos stays empty.
    for (const Json &linea : lista(j, "comandaList"))
        r.lstPlatos.append(DRowComandaList::fromJson(linea));
    validar(j, "idMesa", Forma::entero);
    validar(j, "total", Forma::decimal);
    validar(j, "mesaCompleta", Forma::booleano);
    return r;
}
