#pragma once

#include "parte_pintada.h"

#include <QAccessibleWidget>

class ContenidoZona;

// A zone's grid as screen readers see it: every order in the grid's order, the card itself
// when built, otherwise a stand-in that names the order and brings it into view.
class ZonaAccesible final : public QAccessibleWidget
{
public:
    explicit ZonaAccesible(ContenidoZona *contenido);

    int childCount() const override;
    QAccessibleInterface *child(int indice) const override;
    int indexOfChild(const QAccessibleInterface *hijo) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *fabrica(const QString &clase, QObject *objeto);

private:
    ContenidoZona *contenido() const;

    // One stand-in per place ever asked for, kept until the grid goes.
    PartesPintadas<int> m_pedidos;
};
