/*
 * Paints a read-only card of the pick-up view. The constructor prepares a foot text for each line
 * and passes the order and its columns to TarjetaCocina; the overrides supply the header, names,
 * row heights and painting. m_pagina selects the content: page 0 names each dish's table and wait,
 * while printer pages add a foot only to lines with a wait above zero. Feet are found by row
 * number, so m_pies must stay in step with lstPlatos.
 */
#include "mesa_camarero_widget.h"

#include "cocina_reglas.h"
#include "mesa_widget.h"
#include "numero_texto.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kLetra = 13;
}

MesaCamareroWidget::MesaCamareroWidget(const DRowComanda &comanda, int pagina, QWidget *parent)
    : TarjetaCocina(parent), m_pagina(pagina)
{
    setObjectName(QStringLiteral("tarjetaCamarero_%1").arg(pagina));
    setAccessibleName(comanda.idDoc == 0 ? QStringLiteral("Platos preparados") : QStringLiteral("Mesa %1").arg(comanda.mesa));
    // Filled before mostrar(), so that the feet exist whenever row heights are asked for.
    for (const DRowComandaList &l : comanda.lstPlatos)
        m_pies.push_back(pie(l));
    // The in-preparation column gets 40 only on a printer page whose order asks for it; otherwise
    // it gets 0.
    mostrar(comanda, {{Tipo::articulo, 0, 0},
                      {Tipo::platos, 40, 0},
                      {Tipo::uds, 40, CocinaReglas::pendiente},
                      {Tipo::uds, comanda.columnaPreparacion && pagina > 0 ? 40 : 0, CocinaReglas::enPreparacion},
                      {Tipo::uds, 40, CocinaReglas::preparadas}});
}

int MesaCamareroWidget::alturaCabecera() const
{
    // An order with idDoc 0 is the merged list, which has no table to announce; height 0 also
    // makes pintarCabecera() return at once.
    return comanda().idDoc != 0 ? 35 : 0;
}

void MesaCamareroWidget::pintarCabecera(QPainter &painter, const QRect &rect)
{
    if (rect.height() <= 0)
        return;
    painter.fillRect(rect, CocinaReglas::colorZona(m_pagina));
    TextoRico t = textoCabeceraMesa(comanda());
    t.pintarEnUnaLinea(painter, QRectF(rect).adjusted(kMargen, 0, -kMargen, 0));
}

TextoRico MesaCamareroWidget::textoArticulo(const DRowComandaList &l, int) const
{
    TextoRico t;
    const QColor negro(Qt::black);
    if (m_pagina == 0) {
        // With nombreCompuesto "Menú", numeroCompuesto 2 and nombre "Sopa" the text is "Menú  [2]
        // Sopa"; with a number below 1 it is just "Sopa".
        if (l.numeroCompuesto < 1) {
            t.agregar(l.nombre, fuenteCocina(kLetra, true), negro);
        } else {
            t.agregar(l.nombreCompuesto + QLatin1String("  "), fuenteCocina(kLetra, true, true), negro);
            t.agregar(QLatin1Char('[') + QString::number(l.numeroCompuesto) + QLatin1String("] ") + l.nombre,
                      fuenteCocina(kLetra, false, true), negro);
        }
        return t;
    }
    // Notes are tested first, so they keep their own text whatever their tipoOrigen.
    if (CocinaReglas::esNota(l)) {
        t.agregar(CocinaReglas::textoNota(l), fuenteCocina(kLetra, false, true), negro);
    } else if (l.tipoOrigen == 1) {
        t.agregar(l.nombre, fuenteCocina(kLetra, true, l.esCompuesto == 1), negro);
    } else {
        QString nombre = QLatin1Char('[') + QString::number(l.numeroCompuesto) + QLatin1String("] ") + l.nombre;
        if (l.peso > 0)
            nombre += QLatin1String(" Peso: ") + textoNumero(l.peso);
        t.agregar(nombre, fuenteCocina(kLetra), negro);
    }
    return t;
}

TextoRico MesaCamareroWidget::pie(const DRowComandaList &l) const
{
    TextoRico t;
    // Whole minutes, rounded down: 59 seconds show as 0 and 119 as 1.
    const qint64 minutos = l.segundosModificacionCamarero / 60;
    if (m_pagina == 0) {
        t.agregar(QLatin1String("Mesa: ") + l.mesa + QLatin1String(" - "), fuenteCocina(kLetra, true), CocinaReglas::kVerde);
        t.agregar(QString::number(minutos) + QLatin1String(" minutos"), fuenteCocina(kLetra, true), CocinaReglas::kRojo);
    } else if (l.segundosModificacionCamarero > 0) {
        t.agregar(QString::number(minutos) + QLatin1String(" minutos"), fuenteCocina(kLetra, true), CocinaReglas::kRojo);
    }
    return t;
}

int MesaCamareroWidget::altoArticulo(int fila, int ancho) const
{
    // The name part takes at most two lines.
    const int nombre = int(std::ceil(textoDeFila(fila).maquetar(ancho - 2 * kMargen, 2))) + kMargen;
    // Laying out the foot here changes it, which is why m_pies is mutable.
    TextoRico &p = m_pies[std::size_t(fila)];
    const int pie = p.vacio() ? 0 : int(std::ceil(p.maquetar(ancho - 2 * kMargen)));
    // A name part of 22 and a foot of 18 make 40, raised to 45; 36 and 18 make 54 and stay so.
    return std::max(kAltoArticulo, nombre + pie);
}

void MesaCamareroWidget::pintarArticulo(QPainter &painter, const QRect &rect, int fila)
{
    const QColor fondo = fila % 2 == 0 ? CocinaReglas::kFilaPar : QColor(Qt::white);
    // A note's background wins over the striping of even and odd rows.
    painter.fillRect(rect, CocinaReglas::esNota(comanda().lstPlatos.at(fila)) ? CocinaReglas::kFondoNota : fondo);
    // The foot sits at the bottom of the cell, under the name.
    textoDeFila(fila).pintar(painter, QPointF(rect.x() + kMargen, rect.y() + kMargen / 2.0));
    const TextoRico &p = m_pies[std::size_t(fila)];
    // Measured up from the bottom edge, so spare height in a short row falls between name and
    // foot.
    if (!p.vacio())
        p.pintar(painter, QPointF(rect.x() + kMargen, rect.bottom() - kMargen / 2.0 - p.alto()));
}
