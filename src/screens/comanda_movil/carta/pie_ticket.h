#pragma once

#include <QWidget>

class TextEx;

// The foot of the ticket: what the table owes, as checkout will ask for it, and what its
// invoices already charged when part of it was billed.
class PieTicket final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PieTicket)

public:
    explicit PieTicket(QWidget *parent = nullptr);

    // In cents.
    void mostrar(qint64 porCobrar, qint64 facturado);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextEx *m_facturado = nullptr;
    TextEx *m_etiqueta = nullptr;
    TextEx *m_total = nullptr;
};
