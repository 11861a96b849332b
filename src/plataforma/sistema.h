#pragma once

#include <QString>

// The calls that differ per operating system; one source file per system.
namespace Sistema {

// Asks the system not to blank the screen or sleep; false releases the request.
void mantenerPantallaEncendida(bool encendida);
// The SSID of the Wi-Fi network in use, or "" when there is none or nobody can tell.
QString nombreWifi();

} // namespace Sistema
