#pragma once

#include "menu_controller.h"

#include <QObject>

#include <memory>

class CampanaDiferida;
class DialogosWidgets;
class PilaPaginas;
class PlataformaEscritorio;
class VentanaPrincipal;

// Everything the running program is made of: the window with its page stack and
// the real implementations behind the controllers' interfaces.
class Aplicacion final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Aplicacion)

public:
    explicit Aplicacion(PantallaInicial inicial = PantallaInicial::menu, QObject *parent = nullptr);
    ~Aplicacion() override;

    VentanaPrincipal *ventana() const { return m_ventana.get(); }

    // Fonts and drag-to-scroll, once per process.
    static void prepararProceso();
    // The pages the stack can open by route name.
    static void registrarRutas(PilaPaginas *pila);

private:
    std::unique_ptr<VentanaPrincipal> m_ventana;
    DialogosWidgets *m_dialogos = nullptr;
    std::unique_ptr<CampanaDiferida> m_campana;
    PlataformaEscritorio *m_plataforma = nullptr;
};
