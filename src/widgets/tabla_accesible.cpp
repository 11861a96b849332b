#include "tabla_accesible.h"

#include "tabla_unidades.h"

#include <QPointer>
#include <QWindow>

namespace {

// A row's name (columna -1) or one of its cells.
class ParteAccesible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ParteAccesible(TablaUnidades *tabla, int fila, int columna) : m_tabla(tabla), m_fila(fila), m_columna(columna) {}

    bool isValid() const override
    {
        return m_tabla && m_fila < m_tabla->numeroFilas() && m_columna < m_tabla->numeroColumnas();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_tabla ? m_tabla->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tabla.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return esNombre() ? m_tabla->nombreFila(m_fila) : m_tabla->nombreCelda(m_fila, m_columna);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return esNombre() ? m_tabla->rectGlobalNombre(m_fila) : m_tabla->rectGlobalCelda(m_fila, m_columna);
    }
    QAccessible::Role role() const override
    {
        if (esNombre() || !isValid())
            return QAccessible::RowHeader;
        const TablaUnidades::Contenido k = m_tabla->contenido(m_fila, m_columna);
        if (!k.pulsable)
            return QAccessible::StaticText;
        switch (k.papel) {
        case TablaUnidades::Contenido::Papel::radio:
            return QAccessible::RadioButton;
        case TablaUnidades::Contenido::Papel::casilla:
            return QAccessible::CheckBox;
        case TablaUnidades::Contenido::Papel::boton:
            break;
        }
        return QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_tabla->isVisible();
        s.offscreen = !m_tabla->seVe(rect());
        if (esNombre())
            return s;
        const TablaUnidades::Contenido k = m_tabla->contenido(m_fila, m_columna);
        s.checkable = k.pulsable && k.papel != TablaUnidades::Contenido::Papel::boton;
        s.checked = s.checkable && k.marcada;
        s.focusable = true;
        s.focused = m_tabla->celdas()->hasFocus() && m_tabla->celdaActual() == QPoint(m_columna, m_fila);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (esNombre() || !isValid() || !m_tabla->contenido(m_fila, m_columna).pulsable)
            return {};
        return {pressAction()};
    }
    void doAction(const QString &accion) override
    {
        // The tap may build the page again: this object then describes a table that is gone.
        if (accion == pressAction() && isValid())
            m_tabla->pulsar(m_fila, m_columna);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool esNombre() const { return m_columna < 0; }

    QPointer<TablaUnidades> m_tabla;
    int m_fila;
    int m_columna;
};

} // namespace

TablaAccesible::TablaAccesible(TablaUnidades *tabla) : QAccessibleWidget(tabla, QAccessible::Table) {}

TablaAccesible::~TablaAccesible()
{
    for (const QAccessible::Id id : std::as_const(m_hijos))
        QAccessible::deleteAccessibleInterface(id);
}

TablaUnidades *TablaAccesible::tabla() const
{
    return static_cast<TablaUnidades *>(widget());
}

int TablaAccesible::childCount() const
{
    return tabla()->numeroFilas() * (tabla()->numeroColumnas() + 1);
}

QAccessibleInterface *TablaAccesible::child(int indice) const
{
    if (indice < 0 || indice >= childCount())
        return nullptr;
    auto it = m_hijos.constFind(indice);
    if (it == m_hijos.constEnd()) {
        const int porFila = tabla()->numeroColumnas() + 1;
        auto *parte = new ParteAccesible(tabla(), indice / porFila, indice % porFila - 1);
        it = m_hijos.insert(indice, QAccessible::registerAccessibleInterface(parte));
    }
    return QAccessible::accessibleInterface(*it);
}

int TablaAccesible::indexOfChild(const QAccessibleInterface *hijo) const
{
    for (auto it = m_hijos.constBegin(); it != m_hijos.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == hijo)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *TablaAccesible::childAt(int x, int y) const
{
    const QPoint punto(x, y);
    const int porFila = tabla()->numeroColumnas() + 1;
    for (int f = 0; f < tabla()->numeroFilas(); ++f) {
        if (tabla()->rectGlobalNombre(f).contains(punto))
            return child(f * porFila);
        for (int c = 0; c < tabla()->numeroColumnas(); ++c) {
            if (tabla()->rectGlobalCelda(f, c).contains(punto))
                return child(f * porFila + c + 1);
        }
    }
    return nullptr;
}

QAccessibleInterface *TablaAccesible::fabrica(const QString &, QObject *objeto)
{
    if (auto *t = qobject_cast<TablaUnidades *>(objeto))
        return new TablaAccesible(t);
    return nullptr;
}
