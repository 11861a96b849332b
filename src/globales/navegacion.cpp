/*
 * Passes routes and arguments to the installed INavegacion; with none installed, both calls
 * resolve to an invalid QVariant, just as when a page is left by back.
 */
#include "navegacion.h"

#include <QDebug>

QCoro::Task<QVariant> Navegacion::push(QString ruta, QVariantList argumentos)
{
    if (!actual()) {
        qWarning().noquote() << "Sin navegación instalada para" << ruta;
        co_return QVariant();
    }
    co_return co_await actual()->push(ruta, argumentos);
}

QCoro::Task<QVariant> Navegacion::reemplazar(QString ruta, QVariantList argumentos)
{
    if (!actual())
        co_return QVariant();
    co_return co_await actual()->reemplazar(ruta, argumentos);
}
