#pragma once

#include "data_clases_gestion.h"

#include <QList>
#include <QString>

// What a waiter's pages order, worked out on what GBL last read: articles of the card, and
// what the compound and set-menu pages post, the sheets changed as the pages would.

// The card's article of that name; null when there is none.
const DRowArticuloCarta *articulo(const QString &nombre);

// The rows of the compound sheet just read.
QList<DRowComponente> &filasFicha();
DRowComponente *filaFicha(const QString &nombre);
// "+1" of the table page: the header counts on, every other row repeats its last value.
void anadirColumna();
// A radio cell as the table page sets it: the others of its group in that column clear.
void elegirEnColumna(const QString &nombre, int columna);
DRowArtCompuestoTablaJson filaEleccion(const DRowComponente &c, qint64 accion, qint64 numero, double valor);
QString textoEleccion(const QList<DRowArtCompuestoTablaJson> &filas);
// What the table page posts: every value above 0, row by row, column by column.
QList<DRowArtCompuestoTablaJson> filasTabla();

DRowMenu *filaMenu(const QString &nombre);
// "+1" of the menu page: a copy of the last unit, compound choices included.
void anadirUnidadMenu();
// A dish ticked in a unit, in its own course, as the page's fixed mode does.
void elegirPlato(const QString &nombre, int columna);
QString textoMenu();
