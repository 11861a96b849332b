#pragma once

#include "menu_controller.h"
#include "pagina.h"

// The main menu: the working modes this device's settings allow, and "Salir".
class MenuApp final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuApp)

public:
    explicit MenuApp(PantallaInicial inicial = PantallaInicial::menu, QWidget *parent = nullptr);

    static constexpr auto kVersion = "Versión 1.0.32";

protected:
    QWidget *construirCuerpo() override;

private:
    MenuMainController *m_controller = nullptr;
};
