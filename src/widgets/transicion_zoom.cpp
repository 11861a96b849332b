/*
 * Animates a still picture of a page in an overlay, so the live page is not laid out again at each
 * step. The animation writes the progress from 0 to 1, paintEvent() reads it, and the overlay
 * deletes itself at the end.
 */
#include "transicion_zoom.h"

#include <QPainter>
#include <QVariantAnimation>

TransicionZoom::TransicionZoom(QWidget *contenedor, const QPixmap &instantanea)
    : QWidget(contenedor), m_instantanea(instantanea)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(contenedor->rect());
}

void TransicionZoom::animar(QWidget *contenedor, QWidget *pagina)
{
    if (!contenedor->isVisible())
        return;
    // Sized before the grab, which renders the page at the size it has at that moment.
    pagina->resize(contenedor->size());
    auto *capa = new TransicionZoom(contenedor, pagina->grab());
    capa->raise();
    capa->show();

    // A child of the overlay, so both go together if the container is destroyed half-way.
    auto *animacion = new QVariantAnimation(capa);
    animacion->setDuration(kDuracionMs);
    animacion->setStartValue(0.0);
    animacion->setEndValue(1.0);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    connect(animacion, &QVariantAnimation::valueChanged, capa, [capa](const QVariant &v) {
        capa->m_progreso = v.toReal();
        capa->update();
    });
    connect(animacion, &QVariantAnimation::finished, capa, &QObject::deleteLater);
    animacion->start();
}

void TransicionZoom::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half-way the scale is 0.925: a width of 400 is drawn as 370, with 15 free on each side.
    const qreal escala = 0.85 + 0.15 * m_progreso;
    const QSizeF tam = QSizeF(size()) * escala;
    const QRectF destino(QPointF((width() - tam.width()) / 2, (height() - tam.height()) / 2), tam);
    // Filled before the opacity is set, so the background is solid and hides the live page while
    // the picture is still faint.
    painter.fillRect(rect(), palette().window());
    painter.setOpacity(m_progreso);
    painter.drawPixmap(destino, m_instantanea, QRectF(m_instantanea.rect()));
}
