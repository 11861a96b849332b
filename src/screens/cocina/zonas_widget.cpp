#include "zonas_widget.h"

#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "rejilla_masonry.h"

#include <QEvent>
#include <QScrollBar>

ZonasWidget::ZonasWidget(CocinaController *controller, int zona, const QList<DRowComanda> &dibujadas,
                         const TarjetaZona::Registro &registro, const QSize &tamano, QWidget *parent)
    : QScrollArea(parent)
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
    auto *contenido = new QWidget;
    m_contenido = contenido;
    auto *rejilla = new RejillaMasonry(controller->columnas(), contenido);
    m_rejilla = rejilla;
    rejilla->setContentsMargins(8, 8, 8, 8);
    const QList<DRowComanda> comandas = controller->cargando() ? dibujadas : controller->zonas().value(zona);
    for (int i = 0; i < comandas.size(); ++i) {
        TarjetaZona *tarjeta = nullptr;
        if (comandas.at(i).impresora == CocinaReglas::kPorPlatos)
            tarjeta = new PorPlatoWidget(controller, i, zona, registro, contenido);
        else
            tarjeta = new MesaWidget(controller, i, zona, registro, contenido);
        tarjeta->reconstruir(comandas.at(i));
        rejilla->addWidget(tarjeta);
    }
    ajustarContenido(tamano.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
    setWidget(contenido);
    // After setWidget, which turns it on: the page's background shows through.
    contenido->setAutoFillBackground(false);
    contenido->installEventFilter(this);
}

void ZonasWidget::ajustarContenido(int ancho)
{
    if (ancho > 0)
        m_contenido->resize(ancho, m_rejilla->heightForWidth(ancho));
}

void ZonasWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    ajustarContenido(viewport()->width());
}

bool ZonasWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A card redrawn alone may have grown or shrunk.
    if (watched == m_contenido && event->type() == QEvent::LayoutRequest)
        ajustarContenido(viewport()->width());
    return QScrollArea::eventFilter(watched, event);
}
