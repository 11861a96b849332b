#include "zonas_widget.h"

#include "cocina_controller.h"

#include <QScrollBar>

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
    m_contenido = new ContenidoZona(controller, zona);
    const int ancho = tamano.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    m_contenido->ajustarAncho(ancho);
    m_contenido->ponerComandas(controller->zonas().value(zona));
    m_contenido->verZona(QRect(0, 0, ancho, tamano.height()));
    setWidget(m_contenido);
    // After setWidget, which turns it on: the page's background shows through.
    m_contenido->setAutoFillBackground(false);
    connect(m_contenido, &ContenidoZona::verRect, this, [this](const QRect &r) {
        ensureVisible(r.center().x(), r.center().y(), r.width() / 2, r.height() / 2);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        ajustarContenido(viewport()->width(), viewport()->height());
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

void ZonasWidget::sincronizar()
{
    m_contenido->ponerComandas(m_controller->zonas().value(m_zona));
}

void ZonasWidget::ajustarContenido(int ancho, int alto)
{
    if (ancho <= 0)
        return;
    m_contenido->ajustarAncho(ancho);
    m_contenido->verZona(QRect(0, verticalScrollBar()->value(), ancho, alto));
}

void ZonasWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    ajustarContenido(viewport()->width(), viewport()->height());
    if (isVisible())
        aplicarDesplazamiento();
}

void ZonasWidget::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Sized before it was shown; shown, its scroll range is the real one.
    aplicarDesplazamiento();
}
