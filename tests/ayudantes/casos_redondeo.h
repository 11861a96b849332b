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

// A document of weighed plates billed one per invoice, then its rest: what each invoice
// charges (the plates' `importe` is left empty), and what they add up to.
struct DocumentoEnPartes
{
    QList<CasoRedondeo> platos;
    QStringList facturas;
    QString total;
};

QList<DocumentoEnPartes> documentosEnPartes();
// Prices ending in odd cents, to run beside the demo's weighed ones.
QStringList preciosImpares();
