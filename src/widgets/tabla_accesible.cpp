#include "tabla_accesible.h"

#include "tabla_unidades.h"

namespace {

// A row's name (columna -1) or one of its cells.
class ParteAccesible final : public PartePintada
{
public:
    ParteAccesible(TablaUnidades *tabla, int fila, int columna) : PartePintada(tabla), m_fila(fila), m_columna(columna) {}

    bool isValid() const override
    {
        return tabla() && m_fila < tabla()->numeroFilas() && m_columna < tabla()->numeroColumnas();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return esNombre() ? tabla()->nombreFila(m_fila) : tabla()->nombreCelda(m_fila, m_columna);
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return esNombre() ? tabla()->rectGlobalNombre(m_fila) : tabla()->rectGlobalCelda(m_fila, m_columna);
    }
    QAccessible::Role role() const override
    {
        if (esNombre() || !isValid())
            return QAccessible::RowHeader;
        const TablaUnidades::Contenido k = tabla()->contenido(m_fila, m_columna);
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
        s.invisible = !tabla()->isVisible();
        s.offscreen = !tabla()->seVe(rect());
        if (esNombre())
            return s;
        const TablaUnidades::Contenido k = tabla()->contenido(m_fila, m_columna);
        s.checkable = k.pulsable && k.papel != TablaUnidades::Contenido::Papel::boton;
        s.checked = s.checkable && k.marcada;
        s.focusable = true;
        s.focused = tabla()->celdas()->hasFocus() && tabla()->celdaActual() == QPoint(m_columna, m_fila);
        return s;
    }

    QStringList actionNames() const override
    {
        if (esNombre() || !isValid() || !tabla()->contenido(m_fila, m_columna).pulsable)
            return {};
        return {pressAction()};
    }
    void doAction(const QString &accion) override
    {
        // The tap may build the page again: this object then describes a table that is gone.
        if (accion == pressAction() && isValid())
            tabla()->pulsar(m_fila, m_columna);
    }

private:
    TablaUnidades *tabla() const { return static_cast<TablaUnidades *>(m_duenio.data()); }
    bool esNombre() const { return m_columna < 0; }

    int m_fila;
    int m_columna;
};

} // namespace

TablaAccesible::TablaAccesible(TablaUnidades *tabla) : QAccessibleWidget(tabla, QAccessible::Table) {}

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
    const int porFila = tabla()->numeroColumnas() + 1;
    return m_hijos.parte(indice, [this, indice, porFila] {
        return new ParteAccesible(tabla(), indice / porFila, indice % porFila - 1);
    });
}

int TablaAccesible::indexOfChild(const QAccessibleInterface *hijo) const
{
    const int *indice = m_hijos.claveDe(hijo);
    return indice ? *indice : -1;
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
