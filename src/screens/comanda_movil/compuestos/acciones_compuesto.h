#pragma once

#include <QString>

#include <functional>

class QWidget;

// The action row under a compound editor: on the left its own button ("Vaciar", "+1"),
// or "Quitar del Menú" from a set menu; on the right "Salir" and "Guardar", or the
// progress indicator while saving.
struct AccionesCompuesto
{
    QString textoPropio;
    std::function<void()> propio;
    std::function<void()> quitarDelMenu;
    std::function<void()> salir;
    std::function<void()> guardar;
    // What a screen reader calls the own button, when its text says too little ("+1").
    QString nombrePropio;

    QWidget *construir(QWidget *parent, bool desdeMenu, bool guardando) const;
};
