/*
 * A button that paints its own background and shows two centred texts, the area's name and its
 * number of tables. Its height is fixed here while its width is left to the owner, which may set
 * any from kAnchoMinimo up.
 */
#include "tarjeta_area.h"

#include "decoracion.h"
#include "temas.h"
#include "text_extendido.h"

#include <QPainter>
#include <QVBoxLayout>

TarjetaArea::TarjetaArea(const DRowAreaVenta &area, QWidget *parent) : QAbstractButton(parent), m_area(area)
{
    setObjectName(QStringLiteral("area_%1").arg(area.morlantID));
    setAccessibleName(area.nombre);
    setFixedHeight(kAlto);
    setMinimumWidth(kAnchoMinimo);
    // Focus comes by keyboard and not by a tap, so the focus ring drawn in paintEvent does not
    // appear on a touched tile.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(0);
    // The texts only show: the tap belongs to the tile.
    auto *nombre = new TextEx(area.nombre, QStringLiteral("22, B, C"), std::nullopt, 1, this);
    auto *mesas = new TextEx(QString::number(area.numMesas), QStringLiteral("16, B, C"), QColor::fromRgba(0xFF4CAF50), 1, this);
    for (TextEx *t : {nombre, mesas}) {
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(t, 0, Qt::AlignHCenter);
    }
}

void TarjetaArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Orange 50 to orange 200.
    pintarDecoracion(painter, QRectF(rect()).adjusted(1, 1, -2, -2),
                     Temas::boxDecorationBase({QColor::fromRgba(0xFFFFF3E0), QColor::fromRgba(0xFFFFCC80)}));
    // Same rectangle as the background, drawn after it so that the ring stays on top.
    if (hasFocus())
        pintarFoco(painter, QRectF(rect()).adjusted(1, 1, -2, -2));
}
