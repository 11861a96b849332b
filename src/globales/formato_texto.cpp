/*
 * Parses comma-separated format codes into a FormatoTexto, which fuente then applies to a base
 * font. Codes are trimmed and compared in upper case, unknown ones are skipped, and the last one
 * wins when several set the same field.
 */
#include "formato_texto.h"

#include "utils.h"

#include <QCoreApplication>

FormatoTexto FormatoTexto::desdeCodigos(const QString &texto, const QString &codigos)
{
    FormatoTexto f;
    f.texto = texto;
    if (codigos.isEmpty())
        return f;

    // Any non-empty codes fix a size: "B" alone gives 16 with line height 19.2, and "b, 20" gives
    // bold at 20 with line height 24.
    qreal tamano = 16;
    const auto piezas = codigos.split(QLatin1Char(','));
    for (const QString &pieza : piezas) {
        const QString codigo = pieza.trimmed().toUpper();
        if (codigo == QLatin1String("B"))
            f.negrita = true;
        else if (codigo == QLatin1String("I"))
            f.cursiva = true;
        else if (codigo == QLatin1String("TR"))
            f.texto = QCoreApplication::translate("TextEx", texto.toUtf8().constData());
        else if (codigo == QLatin1String("LF"))
            f.alineacion = Qt::AlignLeft;
        else if (codigo == QLatin1String("RT"))
            f.alineacion = Qt::AlignRight;
        else if (codigo == QLatin1String("C"))
            f.alineacion = Qt::AlignHCenter;
        else if (codigo == QLatin1String("SUBR"))
            f.subrayado = true;
        else if (codigo == QLatin1String("OVERFLOW"))
            f.overflow = true;
        else if (Utils::isNumeric(codigo))
            tamano = codigo.toDouble();
    }
    f.tamano = tamano;
    f.alturaLinea = tamano * 1.2;
    return f;
}

QFont FormatoTexto::fuente(QFont base) const
{
    base.setBold(negrita);
    base.setItalic(cursiva);
    base.setUnderline(subrayado);
    // This tests whether a size is present, not its value; without one the base font keeps its
    // own.
    if (tamano)
        base.setPixelSize(qRound(*tamano));
    return base;
}
