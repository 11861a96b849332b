#pragma once

#include "temas.h"

#include <QAbstractButton>

// A document in a list: a small coloured box with its table, its time without the
// seconds, and its amount, on a raised white card.
class TarjetaDocumento final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaDocumento)

public:
    TarjetaDocumento(const QString &mesa, const QList<QColor> &colorCaja, const QString &fechaYHora, double importe,
                     QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BoxDecoration m_fondo;
};
