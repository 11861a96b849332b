#include "caja_texto.h"

#include "decoracion.h"
#include "text_extendido.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room left around the box for its shadow.
constexpr qreal kSombra = 1.5;

} // namespace

CajaTexto::CajaTexto(const QString &texto, const QString &codigos, const QColor &color, std::optional<int> maxLineas,
                     QWidget *parent)
    : QAbstractButton(parent)
    , m_formato(FormatoTexto::desdeCodigos(texto, codigos))
    , m_fuente(m_formato.fuente(font()))
    , m_color(color)
    , m_maxLineas(maxLineas)
{
    setAccessibleName(m_formato.texto);
    setFocusPolicy(Qt::NoFocus);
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
    setAccessibleName(m_segundo.isEmpty() ? m_formato.texto : m_formato.texto + QLatin1Char(' ') + m_segundo);
    updateGeometry();
}

void CajaTexto::setAlturas(int minima, int maxima)
{
    m_minima = minima;
    m_maxima = maxima;
    updateGeometry();
}

void CajaTexto::setRelleno(int horizontal, int vertical)
{
    m_rellenoH = horizontal;
    m_rellenoV = vertical;
    updateGeometry();
}

void CajaTexto::setTamanoMinimo(int pixeles)
{
    m_tamanoMinimo = pixeles;
    m_anchoFuente = -1;
    updateGeometry();
}

const QFont &CajaTexto::fuentePara(qreal ancho) const
{
    if (m_tamanoMinimo <= 0)
        return m_fuente;
    if (ancho != m_anchoFuente) {
        m_anchoFuente = ancho;
        m_fuenteAncho = m_fuente;
        const QStringList palabras = m_formato.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto cabe = [&] {
            const QFontMetricsF metricas(m_fuenteAncho);
            return std::all_of(palabras.cbegin(), palabras.cend(),
                               [&](const QString &p) { return metricas.horizontalAdvance(p) <= ancho; });
        };
        while (m_fuenteAncho.pixelSize() > m_tamanoMinimo && !cabe())
            m_fuenteAncho.setPixelSize(m_fuenteAncho.pixelSize() - 1);
    }
    return m_fuenteAncho;
}

qreal CajaTexto::altoLinea(const QFont &fuente) const
{
    // The line height of the codes is for their size; a smaller text keeps the proportion.
    const qreal escala = m_fuente.pixelSize() > 0 ? qreal(fuente.pixelSize()) / m_fuente.pixelSize() : 1.0;
    return m_formato.alturaLinea ? *m_formato.alturaLinea * escala : QFontMetricsF(fuente).lineSpacing();
}

int CajaTexto::lineas(qreal ancho) const
{
    QTextLayout layout(m_formato.texto);
    const QFont &fuente = fuentePara(ancho);
    int n = maquetarTexto(layout, fuente, m_formato.alineacion, qMax<qreal>(1, ancho), altoLinea(fuente), m_maxLineas);
    if (!m_segundo.isEmpty())
        ++n;
    return n;
}

int CajaTexto::acotar(qreal alto) const
{
    return qBound(m_minima, int(std::ceil(alto + 2 * m_rellenoV + kSombra)), m_maxima);
}

QSize CajaTexto::sizeHint() const
{
    const QFontMetricsF metricas(m_fuente);
    const qreal ancho = qMax(metricas.horizontalAdvance(m_formato.texto), metricas.horizontalAdvance(m_segundo));
    const int w = int(std::ceil(ancho)) + 2 * m_rellenoH + 2;
    return {w, heightForWidth(w)};
}

QSize CajaTexto::minimumSizeHint() const
{
    return {2 * m_rellenoH + 8, acotar(altoLinea(m_fuente))};
}

int CajaTexto::heightForWidth(int width) const
{
    const qreal ancho = width - 2 * m_rellenoH - kSombra;
    return acotar(lineas(ancho) * altoLinea(fuentePara(ancho)));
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
    QTextLayout layout(m_formato.texto);
    const QFont &fuente = fuentePara(zona.width());
    const qreal alto = altoLinea(fuente);
    const int n = maquetarTexto(layout, fuente, m_formato.alineacion, qMax<qreal>(1, zona.width()), alto, m_maxLineas);
    const qreal total = (n + (m_segundo.isEmpty() ? 0 : 1)) * alto;
    const qreal arriba = zona.top() + qMax<qreal>(0, (zona.height() - total) / 2);
    p.setClipRect(zona.adjusted(-1, -1, 1, 1));
    p.setPen(m_color);
    layout.draw(&p, QPointF(zona.left(), arriba));
    if (!m_segundo.isEmpty()) {
        p.setFont(fuente);
        p.setPen(m_colorSegundo);
        p.drawText(QRectF(zona.left(), arriba + n * alto, zona.width(), alto),
                   m_formato.alineacion | Qt::AlignVCenter, m_segundo);
    }
}
