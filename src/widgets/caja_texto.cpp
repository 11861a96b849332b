/*
 * Shows a text, and optionally a second one under it, in a painted box whose height depends on its
 * width. A layout asks heightForWidth, which picks a font size for the inner width, breaks the
 * text into lines and keeps the bounded height; painting then reuses those lines if the inner
 * width is the same. Setters that change the texts, the padding or the limits go through
 * invalidar, which drops everything measured and has the parent layout ask again. setFondo and
 * setColorTexto change no measure and only repaint.
 */
#include "caja_texto.h"

#include "decoracion.h"
#include "text_extendido.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Room left around the box for its shadow.
constexpr qreal kSombra = 1.5;

} // namespace

// Defined here, where QTextLayout is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
CajaTexto::~CajaTexto() = default;

CajaTexto::CajaTexto(const QString &texto, const QString &codigos, const QColor &color, std::optional<int> maxLineas,
                     QWidget *parent)
    : QAbstractButton(parent)
    , m_formato(FormatoTexto::desdeCodigos(texto, codigos))
    , m_fuente(m_formato.fuente(font()))
    , m_color(color)
    , m_maxLineas(maxLineas)
{
    nombrar();
    // Reached by Tab, not by a tap: a finger leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    // Without the height-for-width flag a layout would take the height from sizeHint and never ask
    // for the wrapped one.
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void CajaTexto::setFondo(const QList<QColor> &colores, bool elevada, qreal radio)
{
    m_fondo = colores;
    m_elevada = elevada;
    m_radio = radio;
    update();
}

void CajaTexto::setColorTexto(const QColor &color)
{
    m_color = color;
    update();
}

void CajaTexto::setSegundo(const QString &texto, const QColor &color)
{
    m_segundo = texto;
    m_colorSegundo = color;
    nombrar();
    invalidar();
}

void CajaTexto::setAlturas(int minima, int maxima)
{
    m_minima = minima;
    m_maxima = maxima;
    invalidar();
}

void CajaTexto::setRelleno(int horizontal, int vertical)
{
    m_rellenoH = horizontal;
    m_rellenoV = vertical;
    invalidar();
}

void CajaTexto::setTamanoMinimo(int pixeles)
{
    m_tamanoMinimo = pixeles;
    invalidar();
}

void CajaTexto::setTexto(const QString &texto)
{
    m_formato.texto = texto;
    nombrar();
    invalidar();
    // A new text may leave the geometry as it was, so the repaint is asked for explicitly.
    update();
}

void CajaTexto::setContexto(const QString &contexto)
{
    m_contexto = contexto;
    nombrar();
}

void CajaTexto::nombrar()
{
    QStringList partes{m_contexto, m_formato.texto, m_segundo};
    // Null and empty strings compare equal, so this drops each missing part and leaves no doubled
    // spaces in the name.
    partes.removeAll(QString());
    setAccessibleName(partes.join(QLatin1Char(' ')));
}

void CajaTexto::invalidar()
{
    m_altos.clear();
    m_tamanos.clear();
    // Negative means not measured yet; 0 is a real result, for a text without words.
    m_palabraMasAncha = -1;
    m_layout.reset();
    m_hint = QSize();
    updateGeometry();
}

// Shrinks the font until the widest word fits, but not below m_tamanoMinimo. With 20 px, a widest
// word of 150 and a width of 100, the size is floor(20 * 100 / 150) = 13, or 14 if that is the
// minimum. The reference may point to m_fuenteAncho, which a call for another width rewrites, so
// use it before asking again.
const QFont &CajaTexto::fuentePara(qreal ancho) const
{
    if (m_tamanoMinimo <= 0 || m_fuente.pixelSize() <= 0)
        return m_fuente;
    const int clave = int(ancho);
    auto it = m_tamanos.constFind(clave);
    if (it == m_tamanos.constEnd()) {
        if (m_palabraMasAncha < 0) {
            const QFontMetricsF metricas(m_fuente);
            m_palabraMasAncha = 0;
            for (const QString &p : m_formato.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m_palabraMasAncha = qMax(m_palabraMasAncha, metricas.horizontalAdvance(p));
        }
        // Glyphs scale with the size closely enough for a word that must fit on one line.
        int tamano = m_fuente.pixelSize();
        if (m_palabraMasAncha > ancho && m_palabraMasAncha > 0)
            tamano = qMax(m_tamanoMinimo, int(std::floor(tamano * ancho / m_palabraMasAncha)));
        it = m_tamanos.insert(clave, tamano);
    }
    if (m_fuenteAncho.pixelSize() != *it || m_fuenteAncho.bold() != m_fuente.bold()) {
        m_fuenteAncho = m_fuente;
        m_fuenteAncho.setPixelSize(*it);
    }
    return m_fuenteAncho;
}

qreal CajaTexto::altoLinea(const QFont &fuente) const
{
    // The line height of the codes is for their size; a smaller text keeps the proportion.
    const qreal escala = m_fuente.pixelSize() > 0 ? qreal(fuente.pixelSize()) / m_fuente.pixelSize() : 1.0;
    // A line height of 24 set for 20 px becomes 18 when the font shrinks to 15 px. Without one in
    // the codes, the font's own spacing is used.
    return m_formato.alturaLinea ? *m_formato.alturaLinea * escala : QFontMetricsF(fuente).lineSpacing();
}

int CajaTexto::maquetar(qreal ancho) const
{
    // The height asked by the layout and the painting that follows use the same width.
    if (!m_layout || m_anchoLayout != ancho) {
        const QFont &fuente = fuentePara(ancho);
        m_layout = std::make_unique<QTextLayout>(m_formato.texto);
        // Padding wider than the box makes the width zero or negative, so the layout gets at least
        // 1.
        m_lineasLayout = maquetarTexto(*m_layout, fuente, m_formato.alineacion, qMax<qreal>(1, ancho), altoLinea(fuente),
                                       m_maxLineas);
        // Keeps the width as it was asked, not the one raised to 1, so that the next call with it
        // finds a match.
        m_anchoLayout = ancho;
    }
    return m_lineasLayout;
}

int CajaTexto::lineas(qreal ancho) const
{
    return maquetar(ancho) + (m_segundo.isEmpty() ? 0 : 1);
}

int CajaTexto::acotar(qreal alto) const
{
    // Two lines of 20 with a vertical padding of 4 need 40 + 8 + 1.5 = 49.5, rounded up to 50 and
    // then held between the limits.
    return qBound(m_minima, int(std::ceil(alto + 2 * m_rellenoV + kSombra)), m_maxima);
}

QSize CajaTexto::sizeHint() const
{
    if (!m_hint.isValid()) {
        const QFontMetricsF metricas(m_fuente);
        const qreal ancho = qMax(metricas.horizontalAdvance(m_formato.texto), metricas.horizontalAdvance(m_segundo));
        // At its natural width the text takes one line: the layout's own rounding of glyph
        // advances can need a pixel more than the metrics say.
        const int w = int(std::ceil(ancho + kSombra)) + 2 * m_rellenoH + 2;
        m_hint = QSize(w, acotar(altoLinea(m_fuente) * (m_segundo.isEmpty() ? 1 : 2)));
    }
    return m_hint;
}

QSize CajaTexto::minimumSizeHint() const
{
    return {2 * m_rellenoH + 8, acotar(altoLinea(m_fuente))};
}

int CajaTexto::heightForWidth(int width) const
{
    // Equal limits fix the height, so the text need not be measured here.
    if (m_minima == m_maxima)
        return m_minima;
    auto it = m_altos.constFind(width);
    if (it == m_altos.constEnd()) {
        // Must match the width of zona in paintEvent, or the lines painted may not be those the
        // height was computed for. For a width of 200 and a padding of 6 both give 186.5.
        const qreal ancho = width - 2 * m_rellenoH - kSombra;
        it = m_altos.insert(width, acotar(lineas(ancho) * altoLinea(fuentePara(ancho))));
    }
    return *it;
}

void CajaTexto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF caja = QRectF(rect()).adjusted(0, 0, -kSombra, -kSombra);
    if (!m_fondo.isEmpty()) {
        BoxDecoration d = Temas::boxDecorationBase(m_fondo, m_radio);
        d.conSombra = m_elevada;
        pintarDecoracion(p, caja, d);
    }
    const QRectF zona = caja.adjusted(m_rellenoH, m_rellenoV, -m_rellenoH, -m_rellenoV);
    const int n = maquetar(zona.width());
    const QFont &fuente = fuentePara(zona.width());
    const qreal alto = altoLinea(fuente);
    const qreal total = (n + (m_segundo.isEmpty() ? 0 : 1)) * alto;
    // Centres the lines vertically. Text taller than the area starts at its top, so the first
    // lines stay visible and the clip cuts the last ones.
    const qreal arriba = zona.top() + qMax<qreal>(0, (zona.height() - total) / 2);
    p.setClipRect(zona.adjusted(-1, -1, 1, 1));
    p.setPen(m_color);
    m_layout->draw(&p, QPointF(zona.left(), arriba));
    if (!m_segundo.isEmpty()) {
        p.setFont(fuente);
        p.setPen(m_colorSegundo);
        p.drawText(QRectF(zona.left(), arriba + n * alto, zona.width(), alto),
                   m_formato.alineacion | Qt::AlignVCenter, m_segundo);
    }
    if (hasFocus()) {
        // The ring runs along the edge of the box, outside the clip set for the text.
        p.setClipping(false);
        pintarFoco(p, caja, m_radio);
    }
}
