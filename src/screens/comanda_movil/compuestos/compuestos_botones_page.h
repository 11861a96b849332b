#pragma once

#include "pagina.h"

class CompuestosBotonesController;

// A compound by buttons: one card per component that is not fixed, four to a row,
// and the page's actions underneath.
class CompuestosBotonesPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompuestosBotonesPage)

public:
    explicit CompuestosBotonesPage(QWidget *parent = nullptr);

    CompuestosBotonesController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *rejilla(QWidget *parent);
    QWidget *acciones(QWidget *parent);

    CompuestosBotonesController *m_controller = nullptr;
};
