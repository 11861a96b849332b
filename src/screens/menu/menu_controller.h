#pragma once

#include "controlador.h"

class MenuMainController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuMainController)

public:
    explicit MenuMainController(QObject *parent = nullptr);

    bool cargando() const { return m_cargando; }

    void onInit() override;
    QCoro::Task<> onClickBtn(int n);

private:
    QCoro::Task<> cargar();

    bool m_cargando = true;
};
