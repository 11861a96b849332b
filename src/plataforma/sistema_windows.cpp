/*
 * Keeps the screen on through the thread's execution state and reads the Wi-Fi name from the WLAN
 * API. Failures in the lookup leave the name empty.
 */
#include "sistema.h"

#include <windows.h>
#include <wlanapi.h>

void Sistema::mantenerPantallaEncendida(bool encendida)
{
    // ES_CONTINUOUS makes the flags last until the next such call; alone, it clears them. The
    // state belongs to the calling thread, so the release must come from the thread that asked.
    SetThreadExecutionState(encendida ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
}

QString Sistema::nombreWifi()
{
    HANDLE cliente = nullptr;
    DWORD version = 0;
    if (WlanOpenHandle(2, nullptr, &version, &cliente) != ERROR_SUCCESS)
        return {};
    QString nombre;
    PWLAN_INTERFACE_INFO_LIST interfaces = nullptr;
    if (WlanEnumInterfaces(cliente, nullptr, &interfaces) == ERROR_SUCCESS) {
        // The first connected adapter that yields a non-empty name ends the search.
        for (DWORD i = 0; i < interfaces->dwNumberOfItems && nombre.isEmpty(); ++i) {
            const WLAN_INTERFACE_INFO &info = interfaces->InterfaceInfo[i];
            if (info.isState != wlan_interface_state_connected)
                continue;
            DWORD tam = 0;
            PWLAN_CONNECTION_ATTRIBUTES atributos = nullptr;
            if (WlanQueryInterface(cliente, &info.InterfaceGuid, wlan_intf_opcode_current_connection, nullptr,
                                   &tam, reinterpret_cast<PVOID *>(&atributos), nullptr)
                == ERROR_SUCCESS) {
                const DOT11_SSID &ssid = atributos->wlanAssociationAttributes.dot11Ssid;
                // The SSID has a length and no terminating zero. It is converted before the memory
                // it sits in is freed.
                nombre = QString::fromUtf8(reinterpret_cast<const char *>(ssid.ucSSID), int(ssid.uSSIDLength));
                WlanFreeMemory(atributos);
            }
        }
        WlanFreeMemory(interfaces);
    }
    WlanCloseHandle(cliente, nullptr);
    return nombre;
}
