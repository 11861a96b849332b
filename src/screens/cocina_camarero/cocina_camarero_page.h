#pragma once

#include "pagina.h"

class CocinaCamareroController;

// The waiter's pick-up view: page 0 the prepared dishes, then a page per printer.
class CocinaCamareroPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CocinaCamareroPage)

public:
    explicit CocinaCamareroPage(QWidget *parent = nullptr);

    CocinaCamareroController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *filaDeControles();
    QWidget *paginas();

    CocinaCamareroController *m_controller = nullptr;
};
