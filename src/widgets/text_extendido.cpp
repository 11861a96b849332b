#include "text_extendido.h"

#include "formato_texto.h"

#include <QFontMetricsF>

TextEx::TextEx(const QString &texto, const QString &codigos, std::optional<QColor> color,
               std::optional<int> maxLines, QWidget *parent)
    : QLabel(parent)
{
    const FormatoTexto f = FormatoTexto::desdeCodigos(texto, codigos);
    m_texto = f.texto;

    QFont fuente = font();
    fuente.setBold(f.negrita);
    fuente.setItalic(f.cursiva);
    fuente.setUnderline(f.subrayado);
    if (f.tamano)
        fuente.setPixelSize(qRound(*f.tamano));
    setFont(fuente);
    setAlignment(f.alineacion | Qt::AlignVCenter);
    setWordWrap(true);

    if (f.alturaLinea) {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("<div style=\"line-height:120%\">%1</div>")
                    .arg(m_texto.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    } else {
        setTextFormat(Qt::PlainText);
        setText(m_texto);
    }
    setAccessibleName(m_texto);

    if (color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, *color);
        setPalette(p);
    }
    if (maxLines) {
        const qreal linea = f.alturaLinea.value_or(QFontMetricsF(fuente).lineSpacing());
        setMaximumHeight(qCeil(linea * *maxLines) + 2);
    }
    // Without the overflow flag the text claims the room it needs instead of being cut.
    if (!f.overflow)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}
