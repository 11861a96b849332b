#pragma once

#include "vista_deslizable.h"

#include <QList>

#include <functional>

class ControladorPaginas;
class QWidget;

// What the kitchen display and the pick-up view show under their app bar: a progress
// indicator while loading, "No hay datos" when the answer was empty, else their pages.
QWidget *cuerpoCocina(bool cargando, bool sinDatos, const std::function<QWidget *()> &paginas);

// A swiped view of these pages, on the controller's page, telling it the page swiped to.
VistaDeslizable *vistaDePaginas(ControladorPaginas *paginas, const QList<VistaDeslizable::Fabrica> &fabricas);
