#pragma once

#include "vista_deslizable.h"

#include <QList>

#include <functional>

class QWidget;

// What the kitchen display and the pick-up view show under their app bar: a progress
// indicator while loading, "No hay datos" when the answer was empty, else their pages.
QWidget *cuerpoCocina(bool cargando, bool sinDatos, const std::function<QWidget *()> &paginas);
