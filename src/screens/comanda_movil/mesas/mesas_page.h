#pragma once

#include "pagina.h"

class BotonIcono;
class MesasController;
class QProgressBar;

// The tables of the area and, on a second tab reached by swiping or the tab icon,
// its open documents.
class MesasPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MesasPage)

public:
    explicit MesasPage(QWidget *parent = nullptr);

    MesasController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void getAppBarRow();
    QWidget *mesasTab(const QSize &tamano);
    QWidget *docsTab(const QSize &tamano);
    void onClickMenuBottom();

    MesasController *m_controller = nullptr;
    BotonIcono *m_refrescar = nullptr;
    BotonIcono *m_menu = nullptr;
    QProgressBar *m_refrescando = nullptr;
};
