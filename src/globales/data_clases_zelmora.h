#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

// Kitchen orders as the service sends them to the kitchen display and the
// waiters' pick-up view.

// One line of a kitchen order.
struct DRowComandaList {
    qint64 idDocHotel = 0;          // below 1: line of a by-course order
    QString idUdsDestino;           // kitchen-units record; sent as "id" when marking
    qint64 idArticulo = 0;
    qint64 idArticuloCompuesto = 0; // for a component: the compound's idArticulo
    qint64 tipoOrigen = 0;          // 1 ordered directly; else from a compound or menu
    QString nombre;
    QString nombreCompuesto;
    double udsTotal = 0.0;
    double udsPreparadas = 0.0;
    double udsEnPreparacion = 0.0;
    double udsPlato1 = 0.0;
    double udsPlato2 = 0.0;
    double udsPlato3 = 0.0;
    double udsPlato4 = 0.0;
    double peso = 0.0;
    qint64 esCompuesto = 0;         // 1: head line of a compound
    qint64 numeroCompuesto = 0;
    qint64 numeroMenu = 0;
    qint64 segundosModificacionCamarero = 0; // age for the waiter side
    qint64 segundosModificacionCocina = 0;   // age for the kitchen side
    QString mesa;                   // not in JSON; null until the pick-up view sets it
    bool lSinComponentes = false;   // not in JSON; head line with none of its parts in the order

    static DRowComandaList fromJson(const nlohmann::json &j);
};

// One kitchen order: the lines of one document for one printer, or of one
// course when impresora is 9999.
struct DRowComanda {
    qint64 idDoc = 0;               // 0: the pick-up view's synthetic order
    qint64 plato = 0;
    qint64 impresora = 0;
    qint64 estadoMesa = 0;          // bit 8: recovered document
    QString hora;
    QString areaventa;
    QString mesa;
    qint64 ocupantes = 0;
    bool cambio = false;            // on the first order, rings the bell
    bool columnaPreparacion = false; // three-step marking with an in-preparation column
    // An order built in code shows the courses column; one read from JSON
    // without "lColumnaPlatos" does not.
    bool columnaPlatos = true;
    QList<DRowComandaList> lstPlatos;

    static DRowComanda fromJson(const nlohmann::json &j);
};
