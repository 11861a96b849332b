/*
 * Builds the widgets of the order page and redraws them in parts. construirCuerpo sets up two
 * tabs, and the parts register a function under a key that the controller names in update(). The
 * grids are recoloured or refilled in place, the panel of the current line is rebuilt when its key
 * string changes, and the ticket is rebuilt whole. Taps go to the controller's methods, which
 * change the lists in GBL and the controller's state, and the next redraw reads those.
 */
#include "carta_page.h"

#include "app_controler.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "carta_controller.h"
#include "celdas_carta.h"
#include "decoracion.h"
#include "desplazable.h"
#include "hoja_comentarios.h"
#include "hoja_inferior.h"
#include "iconos.h"
#include "indicador_ocupado.h"
#include "linea_ticket.h"
#include "pie_ticket.h"
#include "temas.h"
#include "text_extendido.h"
#include "utils.h"
#include "vista_deslizable.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kVerdeClaro = QColor::fromRgba(0xFFDCEDC8);

BoxDecoration plano(const QColor &color)
{
    // The same colour is given twice and the shadow is turned off, so neighbouring strips meet as
    // flat areas.
    BoxDecoration d = Temas::boxDecorationBase({color, color}, 0);
    d.conSombra = false;
    return d;
}

// A scroll area over a plain background; *fondo is what goes into the layout.
QScrollArea *areaSobre(const QColor &color, const QSize &tamano, QWidget *parent, QWidget **fondo)
{
    auto *f = new FondoDecorado(plano(color), parent);
    auto *layout = new QVBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    // The empty widget is a placeholder: the first fill finds no RejillaCarta in the area, builds
    // one and swaps it in through sustituir.
    QScrollArea *area = desplazable(new QWidget, tamano);
    area->setParent(f);
    layout->addWidget(area);
    *fondo = f;
    return area;
}

// Puts a new widget in the area; the old one may be the sender of the tap that got here.
void sustituir(QScrollArea *area, QWidget *nuevo)
{
    // takeWidget() hands the old widget over to this function, which must delete it. deleteLater()
    // waits for the event loop, and hiding it keeps it off the screen until then.
    if (QWidget *viejo = area->takeWidget()) {
        viejo->hide();
        viejo->deleteLater();
    }
    area->setWidget(nuevo);
    // Has to follow setWidget(), which turns the automatic background on; left on, it would cover
    // the coloured background behind the area.
    nuevo->setAutoFillBackground(false);
}

// What the panel of the current line shows.
QString clavePanel(const std::optional<DRowArtDocActual> &l)
{
    // With no current line the panel shows just the number of lines, so that number is the whole
    // key: 3 lines give "-3". It holds no bars and so cannot equal the key of a line.
    if (!l)
        return QStringLiteral("-%1").arg(GBL::lstDocActual.size());
    // Everything the line editor opens with: the panel's taps carry the line it was built from.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13")
        .arg(l->morlantID)
        .arg(l->nombre)
        .arg(l->uds)
        .arg(l->udsRegalo)
        .arg(l->importe)
        .arg(l->tipoLinea)
        .arg(l->fichaCompuestos)
        .arg(l->fichaMenu)
        .arg(l->precio)
        .arg(l->udsPlato1)
        .arg(l->udsPlato2)
        .arg(l->udsPlato3)
        .arg(l->udsPlato4);
}

// 98 % of the width, whatever the window becomes: the rest is margin.
int margenLateral(int ancho)
{
    // The value applies to each side: a width of 400 gives 4 left and 4 right. Below 300 the whole
    // division gives less than 3, and the floor keeps the margin at 2.
    return qMax(2, ancho / 100);
}

} // namespace

CartaPage::CartaPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CartaPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    // Created before getAppBarRow(), which asks it for the title and connects the buttons to it.
    m_controller = new CartaController(this);
    setControlador(m_controller);
    getAppBarRow();
}

void CartaPage::getAppBarRow()
{
    barra()->setTitulo(m_controller->getTitle());
    barra()->setTamanoTitulo(16);
    QHBoxLayout *acciones = barra()->acciones();
    acciones->setSpacing(30);
    CartaController *c = m_controller;
    m_cobrar = new BotonIcono(Iconos::kDinero, 40, QStringLiteral("Cobrar"), barra());
    m_cobrar->setObjectName(QStringLiteral("cobrar"));
    // The controller is the context object, so the connection ends with it. The returned task is
    // dropped and the command runs on by itself.
    connect(m_cobrar, &QAbstractButton::clicked, c, [c] { c->facturar(); });
    m_procesando = indicadorOcupado(QStringLiteral("procesando"), barra(), 40);
    auto *pestana = new BotonIcono(Iconos::kPestana, 40, QStringLiteral("Carta o ticket"), barra());
    pestana->setObjectName(QStringLiteral("pestana"));
    connect(pestana, &QAbstractButton::clicked, c, &CartaController::cambiarTab);
    m_menu = new BotonIcono(Iconos::kMenu, 40, QStringLiteral("Menú"), barra());
    m_menu->setObjectName(QStringLiteral("menu"));
    connect(m_menu, &QAbstractButton::clicked, this, &CartaPage::onClickMenuBottom);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cobrar, m_procesando, pestana, m_menu})
        acciones->addWidget(w);
}

void CartaPage::mostrarCobro()
{
    // Busy, or the ticket still to be read after a lost answer: the commands wait.
    const bool ocupado = m_controller->procesando() || m_controller->porLeer();
    // The charge button and the busy indicator take turns in the bar: exactly one of them is set
    // visible.
    m_cobrar->setVisible(!ocupado);
    m_procesando->setVisible(ocupado);
    m_menu->setEnabled(!ocupado);
}

void CartaPage::resizeEvent(QResizeEvent *event)
{
    Pagina::resizeEvent(event);
    // On a phone the table's name needs the room more than the gaps between the icons.
    barra()->acciones()->setSpacing(width() < 480 ? 8 : 30);
}

QWidget *CartaPage::construirCuerpo()
{
    // Called directly because the function registered below runs only on a later update. Both come
    // before the loading check, so the bar is right while the card is still loading too.
    mostrarCobro();
    registrarElemento(QLatin1String(CartaController::kCobrar), [this] { mostrarCobro(); });
    if (m_controller->cargando()) {
        auto *espera = new QWidget;
        auto *layout = new QVBoxLayout(espera);
        layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), espera, 120), 0, Qt::AlignCenter);
        return espera;
    }
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(0, 0, 0, 0);
    // The builders receive the size of their page and fill the m_area members that the redraw
    // functions use.
    layout->addWidget(vistaDePaginas(m_controller->tabController(),
                                     {[this](const QSize &t) { return cartaTab(t); },
                                      [this](const QSize &t) { return ticketTab(t); }}));
    return fondo;
}

QWidget *CartaPage::cartaTab(const QSize &tamano)
{
    auto *columna = new QWidget;
    columna->setObjectName(QStringLiteral("cartaTab"));
    columna->resize(tamano);
    auto *layout = new QVBoxLayout(columna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget *fondoGrupos = nullptr;
    m_areaGrupos = areaSobre(Temas::kAzulClaro, tamano, columna, &fondoGrupos);
    // No stretch here: the groups keep the fixed height that cartaGruposWidget sets, and the
    // articles, added with stretch 1, take what is left.
    layout->addWidget(fondoGrupos);

    auto *barraMorada = new FondoDecorado(plano(Temas::kMorado), columna);
    barraMorada->setFixedHeight(4);
    layout->addWidget(barraMorada);

    QWidget *fondoArticulos = nullptr;
    m_areaArticulos = areaSobre(kVerdeClaro, tamano, columna, &fondoArticulos);
    layout->addWidget(fondoArticulos, 1);

    auto *panel = new QWidget(columna);
    m_panel = new QVBoxLayout(panel);
    m_panel->setContentsMargins(margenLateral(tamano.width()), 4, margenLateral(tamano.width()), 4);
    layout->addWidget(panel);

    // The areas and the panel must exist by now, since these three calls fill them. The same
    // functions are then registered to repeat the work on each update.
    cartaGruposWidget();
    cartaArticulosWidget();
    artActivoWidget();
    registrarElemento(QLatin1String(CartaController::kGrupos), [this] { cartaGruposWidget(); });
    registrarElemento(QLatin1String(CartaController::kArticulos), [this] { cartaArticulosWidget(); });
    registrarElemento(QLatin1String(CartaController::kArtActivo), [this] { artActivoWidget(); });
    return columna;
}

void CartaPage::cartaGruposWidget()
{
    if (!m_areaGrupos)
        return;
    // A tap on a group ends up here while its grid is still sending the signal, so an existing
    // grid is recoloured and not replaced.
    if (auto *rejilla = qobject_cast<RejillaCarta *>(m_areaGrupos->widget())) {
        rejilla->colorearGrupos(GBL::lstCarta);
        return;
    }
    auto *rejilla = RejillaCarta::grupos(GBL::lstCarta);
    connect(rejilla, &RejillaCarta::pulsada, m_controller, &CartaController::onClickGrupo);
    sustituir(m_areaGrupos, rejilla);
    // At most about a third of the page: the articles are what the waiter is after.
    const int ancho = m_areaGrupos->width();
    // On a page 800 high the groups get at most 280; a grid that needs 120 gets 120. The area
    // scrolls when the limit cuts it short.
    m_areaGrupos->setFixedHeight(qMin(rejilla->altoPara(ancho), int(height() * 0.35)));
}

void CartaPage::cartaArticulosWidget()
{
    if (!m_areaArticulos)
        return;
    const DRowCarta &grupo = m_controller->rowGrupoActual();
    auto *rejilla = qobject_cast<RejillaCarta *>(m_areaArticulos->widget());
    if (!rejilla) {
        rejilla = RejillaCarta::articulos(grupo);
        CartaController *c = m_controller;
        connect(rejilla, &RejillaCarta::pulsada, c, [c](int i) {
            // The group is looked up at the time of the tap: the grid is reused when the group
            // changes, so its index refers to the group shown then, not to the one it was built
            // with.
            const QList<DRowArticuloCarta> &articulos = c->rowGrupoActual().articulos;
            if (i >= 0 && i < articulos.size())
                c->onClickArticuloCarta(articulos.at(i));
        });
        sustituir(m_areaArticulos, rejilla);
    } else if (rejilla->idCarta() != grupo.idCarta) {
        // Another group goes into the same grid, and the scroll returns to the top because the old
        // position belonged to the previous group's articles.
        rejilla->mostrarArticulos(grupo);
        m_areaArticulos->verticalScrollBar()->setValue(0);
    }
    // The tapped article's id is passed only while the page is busy; otherwise 0 is passed.
    rejilla->colorearArticulos(m_controller->procesando() ? m_controller->idArtPulsado() : 0);
}

void CartaPage::artActivoWidget()
{
    if (!m_panel)
        return;
    // A switch of group or a reload that leaves the panel as it is does not build it again.
    const QString clave = clavePanel(m_controller->rowArtActual());
    // The count matters when the tab is built anew: its panel is empty although the key may equal
    // the last one shown, and it must still be filled.
    if (clave == m_panelMostrado && m_panel->count() > 0)
        return;
    m_panelMostrado = clave;
    // takeAt() gives up the layout item but does not delete its widget, so both are disposed of
    // here. The widget goes through deleteLater(), since a tap inside it may have led to this
    // call.
    while (QLayoutItem *item = m_panel->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget *contenedor = m_panel->parentWidget();
    const std::optional<DRowArtDocActual> &linea = m_controller->rowArtActual();
    if (!linea) {
        auto *tarjeta = new FondoDecorado(Temas::boxDecorationBase({Temas::kAzulClaro, Temas::kAzulClaro}, 5), contenedor);
        tarjeta->setObjectName(QStringLiteral("sinArticuloActivo"));
        auto *fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(10, 10, 10, 10);
        const QString texto = QStringLiteral("Número de artículos diferentes: %1").arg(GBL::lstDocActual.size());
        fila->addWidget(new TextEx(texto, QStringLiteral("16, B"), Qt::black, 2, tarjeta));
        m_panel->addWidget(tarjeta);
        // A child created under a parent already on screen starts hidden, so the card is shown
        // explicitly.
        tarjeta->show();
        return;
    }
    QWidget *tarjeta = cajaDeLinea(*linea, LineaTicket::Lugar::panel, contenedor);
    tarjeta->setObjectName(QStringLiteral("articuloActivo"));
    m_panel->addWidget(tarjeta);
    tarjeta->show();
}

QWidget *CartaPage::ticketTab(const QSize &tamano)
{
    auto *pestana = new QWidget;
    pestana->resize(tamano);
    auto *layout = new QVBoxLayout(pestana);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_areaTicket = desplazable(new QWidget, tamano);
    m_areaTicket->setParent(pestana);
    m_areaTicket->setObjectName(QStringLiteral("ticketTab"));
    layout->addWidget(m_areaTicket, 1);
    // Below the lines and never scrolled away: "how much is it?" is answered at a glance.
    m_pieTicket = new PieTicket(pestana);
    layout->addWidget(m_pieTicket);
    // Comes after the footer is created, because rellenarTicket also fills in its amounts.
    rellenarTicket();
    registrarElemento(QLatin1String(CartaController::kTicket), [this] { rellenarTicket(); });
    return pestana;
}

void CartaPage::rellenarTicket()
{
    if (!m_areaTicket)
        return;
    // Read before the column is replaced, while the bar still holds the waiter's position.
    const int desplazado = m_areaTicket->verticalScrollBar()->value();
    auto *columna = new QWidget;
    columna->setObjectName(QStringLiteral("ticket"));
    auto *layout = new QVBoxLayout(columna);
    layout->setAlignment(Qt::AlignTop);
    const int margen = margenLateral(m_areaTicket->width());
    layout->setContentsMargins(margen, 6, margen, 6);
    layout->setSpacing(4);
    if (GBL::lstDocActual.isEmpty()) {
        layout->addSpacing(100);
        layout->addWidget(new TextEx(QStringLiteral("Nos hay artículos"), QStringLiteral("30, B, C"), Qt::black, std::nullopt,
                                     columna));
    }
    for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual)) {
        layout->addWidget(cajaDeLinea(l, LineaTicket::Lugar::ticket, columna));
    }
    sustituir(m_areaTicket, columna);
    if (m_pieTicket) {
        // Worked out from the same list as the rows above, so the amounts and the lines shown
        // agree.
        const CartaController::Cuenta cuenta = CartaController::cuenta(GBL::lstDocActual);
        m_pieTicket->mostrar(cuenta.porCobrar, cuenta.facturado);
    }
    // Once laid out: a line added or changed does not send the waiter back to the top.
    QPointer<QScrollArea> area = m_areaTicket;
    // The bar limits the value to its range, so a ticket that became shorter ends at its bottom.
    // The guarded pointer covers an area destroyed before the queued call runs.
    QMetaObject::invokeMethod(
        this, [area, desplazado] { if (area) area->verticalScrollBar()->setValue(desplazado); }, Qt::QueuedConnection);
}

// Used by both the panel and the ticket; only lugar differs. The handlers keep their own copy of
// the line, since GBL::lstDocActual may be replaced before a tap. The box must therefore be
// rebuilt when the line changes, or a tap would send old values.
QWidget *CartaPage::cajaDeLinea(const DRowArtDocActual &linea, LineaTicket::Lugar lugar, QWidget *parent)
{
    auto *caja = new FondoDecorado(Temas::boxDecorationBase({}, 5), parent);
    auto *fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 0);
    auto *vista = new LineaTicket(linea, lugar, caja);
    fila->addWidget(vista);
    CartaController *c = m_controller;
    connect(vista, &LineaTicket::borrarPulsado, c, [c, id = linea.morlantID] { c->borrarArticulo(id); });
    connect(vista, &LineaTicket::nombrePulsado, c, [c, linea] { c->cambiarNombre(linea); });
    connect(vista, &LineaTicket::unidadesPulsadas, c, [c, linea] { c->cambiarCompOrMenu(linea); });
    // No article is passed: the editor opens on an existing line, and the last argument tells it
    // whether the line is a compound or a menu.
    connect(vista, &LineaTicket::importePulsado, c,
            [c, linea] { c->calculadoraArticulo(linea, std::nullopt, LineaTicket::esCompOrMenu(linea)); });
    return caja;
}

void CartaPage::onClickMenuBottom()
{
    auto *hoja = new HojaInferior(this, Temas::kNaranjaClaro);
    hoja->setColorEntradas(QColor::fromRgba(0xFF795548));
    CartaController *c = m_controller;
    hoja->agregar(Iconos::kDescripcion, QStringLiteral("Facturación parcial"), [c] { c->dividirDocumento(1); });
    hoja->agregar(Iconos::kVistaLista, QStringLiteral("División parcial (SIN facturar)"), [c] { c->dividirDocumento(2); });
    hoja->agregar(Iconos::kPersonas, QStringLiteral("Cambiar Comensales"), [c] { c->cambiarComensales(); });
    hoja->agregar(Iconos::kImpresora, QStringLiteral("Imprimir comanda"), [c] { c->imprimirComanda(); });
    hoja->agregar(Iconos::kLapiz, QStringLiteral("Describir mesa"), [c] { c->describirMesa(); });
    // Opened on the page itself; this entry does not go through the controller.
    hoja->agregar(Iconos::kComentario, QStringLiteral("Comentarios cocina"), [this] { HojaComentarios::abrir(this); });
    // Its dialogs show above the menu, which closes when it ends.
    QPointer<HojaInferior> menu = hoja;
    hoja->agregar(Iconos::kCopiar, QStringLiteral("Anular documento"), [this, menu] { anularDesdeMenu(menu); },
                  HojaInferior::Cierre::porLaAccion);
    // This entry carries an empty action, so it does not call CartaController::salir.
    hoja->agregar(Iconos::kSalir, QStringLiteral("Salir"), {});
}

QCoro::Task<> CartaPage::anularDesdeMenu(QPointer<HojaInferior> menu)
{
    // The page and its controller may be destroyed while the dialogs wait. Both pointers are
    // guarded, and nothing of the page itself is used after the await.
    QPointer<CartaController> c = m_controller;
    const QString resultado = co_await c->anularMesa();
    // The menu goes first because it belongs to the page that may be closed next. It can already
    // be gone, hence the test.
    if (menu)
        menu->close();
    // Any other result leaves the page open with its document; kBorrarMesa is passed on as the
    // result the page closes with.
    if (c && resultado == QLatin1String(CartaController::kBorrarMesa))
        c->cerrarPagina(resultado);
}
