#pragma once

#include "pagina.h"

class RecuperarDocController;

// The documents that can be brought back, one card each; a tap recovers one.
class RecuperarDocPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecuperarDocPage)

public:
    explicit RecuperarDocPage(QWidget *parent = nullptr);

    RecuperarDocController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *construirLista();

    RecuperarDocController *m_controller = nullptr;
};
