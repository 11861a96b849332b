#pragma once

#include "campana.h"

#include <QtGlobal>

// The bell plays through Qt Multimedia, which drags a whole audio stack into the
// process. It lives in a module loaded on the first ring, so devices that never
// ring (every waiter's) start without it.
class CampanaDiferida final : public ICampana
{
public:
    void sonar() override;

private:
    using Sonar = void (*)();
    Sonar m_sonar = nullptr;
    bool m_intentado = false;
};
