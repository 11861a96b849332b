/*
 * Collects text pieces with their fonts and colours, breaks them into lines with QTextLayout and
 * draws the result. agregar discards the layout, so maquetar or anchoNatural has to run before
 * pintar, which otherwise draws nothing; pintarEnUnaLinea sees to that itself. fuenteCocina
 * supplies shared fonts from a cache.
 */
#include "texto_rico.h"

#include <QHash>
#include <QPainter>

QFont fuenteCocina(int pixeles, bool negrita, bool cursiva)
{
    // A handful of fonts serve every card: made once, not for every cell painted.
    static QHash<int, QFont> fuentes;
    // The two flags fill the space left by multiplying by 4, so no two fonts share a key: 22 bold
    // is 90, 22 bold italic 91 and 23 plain 92.
    const int clave = pixeles * 4 + (negrita ? 2 : 0) + (cursiva ? 1 : 0);
    const auto it = fuentes.constFind(clave);
    if (it != fuentes.constEnd())
        return *it;
    QFont f;
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    f.setItalic(cursiva);
    // Plain Latin text needs no shaping; skipping it halves the cost of laying out
    // hundreds of lines.
    f.setStyleStrategy(QFont::PreferNoShaping);
    fuentes.insert(clave, f);
    return f;
}

void TextoRico::agregar(const QString &texto, const QFont &fuente, const QColor &color)
{
    if (texto.isEmpty())
        return;
    if (m_texto.isEmpty())
        m_fuenteBase = fuente;
    QTextCharFormat formato;
    formato.setFont(fuente);
    formato.setForeground(color);
    // The range starts at the current length, so it must be recorded before the text is appended.
    m_formatos.append({int(m_texto.size()), int(texto.size()), formato});
    m_texto += texto;
    m_layout.reset();
    m_anchoNatural = -1;
}

qreal TextoRico::maquetar(qreal ancho, int maxLineas)
{
    m_layout = std::make_unique<QTextLayout>(m_texto, m_fuenteBase);
    m_layout->setFormats(m_formatos);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(opcion);
    m_layout->beginLayout();
    qreal y = 0;
    int lineas = 0;
    for (;;) {
        // Past the limit the rest is simply not laid out, so never drawn.
        if (maxLineas > 0 && lineas == maxLineas)
            break;
        QTextLine linea = m_layout->createLine();
        if (!linea.isValid())
            break;
        // The width must be set before the height is read, since it decides how much text the line
        // takes.
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, y));
        y += linea.height();
        ++lineas;
    }
    m_layout->endLayout();
    m_alto = y;
    return y;
}

QStringList TextoRico::lineas() const
{
    QStringList lineas;
    for (int i = 0; m_layout && i < m_layout->lineCount(); ++i) {
        const QTextLine linea = m_layout->lineAt(i);
        lineas.append(m_texto.mid(linea.textStart(), linea.textLength()));
    }
    return lineas;
}

qreal TextoRico::anchoNatural()
{
    if (m_anchoNatural < 0 || !m_layout) {
        // A width of a million keeps ordinary text on one line. This replaces any wrapped layout
        // and sets m_alto, which pintarEnUnaLinea reads next.
        maquetar(1e6);
        m_anchoNatural = m_layout->lineCount() > 0 ? m_layout->lineAt(0).naturalTextWidth() : 0;
    }
    return m_anchoNatural;
}

void TextoRico::pintar(QPainter &painter, const QPointF &origen) const
{
    if (m_layout)
        m_layout->draw(&painter, origen);
}

void TextoRico::pintarEnUnaLinea(QPainter &painter, const QRectF &rect)
{
    const qreal ancho = anchoNatural();
    // A text 300 wide in a rectangle of 150 is drawn at 0.5, height included; a narrower one is
    // never enlarged.
    const qreal escala = ancho > rect.width() && ancho > 0 ? rect.width() / ancho : 1.0;
    painter.save();
    // Moved before scaling, so the offset stays in the painter's units and only the text shrinks.
    painter.translate(rect.left(), rect.center().y() - m_alto * escala / 2);
    painter.scale(escala, escala);
    pintar(painter, QPointF(0, 0));
    painter.restore();
}
