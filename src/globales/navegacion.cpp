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

void Navegacion::reemplazar(QString ruta, QVariantList argumentos)
{
    if (actual())
        actual()->reemplazar(ruta, argumentos);
}
