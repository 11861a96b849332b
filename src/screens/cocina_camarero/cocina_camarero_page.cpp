/*
 * Turns the controller's zones into swipeable pages and a row of buttons. construirCuerpo() adds
 * the row to the bar once loading is over and hands cuerpoCocina a callback to paginas(), which
 * wraps each zone in a factory that builds its scroll area for a given size. The buttons only move
 * the page controller or ask the controller for new data; no widget here is updated by a click
 * handler.
 */
#include "cocina_camarero_page.h"

#include "barra_app.h"
#include "boton_icono.h"
#include "cocina_camarero_controller.h"
#include "cocina_reglas.h"
#include "controlador_paginas.h"
#include "cuerpo_cocina.h"
#include "iconos.h"
#include "mesa_camarero_widget.h"
#include "rejilla_masonry.h"
#include "text_extendido.h"
#include "vista_deslizable.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace {

constexpr int kLadoIcono = 35;

// One page of the pick-up view: its orders in one column, or the notice that
// nothing is ready when the page's first order has no lines.
QScrollArea *zonaCamarero(const QList<DRowComanda> &comandas, int pagina, const QSize &tamano)
{
    auto *area = new QScrollArea;
    // Sized before it gets any content, so the grid starts from the page's real width.
    area->resize(tamano);
    area->setObjectName(QStringLiteral("zonaCamarero_%1").arg(pagina));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget;
    auto *rejilla = new RejillaMasonry(1, contenido);
    rejilla->setContentsMargins(8, 8, 8, 8);
    // Looking at the first order is enough for page 0, which holds a single merged order. An empty
    // list gives false, and the loop below then adds nothing.
    const bool nadaListo = !comandas.isEmpty() && comandas.first().lstPlatos.isEmpty();
    for (const DRowComanda &c : comandas) {
        if (nadaListo) {
            // Centred across the page, the text keeping its own look.
            auto *centro = new QWidget(contenido);
            auto *fila = new QHBoxLayout(centro);
            auto *aviso = new TextEx(QStringLiteral("No hay artículos preparados"), QStringLiteral("20, B"),
                                     CocinaReglas::kMorado, std::nullopt, centro);
            aviso->setObjectName(QStringLiteral("nadaPreparado"));
            fila->addWidget(aviso, 0, Qt::AlignCenter);
            rejilla->addWidget(centro);
        } else {
            rejilla->addWidget(new MesaCamareroWidget(c, pagina, contenido));
        }
    }
    area->setWidget(contenido);
    // After setWidget, which turns it on: the page's background shows through.
    contenido->setAutoFillBackground(false);
    return area;
}

} // namespace

CocinaCamareroPage::CocinaCamareroPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CocinaCamareroPage"));
    barra()->setColor(CocinaReglas::kBarra, Qt::black);
    m_controller = new CocinaCamareroController(this);
    setControlador(m_controller);
}

QWidget *CocinaCamareroPage::construirCuerpo()
{
    // The row has a button per printer page and the zones are empty during a load, so it is built
    // only when they are known.
    barra()->setFilaInferior(m_controller->cargando() ? nullptr : filaDeControles());
    return cuerpoCocina(m_controller->cargando(), m_controller->zonas().isEmpty(), [this] { return paginas(); });
}

QWidget *CocinaCamareroPage::paginas()
{
    QList<VistaDeslizable::Fabrica> zonas;
    // QMap runs through its keys in ascending order, so the prepared dishes, under key 0, become
    // the first page.
    for (auto it = m_controller->zonas().cbegin(); it != m_controller->zonas().cend(); ++it) {
        // The factory owns its copy of the orders, so it can still run after a refresh has cleared
        // the controller's map. QList shares its data, which keeps the copy cheap.
        zonas.append([comandas = it.value(), pagina = it.key()](const QSize &tamano) {
            return zonaCamarero(comandas, pagina, tamano);
        });
    }
    return vistaDePaginas(m_controller->pageController(), zonas);
}

QWidget *CocinaCamareroPage::filaDeControles()
{
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("controlesCamarero"));
    auto *layout = new QHBoxLayout(fila);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(0);
    CocinaCamareroController *c = m_controller;
    auto boton = [fila, layout](char16_t glifo, const QString &nombre) {
        auto *b = new BotonIcono(glifo, kLadoIcono, nombre, fila);
        layout->addWidget(b);
        return b;
    };
    auto *lista = boton(Iconos::kLista, QStringLiteral("Platos preparados"));
    // The controller is also the connection's context: Qt drops the connection when it is
    // destroyed, so the lambda never uses a dead pointer.
    connect(lista, &QAbstractButton::clicked, c, [c] { c->pageController()->irA(0); });
    // Page 0 has the list button above, so printers start at 1: three zones give buttons 1 and 2,
    // and no zones give none.
    for (int a = 1; a < c->zonas().size(); ++a) {
        auto *b = boton(Iconos::kImpresora, QStringLiteral("Impresora %1").arg(a));
        b->setTextoTras(QString::number(a) + QLatin1String("   "));
        connect(b, &QAbstractButton::clicked, c, [c, a] { c->pageController()->irA(a); });
    }
    // The stretch pushes refresh and filter to the far end, away from the page buttons.
    layout->addStretch(1);
    auto *refrescar = boton(Iconos::kRefrescar, QStringLiteral("Refrescar"));
    connect(refrescar, &QAbstractButton::clicked, c, [c] { c->refreshDatosManual(); });
    auto *filtro = boton(Iconos::kFiltro, QStringLiteral("Solo pendientes"));
    // The filter's state is read only here, while the row is built; a click changes the
    // controller, not this button.
    filtro->setGlifo(Iconos::kFiltro, c->soloPendiente());
    connect(filtro, &QAbstractButton::clicked, c, [c] { c->changePendiente(); });
    return fila;
}
