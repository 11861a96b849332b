/*
 * Paints a large button by hand: the decorated box first, then either a centred label or an image
 * at the left with the label beside it, and last the focus ring. The constructor fixes the
 * widget's size as the box plus a margin on each side, and painting takes the same margin off
 * again, so both must use the same value. A loaded image is kept between paints and fetched again
 * when the pixel ratio changes.
 */
#include "boton_morlant.h"

#include "decoracion.h"
#include "formato_texto.h"
#include "temas.h"
#include "utils.h"

#include <QPainter>

namespace {
constexpr int kMargenImagen = 10;
constexpr int kHuecoImagenTexto = 20;
} // namespace

BotonMorlant::BotonMorlant(const QString &label, const QString &imagen, EnumColorsBtn color, qreal width,
                           qreal height, QWidget *parent, int margen)
    : QAbstractButton(parent), m_imagen(imagen), m_color(color), m_caja(width, height), m_margen(margen)
{
    setText(label);
    setAccessibleName(label);
    setObjectName(QStringLiteral("boton_") + label);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    const FormatoTexto f = FormatoTexto::desdeCodigos(label, QStringLiteral("18"));
    QFont fuente = font();
    fuente.setPixelSize(qRound(*f.tamano));
    setFont(fuente);
}

QSize BotonMorlant::sizeHint() const
{
    // Fractions round up so that the box is not cut: a width of 150.5 with a margin of 5 gives 151
    // + 10 = 161.
    return QSize(qCeil(m_caja.width()) + 2 * m_margen, qCeil(m_caja.height()) + 2 * m_margen);
}

void BotonMorlant::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF caja = QRectF(rect()).adjusted(m_margen, m_margen, -m_margen, -m_margen);
    BoxDecoration d = Temas::boxDecorationBase(Temas::getColorBtn(m_color), 5);
    if (isDown())
        std::reverse(d.colores.begin(), d.colores.end());
    pintarDecoracion(painter, caja, d);

    painter.setPen(palette().color(QPalette::ButtonText));
    if (m_imagen.isEmpty()) {
        painter.drawText(caja, Qt::AlignCenter | Qt::TextWordWrap, text());
    } else {
        // Decoded and scaled once, not on every repaint.
        if (m_icono.isNull() || m_icono.devicePixelRatio() != devicePixelRatioF())
            m_icono = Utils::getImageIcon(m_imagen, devicePixelRatioF());
        const QPixmap &icono = m_icono;
        const qreal lado = Utils::kLadoIcono;
        const QRectF zonaIcono(caja.left() + kMargenImagen, caja.center().y() - lado / 2, lado, lado);
        // Without a picture its space stays empty and the label keeps its place.
        if (!icono.isNull())
            painter.drawPixmap(zonaIcono.toRect(), icono);
        const QRectF zonaTexto(zonaIcono.right() + kHuecoImagenTexto, caja.top(),
                               caja.right() - zonaIcono.right() - kHuecoImagenTexto, caja.height());
        painter.drawText(zonaTexto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }
    if (hasFocus())
        pintarFoco(painter, caja);
}
