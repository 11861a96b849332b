/*
 * Builds the page body in one of two forms, chosen by whether the controller is still loading: a
 * busy indicator with a counter of seconds, or a scrolling column with a tile for each entry of
 * GBL::lstAV. The page holds no business state; it reads the controller while building and sends
 * taps back to it. Tile widths are not left to the layout: ajustarTarjetas works them out after a
 * build of the list, on a page resize and on a viewport resize.
 */
#include "areasventa_page.h"

#include "app_controler.h"
#include "areasventa_controller.h"
#include "barra_app.h"
#include "decoracion.h"
#include "indicador_ocupado.h"
#include "tarjeta_area.h"
#include "temas.h"
#include "text_extendido.h"
#include "utils.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

AreasVentaPage::AreasVentaPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("AreasVentaPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new AreasVentaController(this);
    setControlador(m_controller);
}

// Both members describe the previous body, so they are dropped before a new one is built. In the
// loading form they stay empty, and ajustarTarjetas then finds nothing to size.
QWidget *AreasVentaPage::construirCuerpo()
{
    m_tarjetas.clear();
    m_lista = nullptr;
    return m_controller->cargando() ? construirCarga() : construirLista();
}

QWidget *AreasVentaPage::construirCarga()
{
    auto *espera = new QWidget;
    auto *layout = new QVBoxLayout(espera);
    layout->addStretch(1);
    layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), espera, 120), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    // Seconds since the start-up began, up to a minute: a slow service is not a frozen screen.
    auto *segundos = new QLabel(QStringLiteral("0"), espera);
    segundos->setObjectName(QStringLiteral("segundos"));
    QFont f = segundos->font();
    f.setPixelSize(36);
    segundos->setFont(f);
    layout->addWidget(segundos, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The timer is a child of the label it updates, so both go when the body is replaced and no
    // tick can reach a deleted label. The count itself lives in the label's text: "59" is read as
    // 59, shown as 60, and the timer stops.
    auto *reloj = new QTimer(segundos);
    reloj->setInterval(1000);
    connect(reloj, &QTimer::timeout, segundos, [segundos, reloj] {
        const int n = segundos->text().toInt() + 1;
        segundos->setNum(n);
        if (n >= 60)
            reloj->stop();
    });
    reloj->start();
    return espera;
}

QWidget *AreasVentaPage::construirLista()
{
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layoutFondo = new QVBoxLayout(fondo);
    layoutFondo->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(fondo);
    scroll->setObjectName(QStringLiteral("areasScroll"));
    // The column is stretched to the viewport's width, which is what lets the tiles be centred in
    // it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An unfilled viewport lets the decorated background show through behind the tiles.
    scroll->viewport()->setAutoFillBackground(false);
    layoutFondo->addWidget(scroll);

    auto *columna = new QWidget;
    auto *layout = new QVBoxLayout(columna);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(10);
    auto *titulo = new TextEx(QStringLiteral("Areas de Venta"), QStringLiteral("30, B"), Temas::kAzul,
                              std::nullopt, columna);
    titulo->setObjectName(QStringLiteral("tituloAreas"));
    layout->addWidget(titulo, 0, Qt::AlignHCenter);
    AreasVentaController *c = m_controller;
    for (const DRowAreaVenta &area : std::as_const(GBL::lstAV)) {
        auto *tarjeta = new TarjetaArea(area, columna);
        // The area is captured by copy: the loop's reference would not outlive this function, and
        // the list may have been replaced by the time of the tap.
        connect(tarjeta, &QAbstractButton::clicked, c, [c, area] { c->pageMesas(area); });
        layout->addWidget(tarjeta, 0, Qt::AlignHCenter);
        m_tarjetas.append(tarjeta);
    }
    auto *usuario = new TextEx(GBL::nombreUsuario, QStringLiteral("16, B"), Temas::kMorado, std::nullopt,
                               columna);
    usuario->setObjectName(QStringLiteral("usuario"));
    layout->addWidget(usuario, 0, Qt::AlignHCenter);
    auto *leer = new QPushButton(QStringLiteral("Leer configuraciones"), columna);
    leer->setObjectName(QStringLiteral("leerConfiguraciones"));
    leer->setMinimumHeight(44);
    // Red 300, as the warning it is: it makes the service read its set-up again.
    leer->setStyleSheet(QStringLiteral("QPushButton { background: #E57373; color: white; border: none;"
                                       " border-radius: 6px; padding: 8px 18px; font-weight: bold; }"));
    connect(leer, &QPushButton::clicked, c, [c] { c->leerConfiguraciones(); });
    layout->addWidget(leer, 0, Qt::AlignHCenter);
    if (m_controller->procesando())
        layout->addWidget(indicadorOcupado(QStringLiteral("procesando"), columna, 120), 0, Qt::AlignHCenter);
    scroll->setWidget(columna);
    // Has to follow setWidget, which turns automatic background filling on for the widget it is
    // given.
    columna->setAutoFillBackground(false);
    // Set before ajustarTarjetas runs below, which otherwise would measure the page instead of the
    // list.
    m_lista = scroll;
    // The tiles follow what the list shows, which is known once it is laid out.
    scroll->viewport()->installEventFilter(this);
    // Every touch is ignored while an area opens or its tables are shown.
    columna->setAttribute(Qt::WA_TransparentForMouseEvents, m_controller->procesando());
    ajustarTarjetas();
    return fondo;
}

void AreasVentaPage::resizeEvent(QResizeEvent *event)
{
    Pagina::resizeEvent(event);
    ajustarTarjetas();
}

// Catches width changes that leave the page's own size alone, such as a vertical scroll bar
// appearing. The event is passed on to the base class, not consumed, so the viewport still handles
// its resize.
bool AreasVentaPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_lista && watched == m_lista->viewport() && event->type() == QEvent::Resize)
        ajustarTarjetas();
    return Pagina::eventFilter(watched, event);
}

void AreasVentaPage::ajustarTarjetas()
{
    // Of what the list shows: a scroll bar or the margins must not push the tiles out.
    const int disponible = m_lista ? m_lista->viewport()->width() - 16 : width();
    // The 16 taken off the viewport is the column's left and right margin of 8. Page and viewport
    // 400 wide: min(380, 384) gives 380. Viewport cut to 390 by a scroll bar: min(380, 374) gives
    // 374. Page 300 wide: 284 is raised to the minimum of 300, and the list scrolls sideways.
    const int ancho = std::max(TarjetaArea::kAnchoMinimo, std::min(width() * 95 / 100, disponible));
    // The entries are guarded pointers, so a tile already destroyed reads as null and is skipped.
    for (const auto &t : std::as_const(m_tarjetas)) {
        if (t)
            t->setFixedWidth(ancho);
    }
}
