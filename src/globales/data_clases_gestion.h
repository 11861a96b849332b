#pragma once

#include "dinero.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include "data_clases_compuestos.h"

// Records the waiter's side reads from the management service, and the
// request records built from them for billing and recovery.

// ---- Sales areas, tables, documents, menu card ----

struct DRowAreaVenta {
    qint64 morlantID = 0;                   // sent as "av"
    QString nombre;
    qint64 numMesas = 0;
    qint64 gestionComensales = 0;           // 1: ask for diners when opening a free table
    qint64 puedeFacturar = 0;               // 2: may not bill; 1: may bill but no cash; else free
    bool puedeCambiarPrecios = true;
    qint64 preguntarImprimir = 1;           // 1: confirm before printing the customer's ticket
    qint64 preguntarFacturar = 1;           // 1: confirm before billing
    qint64 numColsMesas = 0;                // columns of the table grid
    qint64 numDecUds = 0;                   // decimals allowed in unit quantities
    bool puedeQuitarArtImpCocina = true;    // may remove what was already sent to the kitchen
    bool puedeQuitarArtImpDocCli = true;    // may remove lines after the customer's ticket
    bool puedeModificarDocImpDocCli = true; // may change the document after the customer's ticket
    bool porDefectoImprimirComanda = true;  // initial print choice for kitchen comments
    QString mensajesAccionCocina;           // "|"-separated
    QString mensajesPredefinidosCocina;     // "|"-separated

    static DRowAreaVenta fromJson(const nlohmann::json &j);
};

struct DRowMesa {
    qint64 idMesa = 0;
    qint64 idDocHotel = 0;   // 0: no open document
    qint64 comensales = 0;
    qint64 colorInt = 0;     // 0..5, second state colour
    qint64 estadoMesa = 0;   // 0 free, 1 occupied; else bits: 2 ticket printed, 8 recovered
    QString mesa;            // table name
    QString color;           // tile colour name
    QString descripcion;

    static DRowMesa fromJson(const nlohmann::json &j);
    // Rights on the current table, read against the current sales area.
    bool usrPuedeQuitarUdsBorrar() const;
    bool usrNoPodeCambiarNada() const;
};

// An open document of the current sales area.
struct DRowDoc {
    QString mesa;
    QString color;
    QString fecha;           // with seconds; shown without them
    double importe = 0.0;

    static DRowDoc fromJson(const nlohmann::json &j);
};

struct DRowArticuloCarta {
    qint64 idArticulo = 0;
    QString nombre;
    bool esCompuesto = false;
    bool esMenu = false;
    qint64 platoDefecto = 0; // default kitchen course
    bool soloPeso = false;   // sold by weight: quantity typed when added
    qint64 decUdsVentas = 0;

    static DRowArticuloCarta fromJson(const nlohmann::json &j);
};

// A group of the menu card.
struct DRowCarta {
    qint64 idCarta = 0;
    QString nombre;
    QList<DRowArticuloCarta> articulos;
    bool seleccionado = false; // group shown on the order page; not in JSON

    static DRowCarta fromJson(const nlohmann::json &j);
};

// A line of the current document.
struct DRowArtDocActual {
    qint64 morlantID = 0;    // line id; sent as "id_articulo"
    QString nombre;
    qint64 tipoLinea = 0;    // 1 deletable article line; 2 white background
    bool fichaCompuestos = false;
    bool fichaMenu = false;
    double uds = 0.0;
    double udsRegalo = 0.0;  // free of charge
    qint64 udsPlato1 = 0;
    qint64 udsPlato2 = 0;
    qint64 udsPlato3 = 0;
    qint64 udsPlato4 = 0;
    bool gestionaPlatos = true;
    double importe = 0.0;
    double precio = 0.0;
    qint64 decUdsVentas = 0;
    Dinero::Facturado facturado; // by the document's invoices; the same on every line

    static DRowArtDocActual fromJson(const nlohmann::json &j);
};

// ---- Billing ----

// What the document's invoices charged, as a service that bills in parts writes it on each
// line it sends ("Facturado", "FacturadoExacto"); nothing when the keys are missing.
Dinero::Facturado leerFacturado(const nlohmann::json &j);

// A payment method row of the checkout data.
struct DRowCobro {
    qint64 idFpago = 0;
    QString nombre;
    bool esEfectivo = false;
    double importe = 0.0;
    QString importeTxt;      // as typed on the keypad; starts as the received amount

    static DRowCobro fromJson(const nlohmann::json &j);
};

struct DRowDatosCheckOut {
    QString tipoStr;
    qint64 tipoDoc = 1;      // 1 Factura, 3 Albaran, 4 Factura simplificada
    QString fecha;
    QString serie;
    qint64 numero = 0;
    double total = 0.0;
    double diferencia = 0.0;
    qint64 tipoCambio = 0;   // 1 change to give back, 3 tip
    double cambio = 0.0;     // excess of the payments over the total
    QString cambioTxt = QStringLiteral("Cambio"); // label of the change row; not in JSON
    QList<DRowCobro> cobros;

    static DRowDatosCheckOut fromJson(const nlohmann::json &j);
};

// One entry of the posted checkout document.
struct CheckOutJson {
    qint64 idFpago = 0;      // 0 for the change entry
    qint64 tipoCambio = 0;   // 0 for a payment entry
    double importe = 0.0;

    nlohmann::ordered_json toJson() const;
};

// A line of the document prepared for splitting.
struct DRowDividirDoc {
    qint64 idArticulo = 0;
    qint64 idArticuloCompuesto = 0; // compound's line for a part of it; else 0
    qint64 idArticuloMenu = 0;      // menu's line for a dish of it; else 0
    QString nombre;
    double udsTotal = 0.0;
    double udsOrigen = 0.0;         // left on the origin
    double udsDestino = 0.0;        // moved to the partial bill
    double peso = 0.0;              // 0 unless sold by weight
    double uds = 0.0;               // what `reponer` puts back on the origin
    double udsRegalo = 0.0;
    double precioLinea = 0.0;
    bool esCompuesto = false;
    qint64 numeroCompuesto = 0;
    bool esMenu = false;
    qint64 numeroMenu = 0;
    double precioPadre = 0.0;       // per-unit price added from its compound or menu
    Dinero::Facturado facturado;    // by the document's invoices; the same on every line

    static DRowDividirDoc fromJson(const nlohmann::json &j);
};

// One line of a posted partial bill.
struct DividirCheckOutJson {
    qint64 idArticulo = 0;
    qint64 idArticuloCompuesto = 0;
    qint64 numeroCompuesto = 0;
    qint64 idArticuloMenu = 0;
    qint64 numeroMenu = 0;
    double udsTotal = 0.0;   // the weight for a line sold by weight
    double udsRegalo = 0.0;
    double peso = 0.0;

    nlohmann::ordered_json toJson() const;
};

// ---- Recovery ----

// A document the service offers to bring back to its table.
struct DRowDocRecuperado {
    qint64 morlantID = 0;
    qint64 idCliente = 0;
    qint64 ocupantes = 0;
    qint64 numeroDocDiario = 0; // number of the day
    qint64 idMesa = 0;
    QString mesa;
    QString fechaYHora;         // with seconds; shown without them
    qint64 idUsuario = 0;
    qint64 idPuesto = 0;
    qint64 idAlmacen = 0;
    qint64 idTarifa = 0;
    qint64 opcionesCalculo = 0;
    double totalImporte = 0.0;

    static DRowDocRecuperado fromJson(const nlohmann::json &j);
};

// The recovery request; its keys are taken from the document it holds.
struct DocRecJson {
    DRowDocRecuperado doc;

    nlohmann::ordered_json toJson() const;
    // The map as the service reads it: {Key: value, Key: value}, nothing quoted.
    QString texto() const;
};
