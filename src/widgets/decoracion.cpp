/*
 * Paints boxes with gradients, rounded corners and shadows, choosing among three ways in
 * pintarDecoracion. A plain square is filled at once, a box above the area limit is drawn afresh
 * each time, and other boxes are drawn once into a transparent picture and copied from there. The
 * pictures live in QPixmapCache, which the whole application shares, so the key has to tell apart
 * all looks and sizes. The focus ring is drawn separately and is not part of a cached picture.
 */
#include "decoracion.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

namespace {

// Room around a box for its shadow in a cached picture.
constexpr int kMargenSombra = 3;
// Boxes up to this many pixels are kept as pictures: grids of tiles repeat a few sizes.
constexpr qreal kAreaCacheable = 320 * 240;

// An empty list counts as plain too, because all_of is true for no elements; callers check for
// colours before taking the first.
bool esLiso(const BoxDecoration &d)
{
    return std::all_of(d.colores.cbegin(), d.colores.cend(), [&d](const QColor &c) { return c == d.colores.constFirst(); });
}

// Holds what changes the picture, and leaves out the position so that equal boxes in different
// places share one. A new field of BoxDecoration that affects the drawing must be added here, or
// boxes that differ only in it would get each other's picture.
QString claveCache(const QSizeF &tamano, const BoxDecoration &d, qreal dpr)
{
    QString clave = QStringLiteral("caja:%1x%2:%3:%4:%5:%6:%7:%8:%9")
                        .arg(tamano.width())
                        .arg(tamano.height())
                        .arg(d.radio)
                        .arg(d.conSombra)
                        .arg(d.colorSombra.rgba())
                        .arg(d.desplazamientoSombra.x())
                        .arg(d.desplazamientoSombra.y())
                        .arg(d.desenfoqueSombra)
                        .arg(dpr);
    for (const QColor &c : d.colores)
        clave += QLatin1Char(':') + QString::number(c.rgba(), 16);
    for (qreal p : d.paradas)
        clave += QLatin1Char('/') + QString::number(p);
    return clave;
}

void pintarDirecto(QPainter &painter, const QRectF &rect, const BoxDecoration &d)
{
    const bool liso = esLiso(d);
    painter.save();
    // Square edges need no smoothing, and a page-sized gradient pays for it in every pixel.
    painter.setRenderHint(QPainter::Antialiasing, d.radio > 0 || d.conSombra);
    painter.setPen(Qt::NoPen);
    if (d.conSombra) {
        // Two soft passes stand in for a one-pixel blur.
        QColor sombra = d.colorSombra;
        const QRectF base = rect.translated(d.desplazamientoSombra);
        // This replaces the alpha of the shadow colour itself. The wider, fainter pass goes first,
        // grown by half the blur on each side, and the denser one is laid over it.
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
        // Colours without a given stop are spread evenly: three of them fall at 0, 0.5 and 1. For
        // a single colour qMax avoids dividing by zero and gives 0.
        const qreal parada = i < d.paradas.size() ? d.paradas.at(i)
                                                  : qreal(i) / qMax<qsizetype>(1, d.colores.size() - 1);
        degradado.setColorAt(parada, d.colores.at(i));
    }
    if (liso && !d.colores.isEmpty())
        painter.setBrush(d.colores.constFirst());
    else
        painter.setBrush(degradado);
    if (d.radio > 0)
        painter.drawRoundedRect(rect, d.radio, d.radio);
    else
        painter.drawRect(rect);
    painter.restore();
}

} // namespace

void pintarDecoracion(QPainter &painter, const QRectF &rect, const BoxDecoration &d)
{
    // A plain square area, like most page backgrounds, needs no gradient nor smoothing.
    if (esLiso(d) && !d.conSombra && d.radio <= 0 && !d.colores.isEmpty()) {
        painter.fillRect(rect, d.colores.constFirst());
        return;
    }
    // The limit is 76800 in logical pixels: a 300 x 200 box is cached, a 400 x 200 one is drawn
    // directly.
    if (rect.width() * rect.height() > kAreaCacheable) {
        pintarDirecto(painter, rect, d);
        return;
    }
    // Smoothed gradients cost more than a picture; tiles of one look are painted from one.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString clave = claveCache(rect.size(), d, dpr);
    QPixmap imagen;
    if (!QPixmapCache::find(clave, &imagen)) {
        const QSizeF total = rect.size() + QSizeF(2 * kMargenSombra, 2 * kMargenSombra);
        // A 100 x 40 box needs a 106 x 46 picture, which is 212 x 92 real pixels at a ratio of 2.
        // A shadow reaching further than kMargenSombra would be cut off at its edge.
        imagen = QPixmap((total * dpr).toSize());
        imagen.setDevicePixelRatio(dpr);
        imagen.fill(Qt::transparent);
        QPainter p(&imagen);
        pintarDirecto(p, QRectF(QPointF(kMargenSombra, kMargenSombra), rect.size()), d);
        // Painting must end before the picture is handed to the cache.
        p.end();
        QPixmapCache::insert(clave, imagen);
    }
    // Shifted back by the margin, so that the box inside the picture falls exactly on rect.
    painter.drawPixmap(rect.topLeft() - QPointF(kMargenSombra, kMargenSombra), imagen);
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

void pintarFoco(QPainter &painter, const QRectF &rect, qreal radio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0xFF0D47A1), 3));
    // The pen is 3 wide and centred on its path, so an inset of 1.5 keeps the whole ring inside
    // rect.
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), radio, radio);
    painter.restore();
}
