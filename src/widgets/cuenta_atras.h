#pragma once

#include <QLabel>

class QAccessibleInterface;

// Seconds left until something happens, shown as a number and offered to screen
// readers as a value between 0 and the full period.
class CuentaAtras final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CuentaAtras)

public:
    CuentaAtras(int valor, int maximo, QWidget *parent = nullptr);

    int valor() const { return m_valor; }
    int maximo() const { return m_maximo; }
    void setValor(int segundos);

    // For QAccessible::installFactory.
    static QAccessibleInterface *fabrica(const QString &clase, QObject *objeto);

private:
    int m_valor;
    int m_maximo;
};
