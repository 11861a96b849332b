#pragma once

#include "pagina.h"

class CajaTexto;
class CheckoutController;
struct DRowCobro;

// Paying a document: its header, the payment methods with their amounts and buttons, a
// keypad, and "Salir", "Imprimir" and "Facturar".
class CheckoutPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckoutPage)

public:
    explicit CheckoutPage(QWidget *parent = nullptr);

    CheckoutController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *cabecera(QWidget *parent);
    QWidget *filaCobro(const DRowCobro &cobro, int indice, QWidget *parent);
    QWidget *botonesFinales(QWidget *parent);
    CajaTexto *caja(const QString &texto, const QColor &fondo, const QColor &color, QWidget *parent, int lineas = 1);

    CheckoutController *m_controller = nullptr;
};
