#pragma once

#include "parte_pintada.h"

#include <QAccessibleWidget>

class TablaUnidades;

// A unit table as screen readers see it: its row names and cells are painted, so each is
// offered as an object of its own, row by row (the row's name, then its cells): a name in
// context, a role (button, radio button or check box), its state and, for a cell that takes
// taps, the press a finger would give it. Made only when an assistive technology asks.
class TablaAccesible final : public QAccessibleWidget
{
public:
    explicit TablaAccesible(TablaUnidades *tabla);

    int childCount() const override;
    QAccessibleInterface *child(int indice) const override;
    int indexOfChild(const QAccessibleInterface *hijo) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *fabrica(const QString &clase, QObject *objeto);

private:
    TablaUnidades *tabla() const;

    // One interface per index ever asked for, kept until the table goes.
    PartesPintadas<int> m_hijos;
};
