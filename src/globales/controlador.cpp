/*
 * Turns a page controller's requests into signals, leaving redraw and closing to whoever is
 * connected, and lets Back through unless a subclass refuses.
 */
#include "controlador.h"

Controlador::Controlador(QObject *parent) : QObject(parent) {}

Controlador::~Controlador() = default;

QCoro::Task<bool> Controlador::onVolver()
{
    co_return true;
}

void Controlador::update()
{
    emit reconstruccionPedida();
}

void Controlador::update(const QStringList &ids)
{
    for (const QString &id : ids)
        emit reconstruccionElementoPedida(id);
}

void Controlador::cerrarPagina(const QVariant &resultado)
{
    emit cierrePedido(resultado);
}
