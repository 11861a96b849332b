/*
 * Makes a progress bar without text whose range of 0 to 0 puts it in Qt's busy mode.
 */
#include "indicador_ocupado.h"

#include <QProgressBar>

QProgressBar *indicadorOcupado(const QString &nombre, QWidget *parent, int ancho)
{
    auto *progreso = new QProgressBar(parent);
    progreso->setObjectName(nombre);
    progreso->setAccessibleName(nombre);
    progreso->setRange(0, 0);
    progreso->setTextVisible(false);
    progreso->setMaximumWidth(ancho);
    return progreso;
}
