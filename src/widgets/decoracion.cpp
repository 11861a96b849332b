#include "decoracion.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

void pintarDecoracion(QPainter &painter, const QRectF &rect, const BoxDecoration &d)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (d.conSombra) {
        // Two soft passes stand in for a one-pixel blur.
        QColor sombra = d.colorSombra;
        const QRectF base = rect.translated(d.desplazamientoSombra);
        sombra.setAlphaF(0.35);
        painter.setBrush(sombra);
        painter.drawRoundedRect(base.adjusted(-d.desenfoqueSombra / 2, -d.desenfoqueSombra / 2,
                                              d.desenfoqueSombra / 2, d.desenfoqueSombra / 2),
                                d.radio, d.radio);
        sombra.setAlphaF(0.6);
        painter.setBrush(sombra);
        painter.drawRoundedRect(base, d.radio, d.radio);
    }
    QLinearGradient degradado(rect.topLeft() + QPointF(rect.width() / 2, 0),
                              rect.bottomLeft() + QPointF(rect.width() / 2, 0));
    for (qsizetype i = 0; i < d.colores.size(); ++i) {
        const qreal parada = i < d.paradas.size() ? d.paradas.at(i)
                                                  : qreal(i) / qMax<qsizetype>(1, d.colores.size() - 1);
        degradado.setColorAt(parada, d.colores.at(i));
    }
    painter.setBrush(degradado);
    if (d.radio > 0)
        painter.drawRoundedRect(rect, d.radio, d.radio);
    else
        painter.drawRect(rect);
    painter.restore();
}

FondoDecorado::FondoDecorado(const BoxDecoration &decoracion, QWidget *parent)
    : QWidget(parent), m_decoracion(decoracion)
{
}

void FondoDecorado::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    pintarDecoracion(painter, rect(), m_decoracion);
}
