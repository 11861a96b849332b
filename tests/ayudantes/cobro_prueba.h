#pragma once

// Billing against the in-process reference service, shared by the checkout and split tests:
// a fixture that orders on the demo restaurant, what the service kept, and the split page's
// moves and totals through its own controller.
#include "data_clases_gestion.h"
#include "dividir_controller.h"
#include "servicio_prueba.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

constexpr qint64 kEfectivo = 1;
constexpr qint64 kTarjeta = 2;
constexpr qint64 kCambio = 1;
constexpr qint64 kPropina = 3;

struct PagoPrueba
{
    qint64 forma = 0;
    double importe = 0;
};

// The checkout document as the checkout page posts it: the payments, then the leftover.
QString documentoCobro(const QList<PagoPrueba> &pagos, qint64 tipoCambio = kCambio, double cambio = 0.0);
// This year's series of that prefix.
QString serie(const char *prefijo);

// The split list's row of that name, in what GBL last read; for a unit of a compound or a
// menu, "name#unit".
qsizetype filaDividir(const QString &nombre);

// ---- What the service keeps ----

struct FacturaGuardada
{
    QString serie;
    qint64 numero = 0;
    qint64 total = 0;
    qint64 tipoCambio = 0;
    qint64 cambio = 0;
    bool parcial = false;
    bool anulada = false;
    QStringList cobros; // "Efectivo 20.00"
};

// A line of a ticket with its amount at the right end.
QString alineada(const QString &texto, const QString &importe);
QString euros(qint64 centimos);

// The service with the card read, on the first area; orders as a waiter would.
class PruebaCobro
{
protected:
    void iniciar();
    void terminar();

    // Opens a table of an area (0 Comedor, 1 Terraza, 2 Barra) on this device.
    void abrir(int area, int mesa);
    void pedir(const QString &nombre, int veces = 1);
    void pesar(const QString &nombre, double kilos);
    // The line of that name in the document just read.
    qint64 linea(const QString &nombre);
    // Entrecots of the compound table, two units.
    void dosEntrecots();
    // Two set menus of the day: a salad and meatballs, a gazpacho and chicken.
    void dosMenus();
    // Croquetas ×3, cañas ×3 of which one invited, fish weighed twice, two entrecots and two menus.
    void documentoVariado();
    // The split page's own rules on the lines last read: a tap on a row's origin, the
    // part's total, the part as checkout posts it.
    void tocarOrigen(const QString &nombre);
    double totalDestino();
    QString jsonDividir() const;
    DRowDatosCheckOut datos(qint64 tipo = 0);
    QList<FacturaGuardada> facturas();
    // Everything a refused or failed invoice must leave as it was.
    std::string huella();
    void ejecutarSql(const std::string &sql);
    QString ultimoError() const;
    void sinAvisos() const;

    std::unique_ptr<ServicioPrueba> s;
    DividirController m_division;
};
