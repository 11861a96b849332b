#include "tarjeta_accesible.h"

#include "tarjeta_cocina.h"

#include <QPointer>
#include <QWindow>

namespace {

const QString kPulsacionLarga = QStringLiteral("pulsacionLarga");

class CeldaAccesible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CeldaAccesible(TarjetaCocina *tarjeta, QPoint celda) : m_tarjeta(tarjeta), m_celda(celda) {}

    bool isValid() const override { return m_tarjeta && m_tarjeta->celdasDeUnidades().contains(m_celda); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_tarjeta ? m_tarjeta->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tarjeta.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_tarjeta ? m_tarjeta->descripcionCelda(m_celda.y(), m_celda.x()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_tarjeta)
            return {};
        const QRect r = m_tarjeta->rectCelda(m_celda.y(), m_celda.x());
        return {m_tarjeta->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_tarjeta || !m_tarjeta->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList acciones{pressAction()};
        if (m_tarjeta && m_tarjeta->columnas().value(m_celda.x()).uds == 1)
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
        if (m_tarjeta)
            m_tarjeta->pulsarCelda(m_celda.y(), m_celda.x(), accion == kPulsacionLarga);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TarjetaCocina> m_tarjeta;
    QPoint m_celda;
};

} // namespace

TarjetaAccesible::TarjetaAccesible(TarjetaCocina *tarjeta) : QAccessibleWidget(tarjeta, QAccessible::Grouping) {}

TarjetaAccesible::~TarjetaAccesible()
{
    for (const QAccessible::Id id : std::as_const(m_celdas))
        QAccessible::deleteAccessibleInterface(id);
}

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
    auto it = m_celdas.constFind(celda);
    if (it == m_celdas.constEnd())
        it = m_celdas.insert(celda, QAccessible::registerAccessibleInterface(new CeldaAccesible(tarjeta(), celda)));
    return QAccessible::accessibleInterface(*it);
}

int TarjetaAccesible::indexOfChild(const QAccessibleInterface *hijo) const
{
    const QList<QPoint> celdas = tarjeta()->celdasDeUnidades();
    for (int i = 0; i < celdas.size(); ++i) {
        const auto it = m_celdas.constFind(celdas.at(i));
        if (it != m_celdas.constEnd() && QAccessible::accessibleInterface(*it) == hijo)
            return i;
    }
    return -1;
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
    if (auto *t = qobject_cast<TarjetaCocina *>(objeto))
        return new TarjetaAccesible(t);
    return nullptr;
}
