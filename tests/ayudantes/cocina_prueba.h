#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MesaWidget;
class QWidget;
class ServicioPrueba;
class TarjetaCocina;

namespace servicio {
class Servidor;
}

// What the kitchen screens' tests do against the reference service.
namespace CocinaPrueba {

qint64 idArticulo(const QString &nombre);
// As a waiter at the table of GBL::lstMesas at that index: these dishes, sent to the kitchen.
// False when a step failed.
bool pedir(ServicioPrueba &servicio, int mesa, const QStringList &platos);
// Marks sent by the kitchen, in order: "enPreparacion/preparadas".
QStringList marcasEnviadas(servicio::Servidor &servidor);
// Ages that stay put for the test's few seconds: five and a half minutes.
void envejecer(ServicioPrueba &servicio);
// The card of that table's order for that printer, once laid out and on screen.
MesaWidget *tarjeta(QWidget *pagina, const QString &mesa, qint64 impresora);
// The app bar's icon buttons have no text, only their accessible name.
void pulsarIcono(QWidget *pagina, const QString &nombre);
// A finger's tap, or a long press, on a cell.
void pulsarCelda(TarjetaCocina *tarjeta, int fila, int columna, bool larga = false);

} // namespace CocinaPrueba
