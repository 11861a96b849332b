/*
 * Shows two amounts given in cents under the ticket: what is left to charge and, when something
 * was invoiced, how much of the whole that was. The constructor lays out the labels empty and
 * mostrar() fills them, so later calls change texts and visibility without rebuilding anything.
 * The background is painted by hand beneath the labels.
 */
#include "pie_ticket.h"

#include "dinero.h"
#include "numero_texto.h"
#include "temas.h"
#include "text_extendido.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString importe(qint64 centimos)
{
    // As checkout writes it, so that the two read alike.
    return textoNumero(Dinero::importe(centimos));
}

} // namespace

PieTicket::PieTicket(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pieTicket"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(10, 4, 10, 6);
    columna->setSpacing(2);
    m_facturado = new TextEx(QString(), QStringLiteral("14, B"), Qt::black, 1, this);
    m_facturado->setObjectName(QStringLiteral("facturado"));
    columna->addWidget(m_facturado);
    auto *fila = new QHBoxLayout;
    m_etiqueta = new TextEx(QString(), QStringLiteral("20, B"), Qt::black, 1, this);
    m_total = new TextEx(QString(), QStringLiteral("22, B, RT"), Qt::black, 1, this);
    m_total->setObjectName(QStringLiteral("total"));
    fila->addWidget(m_etiqueta, 1);
    fila->addWidget(m_total, 1);
    columna->addLayout(fila);
    mostrar(0, 0);
}

void PieTicket::mostrar(qint64 porCobrar, qint64 facturado)
{
    // With porCobrar 1500 and facturado 1000 the upper line reads 1000 of 2500 cents and the label
    // turns to Por cobrar; with facturado 0 that line is hidden and the label is Total.
    const bool enPartes = facturado > 0;
    m_facturado->setVisible(enPartes);
    m_facturado->setTexto(QStringLiteral("Facturado %1 de %2").arg(importe(facturado), importe(facturado + porCobrar)));
    const QString etiqueta = enPartes ? QStringLiteral("Por cobrar") : QStringLiteral("Total");
    m_etiqueta->setTexto(etiqueta);
    m_total->setTexto(importe(porCobrar));
    // Read out as one: the figure says what it is.
    m_total->setAccessibleName(etiqueta + QStringLiteral(": ") + importe(porCobrar));
}

void PieTicket::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Temas::kNaranjaClaro);
    // Drawn after the fill, which would cover it; the top margin of 4 keeps the labels clear of
    // these 3 pixels.
    p.fillRect(QRect(0, 0, width(), 3), Temas::kNaranja);
}
