#pragma once

#include "linea_ticket.h"
#include "pagina.h"

#include <QPointer>
#include <QCoro/QCoroTask>

class BotonIcono;
class CartaController;
class HojaInferior;
class PieTicket;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class RejillaCarta;

// The order page of one table: the card (groups, articles, the current line) and,
// on a second tab reached by swiping or the tab icon, the ticket.
class CartaPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartaPage)

public:
    explicit CartaPage(QWidget *parent = nullptr);

    CartaController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void getAppBarRow();
    QWidget *cartaTab(const QSize &tamano);
    void cartaGruposWidget();
    void cartaArticulosWidget();
    void artActivoWidget();
    QWidget *ticketTab(const QSize &tamano);
    void rellenarTicket();
    // A document line in its rounded box, its taps wired to the controller's commands.
    QWidget *cajaDeLinea(const DRowArtDocActual &linea, LineaTicket::Lugar lugar, QWidget *parent);
    void onClickMenuBottom();
    QCoro::Task<> anularDesdeMenu(QPointer<HojaInferior> menu);
    void mostrarCobro();

    CartaController *m_controller = nullptr;
    BotonIcono *m_cobrar = nullptr;
    BotonIcono *m_menu = nullptr;
    QProgressBar *m_procesando = nullptr;
    QPointer<QScrollArea> m_areaGrupos;
    QPointer<QScrollArea> m_areaArticulos;
    QPointer<QVBoxLayout> m_panel;
    QString m_panelMostrado;
    QPointer<QScrollArea> m_areaTicket;
    QPointer<PieTicket> m_pieTicket;
};
