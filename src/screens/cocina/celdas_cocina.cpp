/*
 * Turns an order line into what a kitchen card shows: the article text, the four course boxes and
 * the unit boxes. texto() only builds rich text for its caller to draw, while the pintar() methods
 * draw straight into the rectangle given. Wording, colours and which lines can be marked come from
 * CocinaReglas.
 */
#include "celdas_cocina.h"

#include "cocina_reglas.h"
#include "numero_texto.h"

#include <QPainter>
#include <QPainterPath>

TextoRico CeldaArticulo::texto(const DRowComandaList &linea)
{
    TextoRico t;
    const QColor negro(Qt::black);
    // This form returns early, so it never carries the age. A component's line puts the compound's
    // name first, then its own.
    if (linea.idDocHotel < 1) {
        if (linea.nombreCompuesto.isEmpty()) {
            t.agregar(linea.nombre, fuenteCocina(kLetra, true), negro);
        } else {
            t.agregar(linea.nombreCompuesto + QLatin1String("  "), fuenteCocina(kLetra, true), negro);
            t.agregar(linea.nombre, fuenteCocina(kLetra, false, true), negro);
        }
        return t;
    }
    // Tested before the origin, so a note reads as a note whatever its tipoOrigen.
    if (CocinaReglas::esNota(linea)) {
        t.agregar(CocinaReglas::textoNota(linea), fuenteCocina(kLetra, false, true), negro);
    } else if (linea.tipoOrigen == 1) {
        t.agregar(linea.nombre, fuenteCocina(kLetra, true, linea.esCompuesto == 1), negro);
    } else {
        // The menu number wins when there is one: menu 3 gives "[3] name"; menu 0 with compound 5
        // gives "[5] name".
        const qint64 n = linea.numeroMenu >= 1 ? linea.numeroMenu : linea.numeroCompuesto;
        QString nombre = QLatin1Char('[') + QString::number(n) + QLatin1String("] ") + linea.nombre;
        if (linea.peso > 0)
            nombre += QLatin1String(" Peso: ") + textoNumero(linea.peso);
        t.agregar(nombre, fuenteCocina(kLetra), negro);
    }
    // Below one second no age is added. The colour goes by minutes: 180 seconds asks for that of
    // 3.
    if (linea.segundosModificacionCocina >= 1) {
        t.agregar(CocinaReglas::textoEdadCocina(linea.segundosModificacionCocina), fuenteCocina(13, true),
                  CocinaReglas::colorEdad(linea.segundosModificacionCocina / 60));
    }
    return t;
}

void CeldaPlatos::pintar(QPainter &painter, const QRect &rect, const DRowComandaList &linea, int fila)
{
    // The stripe is painted before the note test, so a note's row keeps its background without
    // boxes.
    painter.fillRect(rect, fila % 2 == 0 ? CocinaReglas::kFilaPar : QColor(Qt::white));
    if (CocinaReglas::esNota(linea))
        return;
    const double uds[] = {linea.udsPlato1, linea.udsPlato2, linea.udsPlato3, linea.udsPlato4};
    const int ancho = rect.width() / 2;
    const int top = rect.center().y() - kAlto / 2;
    painter.setFont(fuenteCocina(14, true));
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so course 3 (i = 2) sits bottom left. The
        // right column takes the odd pixel: a width of 101 splits into 50 and 51.
        const QRect caja(rect.x() + (i % 2) * ancho, top + (i / 2) * kAltoCaja, i % 2 ? rect.width() - ancho : ancho,
                         kAltoCaja);
        painter.fillRect(caja, CocinaReglas::colorPlato(i + 1));
        painter.setPen(Qt::white);
        painter.drawText(caja, Qt::AlignCenter, QString::number(parteEntera(uds[i])));
    }
}

bool CeldaUds::activa(const DRowComandaList &linea)
{
    return CocinaReglas::marcable(linea);
}

void CeldaUds::pintar(QPainter &painter, const QRect &rect, const DRowComandaList &linea, int columna)
{
    // A line that cannot be marked leaves the cell untouched, with no empty box.
    if (!activa(linea))
        return;
    const auto apariencia = CocinaReglas::aparienciaUds(linea, columna);
    const QRectF caja = QRectF(rect).adjusted(2, 0, -2, 0);
    // One less than kAlto because the outline adds half a pixel on each side: 34 + 1 = 35.
    const QRectF r(caja.x(), rect.center().y() - kAlto / 2.0 + 0.5, caja.width(), kAlto - 1);
    // Keeps the antialiasing, brush and font from leaking into the cells painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(CocinaReglas::kAzul, 1));
    painter.setBrush(apariencia.fondo);
    painter.drawRoundedRect(r, 10, 10);
    painter.setPen(apariencia.digitos);
    painter.setFont(fuenteCocina(16, true));
    painter.drawText(r, Qt::AlignCenter, QString::number(apariencia.numero));
    painter.restore();
}
