/*
 * Ignores screen requests and gives an empty Wi-Fi name.
 */
#include "sistema.h"

void Sistema::mantenerPantallaEncendida(bool) {}

QString Sistema::nombreWifi()
{
    return {};
}
