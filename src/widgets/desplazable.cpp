/*
 * Puts the content into a new scroll area, which takes ownership of it; the area has no parent yet
 * and belongs to the caller.
 */
#include "desplazable.h"

#include <QScrollArea>

QScrollArea *desplazable(QWidget *contenido, const QSize &tamano)
{
    auto *area = new QScrollArea;
    area->resize(tamano);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(contenido);
    // Has to come after setWidget, which turns this property on.
    contenido->setAutoFillBackground(false);
    return area;
}
