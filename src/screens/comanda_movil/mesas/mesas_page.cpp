/*
 * Shows the area's tables and its open documents as two tabs under a bar of icons. The constructor
 * makes the controller and then the bar, whose icons outlive each body; construirCuerpo first sets
 * those icons from the controller's flags, then builds either a loading notice or the pager with
 * both tabs. Tables, documents and area settings come from the shared GBL data that the controller
 * has read, and taps go back to the controller, which opens the pages.
 */
#include "mesas_page.h"

#include "app_controler.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "decoracion.h"
#include "desplazable.h"
#include "hoja_inferior.h"
#include "iconos.h"
#include "indicador_ocupado.h"
#include "mesas_controller.h"
#include "numero_texto.h"
#include "rejilla_mesas.h"
#include "tarjeta_documento.h"
#include "tarjeta_mesa.h"
#include "temas.h"
#include "text_extendido.h"
#include "utils.h"
#include "vista_deslizable.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

MesasPage::MesasPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("MesasPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new MesasController(this);
    setControlador(m_controller);
    // Has to follow the controller's creation, because the icons are connected to it here.
    getAppBarRow();
}

// The refresh icon and the busy indicator are both placed in the bar; construirCuerpo shows one or
// the other.
void MesasPage::getAppBarRow()
{
    barra()->setTitulo(GBL::rowAV.nombre);
    QHBoxLayout *acciones = barra()->acciones();
    acciones->setSpacing(30);
    m_refrescar = new BotonIcono(Iconos::kRefrescar, 40, QStringLiteral("Refrescar"), barra());
    connect(m_refrescar, &QAbstractButton::clicked, m_controller, [c = m_controller] { c->refreshMesas(); });
    m_refrescando = indicadorOcupado(QStringLiteral("refrescando"), barra(), 48);
    auto *pestana = new BotonIcono(Iconos::kPestana, 40, QStringLiteral("Mesas o documentos"), barra());
    connect(pestana, &QAbstractButton::clicked, m_controller, &MesasController::cambiarTab);
    m_menu = new BotonIcono(Iconos::kMenu, 40, QStringLiteral("Menú"), barra());
    connect(m_menu, &QAbstractButton::clicked, this, &MesasPage::onClickMenuBottom);
    // The order of this list is the order of the icons in the bar.
    for (QWidget *w : std::initializer_list<QWidget *>{m_refrescar, m_refrescando, pestana, m_menu})
        acciones->addWidget(w);
}

// The spacing set when the bar was built is replaced on each resize: 479 wide gives 6, 480 gives
// 30.
void MesasPage::resizeEvent(QResizeEvent *event)
{
    Pagina::resizeEvent(event);
    // On a phone the area's name needs the room more than the gaps between the icons.
    barra()->acciones()->setSpacing(width() < 480 ? 6 : 30);
}

QWidget *MesasPage::construirCuerpo()
{
    // These two swap on the same flag, so a refresh cannot be tapped while the controller is busy.
    m_refrescar->setVisible(!m_controller->procesando());
    m_refrescando->setVisible(m_controller->procesando());
    // While a table opens its page is on the way: the menu's pages wait. (One chosen while
    // the tables load opens once they are in.)
    m_menu->setEnabled(m_controller->cargando() || !m_controller->procesando());
    // The controller starts with this flag set, so a body built before the first read ends shows
    // the notice and does not touch the lists.
    if (m_controller->cargando()) {
        auto *espera = new QWidget;
        auto *layout = new QVBoxLayout(espera);
        layout->addStretch(1);
        auto *texto = new TextEx(QStringLiteral("Cargando mesas ..."), QStringLiteral("18, B"),
                                 Temas::kRojo, std::nullopt, espera);
        layout->addWidget(texto, 0, Qt::AlignHCenter);
        layout->addSpacing(25);
        layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), espera, 120), 0, Qt::AlignHCenter);
        layout->addStretch(1);
        return espera;
    }
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(0, 0, 0, 0);
    // The position of each builder is its tab number: cambiarTab goes between 0, the tables, and
    // 1, the documents.
    layout->addWidget(vistaDePaginas(m_controller->tabController(),
                                     {[this](const QSize &t) { return mesasTab(t); },
                                      [this](const QSize &t) { return docsTab(t); }}));
    return fondo;
}

QWidget *MesasPage::mesasTab(const QSize &tamano)
{
    // An area with no column count, or a negative one, gets 5. This is a ceiling: the grid uses
    // fewer columns when the width is short.
    const qint64 columnas = GBL::rowAV.numColsMesas > 0 ? GBL::rowAV.numColsMesas : 5;
    auto *rejilla = new RejillaMesas(int(columnas));
    rejilla->setObjectName(QStringLiteral("rejillaMesas"));
    MesasController *c = m_controller;
    for (const DRowMesa &mesa : std::as_const(GBL::lstMesas)) {
        auto *tarjeta = new TarjetaMesa(mesa);
        // The row is captured by value, since the shared list may be cleared or refilled while the
        // card lives. pageCarta then looks the table up again by idMesa, so an old copy only has
        // to carry the right id.
        connect(tarjeta, &QAbstractButton::clicked, c, [c, mesa] { c->pageCarta(mesa); });
        rejilla->agregar(tarjeta);
    }
    auto *fondo = new FondoDecorado(Temas::boxDecorationBase({QColor::fromRgba(0xFFDCEDC8), QColor::fromRgba(0xFFDCEDC8)}, 0));
    auto *layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(desplazable(rejilla, tamano));
    fondo->resize(tamano);
    return fondo;
}

QWidget *MesasPage::docsTab(const QSize &tamano)
{
    auto *columna = new QWidget;
    columna->setObjectName(QStringLiteral("documentos"));
    auto *layout = new QVBoxLayout(columna);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // 95 % of the width whatever the window becomes: the rest is margin.
    const int margen = std::max(4, tamano.width() * 5 / 200);
    // For a width of 400 the margin is 400 * 5 / 200 = 10 on each side, 20 in all, which is the 5
    // % left over. Under 160 the minimum of 4 takes over.
    layout->setContentsMargins(margen, 8, margen, 8);
    // Colours come from the same lookup as the table cards, so a colour name looks alike on both
    // tabs.
    for (const DRowDoc &doc : std::as_const(GBL::lstDocs))
        layout->addWidget(new TarjetaDocumento(doc.mesa, TarjetaMesa::getColorCard(doc.color), doc.fecha, doc.importe, columna));
    return desplazable(columna, tamano);
}

// Both entries that open a page end in the controller's abrirEncima, which keeps the choice for
// later if the tables are still loading.
void MesasPage::onClickMenuBottom()
{
    auto *hoja = new HojaInferior(this, Temas::kNaranjaClaro);
    MesasController *c = m_controller;
    hoja->agregar(Iconos::kCopiar, QStringLiteral("Recuperar documento"), [c] { c->recuperarDocumento(); });
    hoja->agregar(Iconos::kComida, QStringLiteral("Cocina"), [c] { c->verCocina(); });
    // An empty action: this entry calls nothing on the controller.
    hoja->agregar(Iconos::kSalir, QStringLiteral("Salir"), {});
}
