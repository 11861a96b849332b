#pragma once

class QScrollArea;
class QSize;
class QWidget;

// A borderless vertical list over its parent's background, as wide as the area,
// dragged with a finger like every scroll area of the program.
QScrollArea *desplazable(QWidget *contenido, const QSize &tamano);
