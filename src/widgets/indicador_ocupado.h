#pragma once

#include <QString>

class QProgressBar;
class QWidget;

// The busy indicator of every page: a bar that runs without end, named for tests and
// screen readers.
QProgressBar *indicadorOcupado(const QString &nombre, QWidget *parent, int ancho = 200);
