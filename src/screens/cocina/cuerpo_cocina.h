#pragma once

#include <functional>

class ControladorPaginas;
class QWidget;
class VistaDeslizable;

// What the kitchen display and the pick-up view show under their app bar: a progress
// indicator while loading, "No hay datos" when the answer was empty, else their pages.
QWidget *cuerpoCocina(bool cargando, bool sinDatos, const std::function<QWidget *()> &paginas);

// A swiped view that shows the controller's page and tells it the page swiped to.
VistaDeslizable *vistaDePaginas(ControladorPaginas *paginas);
