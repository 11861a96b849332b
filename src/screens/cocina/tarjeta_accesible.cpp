/*
 * Presents the painted unit cells of a card to assistive technology as buttons inside a grouping.
 * fabrica makes the card's interface, which asks celdasDeUnidades again on each call, so count,
 * index and hit test follow the order now shown. A CeldaAccesible stores only its column and row,
 * reads the rest from the card when asked, and sends its actions to pulsarCelda.
 */
#include "tarjeta_accesible.h"

#include "tarjeta_cocina.h"

namespace {

const QString kPulsacionLarga = QStringLiteral("pulsacionLarga");

class CeldaAccesible final : public PartePintada
{
public:
    CeldaAccesible(TarjetaCocina *tarjeta, QPoint celda) : PartePintada(tarjeta), m_celda(celda) {}

    // The interface can outlive the state it was made for, so it is valid only while its cell is
    // still among those shown.
    bool isValid() const override { return tarjeta() && tarjeta()->celdasDeUnidades().contains(m_celda); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && tarjeta() ? tarjeta()->descripcionCelda(m_celda.y(), m_celda.x()) : QString();
    }
    QRect rect() const override
    {
        if (!tarjeta())
            return {};
        const QRect r = tarjeta()->rectCelda(m_celda.y(), m_celda.x());
        return {tarjeta()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !tarjeta() || !tarjeta()->isVisible();
        s.focusable = s.selectable = true;
        // Selection belongs to the row, so the unit cells of the selected row all report it.
        s.focused = s.selected = tarjeta() && tarjeta()->filaSeleccionada() == m_celda.y();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList acciones{pressAction()};
        // Only the preparation column offers going back; value gives a default column, with uds 0,
        // when the index no longer exists.
        if (tarjeta() && tarjeta()->columnas().value(m_celda.x()).uds == 1)
            acciones.append(kPulsacionLarga);
        return acciones;
    }
    QString localizedActionName(const QString &accion) const override
    {
        return accion == kPulsacionLarga ? QStringLiteral("Devolver a pendiente") : QStringLiteral("Marcar");
    }
    QString localizedActionDescription(const QString &accion) const override { return localizedActionName(accion); }
    void doAction(const QString &accion) override
    {
        // pulsarCelda checks the cell and the card's gestures again, so an action on a cell that
        // is no longer active is ignored.
        if (tarjeta())
            tarjeta()->pulsarCelda(m_celda.y(), m_celda.x(), accion == kPulsacionLarga);
    }

private:
    TarjetaCocina *tarjeta() const { return static_cast<TarjetaCocina *>(m_duenio.data()); }

    QPoint m_celda;
};

} // namespace

TarjetaAccesible::TarjetaAccesible(TarjetaCocina *tarjeta) : QAccessibleWidget(tarjeta, QAccessible::Grouping) {}

TarjetaCocina *TarjetaAccesible::tarjeta() const
{
    return static_cast<TarjetaCocina *>(widget());
}

int TarjetaAccesible::childCount() const
{
    return int(tarjeta()->celdasDeUnidades().size());
}

QAccessibleInterface *TarjetaAccesible::child(int indice) const
{
    const QList<QPoint> celdas = tarjeta()->celdasDeUnidades();
    if (indice < 0 || indice >= celdas.size())
        return nullptr;
    const QPoint celda = celdas.at(indice);
    // Keyed by cell and not by index, so a cell keeps its interface when rows before it stop being
    // active and its index drops.
    return m_celdas.parte(celda, [this, celda] { return new CeldaAccesible(tarjeta(), celda); });
}

int TarjetaAccesible::indexOfChild(const QAccessibleInterface *hijo) const
{
    const QPoint *celda = m_celdas.claveDe(hijo);
    // A known interface whose cell is no longer shown also gives -1, since indexOf does not find
    // it.
    return celda ? int(tarjeta()->celdasDeUnidades().indexOf(*celda)) : -1;
}

QAccessibleInterface *TarjetaAccesible::childAt(int x, int y) const
{
    const QPoint local = tarjeta()->mapFromGlobal(QPoint(x, y));
    const QList<QPoint> celdas = tarjeta()->celdasDeUnidades();
    for (int i = 0; i < celdas.size(); ++i) {
        if (tarjeta()->rectCelda(celdas.at(i).y(), celdas.at(i).x()).contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface *TarjetaAccesible::fabrica(const QString &, QObject *objeto)
{
    // Null for other objects lets Qt go on to its other factories.
    if (auto *t = qobject_cast<TarjetaCocina *>(objeto))
        return new TarjetaAccesible(t);
    return nullptr;
}
