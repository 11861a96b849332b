#pragma once

#include "instalable.h"

#include <QSize>
#include <QString>

enum class EstadoRed { desconocido, ninguna, conectada };

// What the program needs from the operating system.
class IPlataforma
{
public:
    virtual ~IPlataforma() = default;

    virtual void mantenerPantallaEncendida(bool encendida) = 0;
    // Empty when not on Wi-Fi or when the system cannot say.
    virtual QString nombreWifi() const = 0;
    virtual EstadoRed estadoRed() const = 0;
    virtual void terminar(int estado) = 0;
    // The size of the screen the program is shown on, in logical pixels.
    virtual QSize tamanoPantalla() const = 0;
};

class Plataforma final : public Instalable<IPlataforma>
{
public:
    Plataforma() = delete;

    // Taller than wide; false when nothing is installed.
    static bool vertical()
    {
        if (!actual())
            return false;
        const QSize s = actual()->tamanoPantalla();
        return s.height() > s.width();
    }
};
