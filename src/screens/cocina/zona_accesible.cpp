#include "zona_accesible.h"

#include "contenido_zona.h"
#include "mesa_widget.h"

namespace {

// An order whose card is not built: far from the part of the grid on screen.
class PedidoAccesible final : public PartePintada
{
public:
    PedidoAccesible(ContenidoZona *contenido, int indice) : PartePintada(contenido), m_indice(indice) {}

    bool isValid() const override
    {
        return contenido() && m_indice < contenido()->cuenta() && !contenido()->tarjeta(m_indice);
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return nombreAccesibleTarjeta(contenido()->comanda(m_indice));
        if (t == QAccessible::Description)
            return QStringLiteral("Fuera de la vista");
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = contenido()->rectDe(m_indice);
        return {contenido()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.offscreen = true;
        s.invisible = !contenido() || !contenido()->isVisible();
        return s;
    }

    // Pressed, as a screen reader activates it: the order comes into view as its card.
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString &) const override { return QStringLiteral("Mostrar"); }
    QString localizedActionDescription(const QString &) const override { return QStringLiteral("Traer a la vista"); }
    void doAction(const QString &accion) override
    {
        if (accion == pressAction() && contenido())
            contenido()->traerAVista(m_indice);
    }

private:
    ContenidoZona *contenido() const { return static_cast<ContenidoZona *>(m_duenio.data()); }

    int m_indice;
};

} // namespace

ZonaAccesible::ZonaAccesible(ContenidoZona *contenido) : QAccessibleWidget(contenido, QAccessible::List) {}

ContenidoZona *ZonaAccesible::contenido() const
{
    return static_cast<ContenidoZona *>(widget());
}

int ZonaAccesible::childCount() const
{
    return contenido()->cuenta();
}

QAccessibleInterface *ZonaAccesible::child(int indice) const
{
    if (indice < 0 || indice >= contenido()->cuenta())
        return nullptr;
    if (QWidget *tarjeta = contenido()->tarjeta(indice))
        return QAccessible::queryAccessibleInterface(tarjeta);
    return m_pedidos.parte(indice, [this, indice] { return new PedidoAccesible(contenido(), indice); });
}

int ZonaAccesible::indexOfChild(const QAccessibleInterface *hijo) const
{
    if (!hijo)
        return -1;
    if (QObject *objeto = hijo->object()) {
        for (int i = 0; i < contenido()->cuenta(); ++i) {
            if (contenido()->tarjeta(i) == objeto)
                return i;
        }
        return -1;
    }
    const int *indice = m_pedidos.claveDe(hijo);
    return indice && hijo->isValid() ? *indice : -1;
}

QAccessibleInterface *ZonaAccesible::childAt(int x, int y) const
{
    // Qt gives screen coordinates. An index outside 0 to cuenta() - 1 becomes null in child(), so
    // it needs no test here.
    return child(contenido()->indiceEn(contenido()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *ZonaAccesible::fabrica(const QString &, QObject *objeto)
{
    if (auto *c = qobject_cast<ContenidoZona *>(objeto))
        return new ZonaAccesible(c);
    return nullptr;
}
