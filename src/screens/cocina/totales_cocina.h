#pragma once

#include "cocina_reglas.h"

#include <QList>
#include <QString>

// What a kitchen page still has to make, dish by dish, summed over all its orders.
namespace TotalesCocina {

struct TotalPlato
{
    QString nombre;
    qint64 idArticulo = 0;
    // As the cards show them: each line's whole units.
    qint64 pendientes = 0;
    qint64 enPreparacion = 0;
    // The kitchen age of its longest-waiting line, and where that line is.
    qint64 espera = 0;
    CocinaReglas::ClaveComanda comanda;
    QString linea;
    bool operator==(const TotalPlato &) const = default;
};

// The dishes with units pending or in preparation, longest-waiting first.
QList<TotalPlato> calcular(const QList<DRowComanda> &comandas);
// "Croquetas de jamón · 7 pendientes · 2 en preparación"; a count of none is left out.
QString texto(const TotalPlato &total);

} // namespace TotalesCocina
