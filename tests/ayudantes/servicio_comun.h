#pragma once

// The reference service on the demo restaurant, shared by its tests split by area: the room as
// a waiter's device reads it, what the store holds, and the kitchen's orders as its screens
// find and mark them.
#include "data_clases_gestion.h"
#include "data_clases_zelmora.h"
#include "servicio_prueba.h"

#include <QString>

#include <memory>
#include <string>

// The first article of the card last read that meets the test; null when none does.
const DRowArticuloCarta *primerArticulo(bool (*cumple)(const DRowArticuloCarta &));
// What the database holds that a refused request must not have changed.
std::string huella(servicio::Almacen &almacen);
// Opens the first table of the first area and returns its name.
QString abrirPrimeraMesa(int indice = 0);
// The recovery request as the recover-document page writes it.
QString textoRecuperacion(const DRowDocRecuperado &d);

// ---- The kitchen ----

// A mark sent by hand: the absolute counts a card asks for, whatever its rules would allow.
QString urlMarca(const DRowComanda &pedido, const DRowComandaList &linea, double enPreparacion, double preparadas);
// The printer's order of that table in the orders last read.
const DRowComanda *pedidoDeMesa(const QString &mesa);
// The by-course order of a course that holds a line of that name.
const DRowComanda *pedidoPorPlato(qint64 plato, const QString &nombre);
// The cook's tap on a cell of a card, worked out and sent as the kitchen screen does.
bool tocar(const DRowComanda &pedido, const DRowComandaList &linea, int columna);
// Whether a poll of the kitchen screen with that device id rings (its first order says so).
bool suena(const QString &pantalla, bool campana = true);

// A fresh service for each test; cargarSala reads the areas, the first one's card and its
// tables as the client does on starting.
class PruebaServicio
{
protected:
    void iniciar();
    void terminar();
    void cargarSala();

    std::unique_ptr<ServicioPrueba> s;
};
