#include "menu_controller.h"

#include "app_controler.h"
#include "navegacion.h"
#include "plataforma.h"

#include <QPointer>

MenuMainController::MenuMainController(QObject *parent) : Controlador(parent) {}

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
    m_cargando = false;
    update();
}

QCoro::Task<> MenuMainController::onClickBtn(int n)
{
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
