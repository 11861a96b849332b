#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

// A part of a painted widget offered to screen readers as an object of its own (a kitchen
// card's cell, a unit table's cell): no children, no object, pressed through its actions.
// Its parent is the widget that paints it; a subclass says what it is and does.
class PartePintada : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit PartePintada(QWidget *duenio) : m_duenio(duenio) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_duenio.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    void *interface_cast(QAccessible::InterfaceType tipo) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QPointer<QWidget> m_duenio;
};

// The parts of one widget asked for so far, each registered once under its key and kept
// until the widget's own interface goes.
template<class Clave>
class PartesPintadas
{
public:
    PartesPintadas() = default;
    PartesPintadas(const PartesPintadas &) = delete;
    PartesPintadas &operator=(const PartesPintadas &) = delete;
    ~PartesPintadas()
    {
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *parte(const Clave &clave, const std::function<QAccessibleInterface *()> &crear) const
    {
        auto it = m_ids.constFind(clave);
        if (it == m_ids.constEnd())
            it = m_ids.insert(clave, QAccessible::registerAccessibleInterface(crear()));
        return QAccessible::accessibleInterface(*it);
    }

    // The key of a part already made, or nullptr.
    const Clave *claveDe(const QAccessibleInterface *parte) const
    {
        for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == parte)
                return &it.key();
        }
        return nullptr;
    }

private:
    mutable QHash<Clave, QAccessible::Id> m_ids;
};

// A painted widget as screen readers see it when all its children are painted parts, one per
// index: a subclass says how many there are, where each is and makes each one.
class WidgetDePartes : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return cuentaDePartes(); }
    QAccessibleInterface *child(int indice) const override
    {
        if (indice < 0 || indice >= cuentaDePartes())
            return nullptr;
        return m_partes.parte(indice, [this, indice] { return crearParte(indice); });
    }
    int indexOfChild(const QAccessibleInterface *hijo) const override
    {
        const int *indice = m_partes.claveDe(hijo);
        return indice && *indice < cuentaDePartes() ? *indice : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < cuentaDePartes(); ++i) {
            if (rectDeParte(i).contains(local))
                return child(i);
        }
        return nullptr;
    }

protected:
    virtual int cuentaDePartes() const = 0;
    // In the widget's coordinates.
    virtual QRect rectDeParte(int indice) const = 0;
    virtual QAccessibleInterface *crearParte(int indice) const = 0;

private:
    PartesPintadas<int> m_partes;
};
