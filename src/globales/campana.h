/*
 * Lets callers ring the bell through the installed implementation; with none installed, the call
 * does nothing.
 */
#pragma once

#include "instalable.h"

class ICampana
{
public:
    virtual ~ICampana() = default;
    virtual void sonar() = 0;
};

// The kitchen bell.
class Campana final : public Instalable<ICampana>
{
public:
    Campana() = delete;
    static void sonar()
    {
        if (actual())
            actual()->sonar();
    }
};
