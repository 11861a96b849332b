/*
 * Paints one table as a card that can be clicked, and maps the service's colour names and codes to
 * real colours. Painting uses the row copied at construction, so a change in the table's state
 * needs a new card. The layers go on in order: background, foot strip, name, diners and, last, the
 * focus ring.
 */
#include "tarjeta_mesa.h"

#include "decoracion.h"
#include "temas.h"

#include <QPainter>
#include <QPainterPath>

TarjetaMesa::TarjetaMesa(const DRowMesa &mesa, QWidget *parent) : QAbstractButton(parent), m_mesa(mesa)
{
    setObjectName(QStringLiteral("mesa_%1").arg(mesa.idMesa));
    setAccessibleName(QStringLiteral("Mesa %1").arg(mesa.mesa));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(40, 40);
}

// Returns the light colour first and the strong one second. A name not listed, or an empty one,
// gives near white and grey.
QList<QColor> TarjetaMesa::getColorCard(const QString &color)
{
    if (color == QLatin1String("green"))
        return {Temas::kVerdeClaro, QColor::fromRgba(0xFF81C784)};
    if (color == QLatin1String("yellow"))
        return {QColor::fromRgba(0xFFFFF9C4), QColor::fromRgba(0xFFFFF176)};
    if (color == QLatin1String("red"))
        return {QColor::fromRgba(0xFFFFCDD2), QColor::fromRgba(0xFFE57373)};
    // The service's "magenta" has always been shown blue.
    if (color == QLatin1String("magenta"))
        return {Temas::kAzulClaro, QColor::fromRgba(0xFF64B5F6)};
    return {QColor::fromRgba(0xFFFAFAFA), Temas::kGris};
}

// Any code outside 1 to 5, 0 included, gives the grey strip.
QColor TarjetaMesa::getColorFromInt(qint64 colorInt)
{
    switch (colorInt) {
    case 1:
        return QColor::fromRgba(0xFF000000);
    case 2:
        return QColor::fromRgba(0xFF1976D2);
    case 3:
        return Temas::kNaranja;
    case 4:
        return QColor::fromRgba(0xFFE040FB);
    case 5:
        return QColor::fromRgba(0xFF795548);
    default:
        return Temas::kGris;
    }
}

void TarjetaMesa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(rect()).adjusted(kMargen, kMargen, -kMargen, -kMargen);
    QPainterPath recorte;
    recorte.addRoundedRect(caja, 5, 5);
    // Set before anything is filled, so the square ends of the strip are cut to the card's rounded
    // corners.
    p.setClipPath(recorte);
    pintarDecoracion(p, caja, Temas::boxDecorationBase(getColorCard(m_mesa.color), 5));
    p.fillRect(QRectF(caja.left(), caja.bottom() - kFranja, caja.width(), kFranja), getColorFromInt(m_mesa.colorInt));
    QFont nombre = font();
    nombre.setPixelSize(22);
    nombre.setBold(true);
    p.setFont(nombre);
    p.setPen(Qt::black);
    // The strip's height is taken off the foot so the name is centred in what remains. A card 100
    // wide leaves 100 - 6 - 4 = 90 for the name, and a longer one ends in an ellipsis.
    const QRectF zona = caja.adjusted(2, 0, -2, -kFranja);
    p.drawText(zona, Qt::AlignCenter, QFontMetrics(nombre).elidedText(m_mesa.mesa, Qt::ElideRight, int(zona.width())));
    // A table with no diners recorded shows no number, not a 0.
    if (m_mesa.comensales > 0) {
        QFont comensales = font();
        comensales.setPixelSize(15);
        comensales.setBold(true);
        p.setFont(comensales);
        p.setPen(Temas::kAzul);
        p.drawText(caja.adjusted(0, 2, -5, 0), Qt::AlignTop | Qt::AlignRight, QString::number(m_mesa.comensales));
    }
    if (hasFocus()) {
        // The ring is drawn without the clip, which would cut off whatever falls outside the
        // rounded box.
        p.setClipping(false);
        pintarFoco(p, caja, 5);
    }
}
