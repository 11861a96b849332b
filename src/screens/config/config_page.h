#pragma once

#include "config_controller.h"
#include "pagina.h"

#include <array>

class QLineEdit;

// The device's set-up form. The texts shown in the fields live here, so a rebuild
// keeps what was typed even where the controller did not accept it.
class ConfigPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigPage)

public:
    explicit ConfigPage(QWidget *parent = nullptr);

    ConfigController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *construirCarga();
    QWidget *construirFormulario();
    QWidget *campo(ConfigController::Campo campo, QWidget *parent);

    ConfigController *m_controller = nullptr;
    std::array<QString, ConfigController::kCampos.size()> m_textos;
    // Set while loading: the fields take the controller's values once it ends.
    bool m_tomarValores = true;
};
