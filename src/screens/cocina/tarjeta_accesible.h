#pragma once

#include "parte_pintada.h"

#include <QAccessibleWidget>
#include <QPoint>

class TarjetaCocina;

// A kitchen card as screen readers see it: its unit cells are painted, not widgets,
// so each is offered as a button of its own that can be pressed (and, in
// preparation, long-pressed) as with a finger.
class TarjetaAccesible final : public QAccessibleWidget
{
public:
    explicit TarjetaAccesible(TarjetaCocina *tarjeta);

    int childCount() const override;
    QAccessibleInterface *child(int indice) const override;
    int indexOfChild(const QAccessibleInterface *hijo) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *fabrica(const QString &clase, QObject *objeto);

private:
    TarjetaCocina *tarjeta() const;

    // One interface per cell ever asked for, kept until the card goes.
    PartesPintadas<QPoint> m_celdas;
};
