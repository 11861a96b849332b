#pragma once

#include "controlador.h"

// Where the program opens: the menu, or straight into a working mode (a kitchen display's
// own desktop entry starts in the kitchen).
enum class PantallaInicial { menu, camarero, cocina };

class MenuMainController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuMainController)

public:
    explicit MenuMainController(PantallaInicial inicial = PantallaInicial::menu, QObject *parent = nullptr);

    bool cargando() const { return m_cargando; }

    void onInit() override;
    QCoro::Task<> onClickBtn(int n);

private:
    QCoro::Task<> cargar();

    QCoro::Task<> abrirInicial();

    bool m_cargando = true;
    PantallaInicial m_inicial;
};
