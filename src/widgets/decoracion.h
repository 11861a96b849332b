#pragma once

#include "temas.h"

#include <QRectF>
#include <QWidget>

class QPainter;

void pintarDecoracion(QPainter &painter, const QRectF &rect, const BoxDecoration &decoracion);
// The ring around the control that has the keyboard's focus: thick and dark, seen from afar
// on any of the app's colours.
void pintarFoco(QPainter &painter, const QRectF &rect, qreal radio = 4);

// A plain area painted with a box look: page backgrounds, tiles.
class FondoDecorado final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FondoDecorado)

public:
    explicit FondoDecorado(const BoxDecoration &decoracion, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BoxDecoration m_decoracion;
};
