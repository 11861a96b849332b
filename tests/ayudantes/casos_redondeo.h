#pragma once

// The shared table of roundings (tests/datos/redondeo.json), read alike by the client's and
// the service's tests: a quantity times a price, billed to the cent.
#include <QList>
#include <QString>
#include <QStringList>

struct CasoRedondeo
{
    QString cantidad;
    QString precio;
    QString importe;
};

QList<CasoRedondeo> casosRedondeo();
// Prices ending in odd cents, to run beside the demo's weighed ones.
QStringList preciosImpares();
