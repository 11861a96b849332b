/*
 * Gives the kitchen cards their columns, header and line texts, and turns a press on a cell into a
 * call to the controller. reconstruir sets the order shown and asks the subclass for its columns;
 * painting then reads that order. The two subclasses differ in columns and header, while a line's
 * text comes from CeldaArticulo in both.
 */
#include "mesa_widget.h"

#include "celdas_cocina.h"
#include "cocina_controller.h"
#include "cocina_reglas.h"

#include <QPainter>

TarjetaZona::TarjetaZona(CocinaController *controller, int zona, QWidget *parent)
    : TarjetaCocina(parent), m_controller(controller), m_zona(zona)
{
}

// Has to be called once the card is fully built, as columnasPara is pure virtual here. The object
// name joins zone, document, course and 3 or 2 for the preparation column, as in tarjeta_1_57_2_3.
void TarjetaZona::reconstruir(const DRowComanda &c)
{
    mostrar(c, columnasPara(c));
    setObjectName(QStringLiteral("tarjeta_%1_%2_%3_%4").arg(m_zona).arg(c.idDoc).arg(c.plato).arg(c.columnaPreparacion ? 3 : 2));
    setAccessibleName(nombreAccesibleTarjeta(c));
}

QString nombreAccesibleTarjeta(const DRowComanda &c)
{
    // An order without a table is named by its course.
    return c.mesa.isEmpty() ? QStringLiteral("Plato %1").arg(c.plato) : QStringLiteral("Mesa %1").arg(c.mesa);
}

void TarjetaZona::pulsada(int fila, int columna, bool larga)
{
    const int uds = columnas().at(columna).uds;
    // The long press only takes a unit back out of preparation.
    if (larga && uds != CocinaReglas::enPreparacion)
        return;
    // The card does not change its own units here; it shows new ones when reconstruir is called
    // again.
    m_controller->updateComanda(comanda(), comanda().lstPlatos.at(fila), uds, larga);
}

TextoRico textoCabeceraMesa(const DRowComanda &c)
{
    TextoRico t;
    const QColor negro(Qt::black);
    t.agregar(c.areaventa + QLatin1String(": "), fuenteCocina(22), negro);
    t.agregar(c.mesa, fuenteCocina(22), CocinaReglas::kMorado);
    t.agregar(QLatin1String(" Com: ") + QString::number(c.ocupantes), fuenteCocina(20), negro);
    t.agregar(QLatin1String(" [") + c.hora + QLatin1String("] "), fuenteCocina(20), negro);
    t.agregar(QLatin1String(" I: ") + QString::number(c.impresora), fuenteCocina(20), negro);
    return t;
}

// There are five columns whatever the flags say, an unwanted one having width 0, so indexes hold:
// enPreparacion is at 3 either way. The last number is the unit state that pulsada sends.
QList<TarjetaCocina::Columna> MesaWidget::columnasPara(const DRowComanda &c) const
{
    return {{Tipo::articulo, 0, 0},
            {Tipo::platos, c.columnaPlatos ? 40 : 0, 0},
            {Tipo::uds, 40, CocinaReglas::pendiente},
            {Tipo::uds, c.columnaPreparacion ? 40 : 0, CocinaReglas::enPreparacion},
            {Tipo::uds, 40, CocinaReglas::preparadas}};
}

void MesaWidget::pintarCabecera(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, CocinaReglas::colorCabecera(comanda(), zona()));
    // Painting happens far more often than the order changes, so the laid out text is kept until
    // version() differs from the one it was made for.
    if (m_versionCabecera != version()) {
        m_cabecera = textoCabeceraMesa(comanda());
        m_versionCabecera = version();
    }
    m_cabecera.pintarEnUnaLinea(painter, QRectF(rect).adjusted(kMargen, 0, -kMargen, 0));
}

TextoRico MesaWidget::textoArticulo(const DRowComandaList &linea, int) const
{
    return CeldaArticulo::texto(linea);
}

// With only pending units here, a long press on this card does nothing in pulsada.
QList<TarjetaCocina::Columna> PorPlatoWidget::columnasPara(const DRowComanda &) const
{
    return {{Tipo::articulo, 0, 0}, {Tipo::uds, 70, CocinaReglas::pendiente}};
}

void PorPlatoWidget::pintarCabecera(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, CocinaReglas::kPorPlatosCabecera);
    painter.setPen(Qt::black);
    painter.setFont(fuenteCocina(18, true));
    // Plain text in one font, drawn anew on each paint with no cached layout to keep up to date.
    painter.drawText(rect.adjusted(kMargen, 0, -kMargen, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QLatin1String("Plato: ") + QString::number(comanda().plato));
}

TextoRico PorPlatoWidget::textoArticulo(const DRowComandaList &linea, int) const
{
    return CeldaArticulo::texto(linea);
}
