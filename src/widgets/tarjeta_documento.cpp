/*
 * Lays out a clickable card once, in the constructor: child widgets show the box and the texts,
 * and the card paints only its own background. Nothing is updated later, so a changed document
 * needs a new card.
 */
#include "tarjeta_documento.h"

#include "decoracion.h"
#include "numero_texto.h"
#include "text_extendido.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

TarjetaDocumento::TarjetaDocumento(const QString &mesa, const QList<QColor> &colorCaja, const QString &fechaYHora,
                                   double importe, QWidget *parent)
    : QAbstractButton(parent), m_fondo(Temas::boxDecorationBase({Qt::white, Qt::white}, 4))
{
    // The time without its seconds; a shorter text is shown as it came.
    const QString fecha = fechaYHora.size() > 3 ? fechaYHora.chopped(3) : fechaYHora;
    // The button's own text stays empty, since the visible texts belong to its children, so a
    // screen reader needs this name: "4" and "21:15:30" give "4 21:15".
    setAccessibleName(mesa + QLatin1Char(' ') + fecha);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(6, 6, 10, 6);
    auto *caja = new FondoDecorado(Temas::boxDecorationBase(colorCaja, 5), this);
    caja->setFixedSize(40, 40);
    auto *enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(0, 0, 0, 0);
    enCaja->addWidget(new TextEx(mesa, QStringLiteral("20, B, C"), std::nullopt, 1, caja));
    fila->addWidget(caja);
    fila->addWidget(new TextEx(fecha, QStringLiteral("15, B"), std::nullopt, 1, this), 1);
    // The loop below reaches only children that exist by then, nested ones included, so add new
    // ones before it.
    fila->addWidget(new TextEx(textoNumero(importe), QStringLiteral("20, B"), std::nullopt, 1, this));
    // Taps anywhere on the card are the card's.
    for (QWidget *hijo : findChildren<QWidget *>())
        hijo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TarjetaDocumento::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintarDecoracion(p, rect(), m_fondo);
}
