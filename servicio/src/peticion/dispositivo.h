#pragma once

#include <string>

namespace servicio {

// Who is asking: the station number and the device id.
struct Dispositivo
{
    std::string puesto;
    std::string uuid;
};

} // namespace servicio
