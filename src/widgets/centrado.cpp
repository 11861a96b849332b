/*
 * Wraps the content in a new frame that becomes its parent; the frame itself has no parent, so the
 * caller must place or delete it.
 */
#include "centrado.h"

#include <QHBoxLayout>
#include <QWidget>

QWidget *centrado(QWidget *contenido, int anchoMaximo)
{
    auto *marco = new QWidget;
    auto *centro = new QHBoxLayout(marco);
    centro->setContentsMargins(0, 0, 0, 0);
    contenido->setParent(marco);
    contenido->setMaximumWidth(anchoMaximo);
    centro->addWidget(contenido);
    return marco;
}
