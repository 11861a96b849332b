/*
 * Shows a number of seconds in a label and offers it to assistive technology as a value with a
 * range. setValor changes the stored number and the label and then announces the change; the
 * accessible object keeps no copy and reads the widget each time. Qt obtains that object through
 * fabrica, which has to be installed as a factory first.
 */
#include "cuenta_atras.h"

#include <QAccessibleWidget>

namespace {

class CuentaAtrasAccesible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit CuentaAtrasAccesible(CuentaAtras *cuenta) : QAccessibleWidget(cuenta, QAccessible::Clock) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? QString::number(cuenta()->valor()) : QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        // The cast selects the second base class: the result travels as a void pointer, so the
        // address must already be that of the value interface.
        return tipo == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(tipo);
    }

    QVariant currentValue() const override { return cuenta()->valor(); }
    // Read only: the countdown is set by its timer, not by the reader.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return cuenta()->maximo(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast holds because fabrica creates this object for a CuentaAtras only.
    CuentaAtras *cuenta() const { return static_cast<CuentaAtras *>(widget()); }
};

} // namespace

CuentaAtras::CuentaAtras(int valor, int maximo, QWidget *parent)
    : QLabel(QString::number(valor), parent), m_valor(valor), m_maximo(maximo)
{
    // Repainted every second: opaque, so that nothing under it is painted again with it.
    setAutoFillBackground(true);
}

void CuentaAtras::setValor(int segundos)
{
    if (segundos == m_valor)
        return;
    // Stored before the event goes out, since a reader may respond by asking for the current
    // value.
    m_valor = segundos;
    setNum(segundos);
    QAccessibleValueChangeEvent cambio(this, segundos);
    QAccessible::updateAccessibility(&cambio);
}

QAccessibleInterface *CuentaAtras::fabrica(const QString &clase, QObject *objeto)
{
    if (clase == QLatin1String("CuentaAtras") && objeto && objeto->isWidgetType())
        return new CuentaAtrasAccesible(static_cast<CuentaAtras *>(objeto));
    // Null tells Qt that this factory does not handle the class, so it can try others.
    return nullptr;
}
