#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Header lists keep their order: the service sees them exactly as listed.
using ListaCabeceras = QList<QPair<QString, QString>>;

// The one connection to the management service. It remembers the error text,
// process name and query of the last request so the error display can name them.
class ConexionWCF final
{
public:
    ConexionWCF();

    QString error;
    QString proceso;
    QString url;
    ListaCabeceras headersGet;
    ListaCabeceras headersPost;
};
