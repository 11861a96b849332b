/*
 * Measures and paints one text with a fixed line height. The size queries and the painting all go
 * through maquetar(), so the height given for a width matches what is drawn at that width. The
 * hint and the minimum size are computed on demand and cached, an invalid QSize meaning not yet
 * known; whatever changes the text or the font must clear both and call updateGeometry().
 */
#include "text_extendido.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <limits>

int maquetarTexto(QTextLayout &layout, const QFont &fuente, Qt::Alignment alineacion, qreal ancho, qreal altoLinea,
                  std::optional<int> maxLineas)
{
    layout.setFont(fuente);
    QTextOption opcion(alineacion);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcion);
    int lineas = 0;
    layout.beginLayout();
    // Text beyond the last permitted line is never laid out, so it is neither measured nor drawn.
    while (!maxLineas || lineas < *maxLineas) {
        QTextLine linea = layout.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(ancho);
        // The glyphs sit in the middle of the taller line box.
        linea.setPosition(QPointF(0, lineas * altoLinea + (altoLinea - linea.height()) / 2));
        ++lineas;
    }
    layout.endLayout();
    return qMax(1, lineas);
}

TextEx::TextEx(const QString &texto, const QString &codigos, std::optional<QColor> color,
               std::optional<int> maxLines, QWidget *parent)
    : QWidget(parent), m_formato(FormatoTexto::desdeCodigos(texto, codigos)), m_maxLines(maxLines)
{
    setFont(m_formato.fuente(font()));
    if (color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, *color);
        setPalette(p);
    }
    setAccessibleName(m_formato.texto);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void TextEx::setTexto(const QString &texto)
{
    m_formato.texto = texto;
    setAccessibleName(texto);
    // Only the text is replaced, the rest of the format stays. The caches are cleared before
    // updateGeometry(), which makes the parent layout ask for the sizes again.
    m_hint = {};
    m_minimo = {};
    updateGeometry();
    update();
}

qreal TextEx::alturaLinea() const
{
    // A line height set by the format wins over the font's own spacing.
    return m_formato.alturaLinea.value_or(QFontMetricsF(font()).lineSpacing());
}

int TextEx::maquetar(QTextLayout &layout, qreal ancho) const
{
    return maquetarTexto(layout, font(), m_formato.alineacion, ancho, alturaLinea(), m_maxLines);
}

QSize TextEx::sizeHint() const
{
    if (!m_hint.isValid()) {
        QTextLayout layout(m_formato.texto);
        // A width so large that nothing wraps; the natural width of the lines is read afterwards,
        // because their set width is this huge one.
        const int lineas = maquetar(layout, std::numeric_limits<qreal>::max() / 4);
        qreal ancho = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            ancho = qMax(ancho, layout.lineAt(i).naturalTextWidth());
        // Rounded up with a pixel to spare, so that a text given exactly its hint does not wrap:
        // 80.3 becomes 82.
        m_hint = QSize(qCeil(ancho) + 1, qCeil(lineas * alturaLinea()));
    }
    return m_hint;
}

QSize TextEx::minimumSizeHint() const
{
    // With the overflow flag the text may be cut; without it, it keeps the room it needs.
    if (m_formato.overflow)
        return QSize(0, qCeil(alturaLinea()));
    if (!m_minimo.isValid()) {
        qreal palabra = 0;
        const QFontMetricsF metricas(font());
        for (const QString &p : m_formato.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            palabra = qMax(palabra, metricas.horizontalAdvance(p));
        // As narrow as the widest word, so that no word is split, and no wider than the whole
        // text. The height is then that of the text wrapped at this width.
        const int ancho = qMin(qCeil(palabra) + 1, sizeHint().width());
        m_minimo = QSize(ancho, heightForWidth(ancho));
    }
    return m_minimo;
}

int TextEx::heightForWidth(int width) const
{
    QTextLayout layout(m_formato.texto);
    return qCeil(maquetar(layout, qMax(1, width)) * alturaLinea());
}

void TextEx::paintEvent(QPaintEvent *)
{
    QTextLayout layout(m_formato.texto);
    const int lineas = maquetar(layout, width());
    // In a height of 60, a text of 40 starts at y 10. One taller than the widget starts at 0, so
    // its first line stays visible and the end is cut.
    const qreal alto = lineas * alturaLinea();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Vertically centred in whatever room the layout gave.
    layout.draw(&painter, QPointF(0, qMax<qreal>(0, (height() - alto) / 2)));
}

void TextEx::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_hint = {};
        m_minimo = {};
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
