/*
 * Waits for the preferences, opens the requested starting mode if there is one, and then turns
 * menu choices into navigation. A starting mode goes through onClickBtn() just as a tap does, once
 * its station is known to be set. The numbers 0 to 3 are an agreement with the page, which sends
 * the position of the entry tapped.
 */
#include "menu_controller.h"

#include "app_controler.h"
#include "dialogos.h"
#include "navegacion.h"
#include "plataforma.h"

#include <QPointer>

#include <utility>

MenuMainController::MenuMainController(PantallaInicial inicial, QObject *parent)
    : Controlador(parent), m_inicial(inicial)
{
}

void MenuMainController::onInit()
{
    cargar();
}

QCoro::Task<> MenuMainController::cargar()
{
    QPointer<MenuMainController> self(this);
    co_await GBL::initPrefs();
    if (!self)
        co_return;
    // The menu is released before the starting mode opens, so it is ready underneath when that
    // screen closes.
    m_cargando = false;
    update();
    co_await abrirInicial();
}

QCoro::Task<> MenuMainController::abrirInicial()
{
    // The request is used up as it is read: another call would find menu and return.
    const PantallaInicial inicial = std::exchange(m_inicial, PantallaInicial::menu);
    if (inicial == PantallaInicial::menu)
        co_return;
    const bool cocina = inicial == PantallaInicial::cocina;
    // The menu offers only the modes this device has a station for; the same holds here.
    if ((cocina ? GBL::puesto : GBL::puestoCam).isEmpty()) {
        co_await Dialogos::okMessage(QStringLiteral("Pantalla de inicio"),
                                     cocina ? QStringLiteral("Este dispositivo no tiene puesto de cocina. "
                                                             "Póngalo en Configuración.")
                                            : QStringLiteral("Este dispositivo no tiene puesto de camarero. "
                                                             "Póngalo en Configuración."));
        co_return;
    }
    co_await onClickBtn(cocina ? 1 : 0);
}

QCoro::Task<> MenuMainController::onClickBtn(int n)
{
    // The menu may be gone by the time a pushed screen returns, so the update after Configuración
    // depends on this pointer.
    QPointer<MenuMainController> self(this);
    switch (n) {
    case 0:
        co_await Navegacion::push(QLatin1String(Rutas::kAreasVenta));
        break;
    case 1:
        co_await Navegacion::push(QLatin1String(Rutas::kCocina));
        break;
    case 2:
        co_await Navegacion::push(QLatin1String(Rutas::kConfig));
        // Saving the configuration changes which roles the menu offers.
        if (self)
            update();
        break;
    case 3:
        if (Plataforma::actual())
            Plataforma::actual()->terminar(0);
        break;
    default:
        break;
    }
}
