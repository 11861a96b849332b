/*
 * Paints a button from one icon-font glyph, filled or as an outline, with an optional text to its
 * right. The setters store the new state and ask for a repaint; the drawing is worked out again in
 * each paint event. sizeHint() and paintEvent() must use the same margins and text size, or the
 * text would not fit the width reserved for it.
 */
#include "boton_icono.h"

#include "decoracion.h"
#include "iconos.h"

#include <QPainter>
#include <QPainterPath>

BotonIcono::BotonIcono(char16_t glifo, int lado, const QString &nombre, QWidget *parent)
    : QAbstractButton(parent), m_glifo(glifo), m_lado(lado)
{
    setObjectName(nombre);
    setAccessibleName(nombre);
    setToolTip(nombre);
    // Reached by Tab, not by a tap: a finger leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void BotonIcono::setGlifo(char16_t glifo, bool contorno)
{
    if (glifo == m_glifo && contorno == m_contorno)
        return;
    m_glifo = glifo;
    m_contorno = contorno;
    update();
}

void BotonIcono::setTextoTras(const QString &texto)
{
    m_texto = texto;
    // The text changes the width in sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize BotonIcono::sizeHint() const
{
    int ancho = m_lado + 8;
    if (!m_texto.isEmpty()) {
        QFont f = font();
        // Two thirds of the glyph, but at least 14 px: a side of 24 gives 16, and 18 would give 12
        // and is raised to 14.
        f.setPixelSize(std::max(14, m_lado * 2 / 3));
        ancho += QFontMetrics(f).horizontalAdvance(m_texto);
    }
    return {ancho, m_lado + 8};
}

void BotonIcono::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(QPalette::ButtonText);
    const QRectF caja(4, (height() - m_lado) / 2.0, m_lado, m_lado);
    const QFont fuente = Iconos::fuente(m_lado);
    if (m_contorno) {
        // The font has only filled glyphs: an outlined one is its edge, stroked.
        QPainterPath camino;
        camino.addText(0, 0, fuente, QString(QChar(m_glifo)));
        const QRectF r = camino.boundingRect();
        // Centred by the glyph's real outline, since addText() places it by its baseline.
        p.translate(caja.center() - r.center());
        p.setPen(QPen(color, std::max(1.5, m_lado / 16.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(camino);
        // Back to widget coordinates, which the text and the focus ring below rely on.
        p.resetTransform();
    } else {
        p.setFont(fuente);
        p.setPen(color);
        p.drawText(caja, Qt::AlignCenter, QString(QChar(m_glifo)));
    }
    if (!m_texto.isEmpty()) {
        QFont f = font();
        f.setPixelSize(std::max(14, m_lado * 2 / 3));
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRectF(caja.right(), 0, width() - caja.right(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_texto);
    }
    if (hasFocus())
        pintarFoco(p, rect());
}
