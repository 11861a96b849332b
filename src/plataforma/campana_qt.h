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
    // The sound has been read and can ring.
    bool cargada() const;

private:
    using Sonar = void (*)();
    using Cargada = bool (*)();
    Sonar m_sonar = nullptr;
    Cargada m_cargada = nullptr;
    bool m_intentado = false;
};
