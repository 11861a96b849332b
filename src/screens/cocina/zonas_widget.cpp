#include "zonas_widget.h"

#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "mesa_widget.h"
#include "rejilla_masonry.h"

#include <QEvent>
#include <QScrollBar>

#include <map>
#include <utility>

ZonasWidget::ZonasWidget(CocinaController *controller, int zona, const QSize &tamano, QWidget *parent)
    : QScrollArea(parent), m_controller(controller), m_zona(zona)
{
    // At its size before the cards arrive: their texts are laid out once, for the real width.
    resize(tamano);
    setObjectName(QStringLiteral("zona_%1").arg(zona));
    setFrameShape(QFrame::NoFrame);
    // Sized by hand, not by the scroll area: it would first ask the cards their height
    // for widths they never get, and each asking lays their texts out again.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page's background shows through; no style sheet, which would slow every card.
    viewport()->setAutoFillBackground(false);
    m_contenido = new QWidget;
    // Growing or shrinking repaints only the strip that changed, not every card.
    m_contenido->setAttribute(Qt::WA_StaticContents);
    m_rejilla = new RejillaMasonry(controller->columnas(), m_contenido);
    m_rejilla->setContentsMargins(8, 8, 8, 8);
    m_rejilla->setAnchoMinimoColumna(kAnchoMinimoTarjeta);
    const QList<DRowComanda> comandas = controller->zonas().value(zona);
    for (const DRowComanda &c : comandas)
        m_tarjetas.append(crearTarjeta(c));
    m_rejilla->ordenar({m_tarjetas.cbegin(), m_tarjetas.cend()});
    ajustarContenido(tamano.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
    setWidget(m_contenido);
    // After setWidget, which turns it on: the page's background shows through.
    m_contenido->setAutoFillBackground(false);
    m_contenido->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (m_desplazamientoPendiente < 0)
            emit desplazada(valor);
    });
}

void ZonasWidget::restaurarDesplazamiento(int desplazamiento)
{
    m_desplazamientoPendiente = std::max(0, desplazamiento);
    // Already laid out at its real size: at once.
    if (isVisible() && !testAttribute(Qt::WA_PendingResizeEvent))
        aplicarDesplazamiento();
}

void ZonasWidget::aplicarDesplazamiento()
{
    if (m_desplazamientoPendiente >= 0)
        verticalScrollBar()->setValue(std::exchange(m_desplazamientoPendiente, -1));
}

TarjetaZona *ZonasWidget::crearTarjeta(const DRowComanda &comanda)
{
    TarjetaZona *tarjeta = nullptr;
    if (comanda.impresora == CocinaReglas::kPorPlatos)
        tarjeta = new PorPlatoWidget(m_controller, m_zona, m_contenido);
    else
        tarjeta = new MesaWidget(m_controller, m_zona, m_contenido);
    tarjeta->reconstruir(comanda);
    return tarjeta;
}

void ZonasWidget::sincronizar()
{
    // Cards by order, in their order: an order that comes twice takes them in turn.
    std::multimap<CocinaReglas::ClaveComanda, TarjetaZona *> libres;
    for (TarjetaZona *t : std::as_const(m_tarjetas))
        libres.emplace(CocinaReglas::clave(t->comanda()), t);
    QList<TarjetaZona *> tarjetas;
    const QList<DRowComanda> comandas = m_controller->zonas().value(m_zona);
    for (const DRowComanda &c : comandas) {
        const CocinaReglas::ClaveComanda clave = CocinaReglas::clave(c);
        const auto it = libres.lower_bound(clave);
        if (it == libres.end() || it->first != clave) {
            tarjetas.append(crearTarjeta(c));
            continue;
        }
        TarjetaZona *t = it->second;
        libres.erase(it);
        if (!CocinaReglas::mismaVista(t->comanda(), c))
            t->reconstruir(c);
        tarjetas.append(t);
    }
    for (const auto &[sobrante, t] : libres) {
        t->hide();
        t->deleteLater();
    }
    m_tarjetas = tarjetas;
    m_rejilla->ordenar({m_tarjetas.cbegin(), m_tarjetas.cend()});
    for (TarjetaZona *t : std::as_const(m_tarjetas))
        t->show();
    ajustarContenido(viewport()->width());
}

void ZonasWidget::ajustarContenido(int ancho)
{
    if (ancho <= 0)
        return;
    m_contenido->resize(ancho, m_rejilla->heightForWidth(ancho));
}

void ZonasWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    ajustarContenido(viewport()->width());
    if (isVisible())
        aplicarDesplazamiento();
}

void ZonasWidget::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Sized before it was shown; shown, its scroll range is the real one.
    aplicarDesplazamiento();
}

bool ZonasWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A card redrawn alone may have grown or shrunk.
    if (watched == m_contenido && event->type() == QEvent::LayoutRequest)
        ajustarContenido(viewport()->width());
    return QScrollArea::eventFilter(watched, event);
}
