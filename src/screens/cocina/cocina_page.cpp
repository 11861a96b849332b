/*
 * Builds the kitchen display around a controller: a row of controls in the app bar, one page per
 * zone and a panel of dish totals. Keys, buttons and the undo strip call into the controller, and
 * its signals come back to refresh the totals, the undo strip and the row's icons. The body and
 * the row are rebuilt from the controller's present state, so what the cook left (scroll and
 * selection) is kept here by printer number, while rebuilt widgets are held through guarded
 * pointers that turn null when they are deleted. The controller must exist before the rest, as
 * building the row and the pages reads it.
 */
#include "cocina_page.h"

#include "barra_app.h"
#include "barra_deshacer.h"
#include "boton_icono.h"
#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "controlador_paginas.h"
#include "cuenta_atras.h"
#include "cuerpo_cocina.h"
#include "iconos.h"
#include "panel_totales.h"
#include "pantalla_completa.h"
#include "vista_deslizable.h"
#include "zonas_widget.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>

CocinaPage::CocinaPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CocinaPage"));
    barra()->setColor(CocinaReglas::kBarra, Qt::black);
    // resizeEvent uses the controller and the undo strip without a null check, so the constructor
    // has to create both.
    m_controller = new CocinaController(this);
    setControlador(m_controller);
    new PantallaCompleta(this);
    m_barraDeshacer = new BarraDeshacer(this);
    connect(m_controller, &CocinaController::deshacerCambiado, m_barraDeshacer, &BarraDeshacer::mostrar);
    connect(m_barraDeshacer, &BarraDeshacer::deshacerPedido, m_controller, &CocinaController::deshacer);
    // The totals belong to the page shown, so new orders and a change of page both recompute them.
    connect(m_controller, &CocinaController::comandasCambiadas, this, &CocinaPage::actualizarTotales);
    connect(m_controller->pageController(), &ControladorPaginas::paginaCambiada, this, &CocinaPage::actualizarTotales);
    instalarTeclas();
}

void CocinaPage::instalarTeclas()
{
    using Accion = TeclasCocina::Accion;
    for (const TeclasCocina::Atajo &a : TeclasCocina::leer()) {
        auto *atajo = new QShortcut(this);
        atajo->setKeys(a.teclas);
        // The window's, not a widget's: a bump bar never moves the focus to the cards.
        atajo->setContext(Qt::WindowShortcut);
        // A key held down walks the cards; it never marks twice.
        const bool paso = a.accion == Accion::izquierda || a.accion == Accion::derecha || a.accion == Accion::arriba
                          || a.accion == Accion::abajo;
        atajo->setAutoRepeat(paso);
        // The entry is captured by copy because a refers to an element of the loop's list, while
        // the shortcut fires long after the loop.
        connect(atajo, &QShortcut::activated, this, [this, a] { accion(a.accion, a.zona); });
    }
}

void CocinaPage::accion(TeclasCocina::Accion accion, int zona)
{
    using Accion = TeclasCocina::Accion;
    using Paso = ContenidoZona::Paso;
    // Keys are dropped only while loading with no zones yet; during a reload that still has zones
    // they keep working.
    if (m_controller->cargando() && m_controller->zonas().isEmpty())
        return;
    ZonasWidget *mostrada = zonaMostrada();
    // With no page built the move does nothing, so the four arrow cases need no check of their
    // own.
    const auto mover = [mostrada](Paso paso) {
        if (mostrada)
            mostrada->contenido()->mover(paso);
    };
    switch (accion) {
    case Accion::izquierda:
        return mover(Paso::izquierda);
    case Accion::derecha:
        return mover(Paso::derecha);
    case Accion::arriba:
        return mover(Paso::arriba);
    case Accion::abajo:
        return mover(Paso::abajo);
    case Accion::marcar:
    case Accion::devolver:
        return marcarSeleccion(accion == Accion::marcar);
    case Accion::pendientes:
        m_controller->changePendiente();
        return;
    case Accion::sonido:
        return m_controller->changeSonar();
    case Accion::totales:
        return alternarTotales();
    case Accion::deshacer:
        return m_controller->deshacer();
    case Accion::zona:
        // The default zone of -1 fails here, as does a key for a zone beyond the present count:
        // with 2 zones only 0 and 1 pass.
        if (zona >= 0 && zona < m_controller->numZonas() && !m_controller->zonas().isEmpty())
            m_controller->pageController()->irA(zona);
        return;
    }
}

ZonasWidget *CocinaPage::zonaMostrada() const
{
    // A page not built yet has no entry, and a deleted one leaves a null pointer behind, so
    // callers get null in both cases and must test for it.
    return m_zonas.value(m_controller->pageController()->pagina());
}

void CocinaPage::marcarSeleccion(bool adelante)
{
    ZonasWidget *zona = zonaMostrada();
    if (!zona)
        return;
    const ContenidoZona *contenido = zona->contenido();
    const int i = contenido->indiceSeleccionado();
    // A negative index means that no line is selected; returning here also keeps it from being
    // used to look up an order.
    if (i < 0)
        return zona->contenido()->mover(ContenidoZona::Paso::abajo);
    const DRowComanda &comanda = contenido->comanda(i);
    m_controller->marcarPorTecla(comanda, comanda.lstPlatos.at(contenido->filaSeleccionada()), adelante);
}

void CocinaPage::alternarTotales()
{
    // The flag flips before anything else, because actualizarTotales reads it. With no panel built
    // the choice is still kept, and paginas applies it to the next panel. The signal lets the
    // button follow when a key made the change.
    m_totalesVisibles = !m_totalesVisibles;
    if (m_panel)
        m_panel->setVisible(m_totalesVisibles);
    actualizarTotales();
    emit totalesAlternados(m_totalesVisibles);
}

void CocinaPage::actualizarTotales()
{
    // Nothing is computed for a hidden panel, so whoever shows it must call this afterwards. A
    // page without a zone yields an empty list of orders.
    if (m_panel && m_totalesVisibles)
        m_panel->mostrar(TotalesCocina::calcular(m_controller->zonas().value(m_controller->pageController()->pagina())));
}

void CocinaPage::elegirPlato(const TotalesCocina::TotalPlato &total)
{
    if (ZonasWidget *zona = zonaMostrada())
        zona->contenido()->seleccionar({total.comanda, total.linea});
}

void CocinaPage::resizeEvent(QResizeEvent *event)
{
    Pagina::resizeEvent(event);
    if (m_barraDeshacer->isVisible())
        m_barraDeshacer->colocar();
    // Told on every resize, before the early returns below, so a change of height alone also
    // reaches the controller: 1080 x 1920 is vertical, a square is not.
    m_controller->setVentanaVertical(height() > width());
    // Only a change of width can make the row stop fitting; with a rebuild already queued there is
    // nothing to add.
    if (event->oldSize().width() == width() || !m_fila || m_filaPendiente)
        return;
    // A full-size row that still fits stays. A shrunk one is always rebuilt, since a wider window
    // may allow larger controls.
    if (!m_filaReducida && m_fila->sizeHint().width() <= width())
        return;
    // After this layout pass, so that the app bar's new height is laid out at once; one
    // rebuild for all the resizes of a drag.
    m_filaPendiente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before building, so that a later resize can queue another rebuild. The row
            // may have been deleted while this call waited, hence the second test of m_fila.
            m_filaPendiente = false;
            if (m_fila)
                barra()->setFilaInferior(filaDeControles());
        },
        Qt::QueuedConnection);
}

QWidget *CocinaPage::construirCuerpo()
{
    barra()->setFilaInferior(m_controller->cargando() ? nullptr : filaDeControles());
    // The new body is laid over the page's children: the undo strip goes back on top.
    QMetaObject::invokeMethod(m_barraDeshacer, &QWidget::raise, Qt::QueuedConnection);
    // The pages are passed as a function, so they are built only if cuerpoCocina calls it.
    return cuerpoCocina(m_controller->cargando(), m_controller->zonas().isEmpty(), [this] { return paginas(); });
}

QWidget *CocinaPage::paginas()
{
    QList<VistaDeslizable::Fabrica> zonas;
    // Each factory captures its own index and creates the zone when called, with the size it is
    // given then.
    for (int z = 0; z < m_controller->numZonas(); ++z)
        zonas.append([this, z](const QSize &tamano) { return crearZona(z, tamano); });
    QWidget *vista = vistaDePaginas(m_controller->pageController(), zonas);
    auto *conjunto = new QWidget;
    auto *layout = new QBoxLayout(m_controller->vertical() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, conjunto);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(vista, 1);
    // In the vertical layout the panel takes a third of the page's height, but at least 160: a
    // height of 1920 gives 640, one of 450 gives 160.
    m_panel = new PanelTotales(conjunto);
    // Of a fixed size, so that new counts never move the cards.
    if (m_controller->vertical())
        m_panel->setFixedHeight(std::max(160, height() / 3));
    else
        m_panel->setFixedWidth(380);
    m_panel->setVisible(m_totalesVisibles);
    layout->addWidget(m_panel);
    connect(m_panel, &PanelTotales::platoElegido, this, &CocinaPage::elegirPlato);
    // Needed after the new panel is in m_panel and its visibility is set: it starts without
    // counts, and no signal need come soon to fill it.
    actualizarTotales();
    return conjunto;
}

ZonasWidget *CocinaPage::crearZona(int z, const QSize &tamano)
{
    auto *zona = new ZonasWidget(m_controller, z, tamano);
    m_zonas.insert(z, zona);
    // Scroll and selection are stored by printer, not by index: if printer 7 moves from zone 1 to
    // zone 0, it finds its own state again.
    const qint64 impresora = m_controller->impresoras().value(z);
    zona->restaurarDesplazamiento(m_desplazamientos.value(impresora));
    connect(zona, &ZonasWidget::desplazada, this, [this, impresora](int v) { m_desplazamientos.insert(impresora, v); });
    // Scroll and selection are restored before their signals are connected, so restoring never
    // writes back into the stored values.
    if (const auto s = m_selecciones.constFind(impresora); s != m_selecciones.cend())
        zona->contenido()->seleccionar(*s, false);
    ContenidoZona *contenido = zona->contenido();
    connect(contenido, &ContenidoZona::seleccionCambiada, this, [this, contenido, impresora] {
        if (contenido->seleccion())
            m_selecciones.insert(impresora, *contenido->seleccion());
        else
            m_selecciones.remove(impresora);
    });
    // The registered callback can outlive this widget, so it holds a guarded pointer and does
    // nothing once the zone is deleted.
    registrarElemento(CocinaReglas::idZona(z), [zona = QPointer<ZonasWidget>(zona)] {
        if (zona)
            zona->sincronizar();
    });
    return zona;
}

QWidget *CocinaPage::filaDeControles()
{
    const int lado = m_controller->vertical() ? 23 : 50;
    const int hueco = m_controller->vertical() ? 10 : 50;
    QWidget *fila = filaDeControles(lado, hueco);
    // Taken from the full-size row, before any shrinking, because it becomes the minimum height of
    // whichever row is kept.
    const int alto = fila->sizeHint().height();
    m_filaReducida = false;
    // Too wide for the window, the controls shrink together until they fit (or reach the
    // smallest size a finger can still hit).
    for (double escala = 0.9; width() > 0 && fila->sizeHint().width() > width() && lado * escala >= 16; escala -= 0.1) {
        // Each try replaces the whole row. With a side of 23 the tries are 20, 18 and 16, and the
        // next (13.8) ends the loop even if the row is still too wide. A page without a width yet
        // skips the loop.
        delete fila;
        fila = filaDeControles(int(lado * escala), std::max(4, int(hueco * escala)));
        m_filaReducida = true;
    }
    // Shrunk, it keeps its height: a printer's button coming or going never moves the cards.
    fila->setMinimumHeight(alto);
    m_fila = fila;
    return fila;
}

QWidget *CocinaPage::filaDeControles(int lado, int hueco)
{
    const bool vertical = m_controller->vertical();
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("controlesCocina"));
    // Its width never becomes the window's minimum: the window decides, the row shrinks.
    fila->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(fila);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(0);
    CocinaController *c = m_controller;
    auto boton = [fila, layout, lado](char16_t glifo, const QString &nombre) {
        auto *b = new BotonIcono(glifo, lado, nombre, fila);
        layout->addWidget(b);
        return b;
    };

    const QList<qint64> &impresoras = c->impresoras();
    // The by-course group is looked for only at the end, so the printers must come in ascending
    // order with that number last. With printers 3, 7 and 9999 and three zones, buttons 1 and 2
    // open pages 0 and 1, and the list button opens page 2.
    const bool porPlatos = !impresoras.isEmpty() && impresoras.last() == CocinaReglas::kPorPlatos;
    const int zonas = c->numZonas() - (porPlatos ? 1 : 0);
    for (int k = 1; k <= zonas; ++k) {
        auto *b = boton(Iconos::kImpresora, QStringLiteral("Zona %1").arg(k));
        b->setTextoTras(QString::number(k) + QLatin1String("  "));
        connect(b, &QAbstractButton::clicked, c, [c, k] { c->pageController()->irA(k - 1); });
    }
    if (porPlatos) {
        auto *b = boton(Iconos::kLista, QStringLiteral("Por platos"));
        connect(b, &QAbstractButton::clicked, c, [c] { c->pageController()->irA(c->numZonas() - 1); });
    }
    layout->addSpacing(2 * hueco);
    auto *contador = new CuentaAtras(c->contador(), c->tiempo(), fila);
    contador->setObjectName(QStringLiteral("contador"));
    contador->setAccessibleName(QStringLiteral("Segundos hasta el próximo refresco"));
    QFont f = contador->font();
    // Two thirds of the button's side, never under 16: a side of 50 gives 33, while 23 would give
    // 15 and is raised to 16.
    f.setPixelSize(std::max(16, lado * 2 / 3));
    f.setBold(true);
    contador->setFont(f);
    // Fixed, so that a new value never moves the buttons beside it.
    contador->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("0000")));
    layout->addWidget(contador);
    connect(c, &CocinaController::contadorCambiado, contador, &CuentaAtras::setValor);

    auto *parar = boton(c->parado() ? Iconos::kReanudar : Iconos::kParar, QStringLiteral("Parar o reanudar"));
    connect(parar, &QAbstractButton::clicked, c, &CocinaController::stopTimer);
    // The button is also the connection's receiver, so Qt drops the connection when a rebuilt row
    // deletes it and the captured pointer is never used afterwards. The other icon updates below
    // rely on the same.
    connect(c, &CocinaController::paradoCambiado, parar,
            [parar](bool parado) { parar->setGlifo(parado ? Iconos::kReanudar : Iconos::kParar); });
    auto *refrescar = boton(Iconos::kRefrescar, QStringLiteral("Refrescar"));
    connect(refrescar, &QAbstractButton::clicked, c, [c] { c->refreshDatosManual(); });
    layout->addStretch(1);
    auto *sonido = boton(c->sonar() ? Iconos::kVoz : Iconos::kSinVoz, QStringLiteral("Sonido"));
    connect(sonido, &QAbstractButton::clicked, c, &CocinaController::changeSonar);
    connect(c, &CocinaController::sonarCambiado, sonido,
            [sonido](bool sonar) { sonido->setGlifo(sonar ? Iconos::kVoz : Iconos::kSinVoz); });
    auto *totales = boton(Iconos::kComida, QStringLiteral("Platos por hacer"));
    // The signals only report changes, so a new row must read the present state itself; the filter
    // below does likewise.
    totales->setGlifo(Iconos::kComida, m_totalesVisibles);
    connect(totales, &QAbstractButton::clicked, this, &CocinaPage::alternarTotales);
    connect(this, &CocinaPage::totalesAlternados, totales, [totales](bool v) { totales->setGlifo(Iconos::kComida, v); });
    auto *filtro = boton(Iconos::kFiltro, QStringLiteral("Solo pendientes"));
    filtro->setGlifo(Iconos::kFiltro, c->soloPendiente());
    connect(filtro, &QAbstractButton::clicked, c, [c] { c->changePendiente(); });
    connect(c, &CocinaController::soloPendienteCambiado, filtro,
            [filtro](bool solo) { filtro->setGlifo(Iconos::kFiltro, solo); });
    const struct
    {
        char16_t glifo;
        int columnas;
    } columnas[] = {{Iconos::kUno, 1}, {Iconos::kDos, 2}, {Iconos::kTres, 3}};
    for (const auto &col : columnas) {
        // The entries ascend by columns, so stopping at the first one above 1 leaves a vertical
        // window with the single-column button.
        if (col.columnas > 1 && vertical)
            break;
        auto *b = boton(col.glifo, QStringLiteral("Columnas %1").arg(col.columnas));
        connect(b, &QAbstractButton::clicked, c, [c, n = col.columnas] { c->changeColumns(n); });
    }
    return fila;
}
