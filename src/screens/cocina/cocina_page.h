#pragma once

#include "pagina.h"

class CocinaController;
class QWidget;

// The kitchen display: a page per zone, swiped or chosen from the app bar, each a
// grid of order cards whose unit cells the cook taps.
class CocinaPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CocinaPage)

public:
    explicit CocinaPage(QWidget *parent = nullptr);

    CocinaController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *filaDeControles();
    QWidget *paginas();

    CocinaController *m_controller = nullptr;
};
