/*
 * Builds one ticket row in the constructor from a copied document line: an optional delete icon,
 * then name, units and amount, left to right. The line's type and the place it is shown in pick
 * the colours and which clicks are connected; each connected click is passed on as one of the
 * widget's signals. Nothing here refreshes the texts, so a line that changes needs a new row.
 */
#include "linea_ticket.h"

#include "boton_icono.h"
#include "caja_texto.h"
#include "iconos.h"
#include "numero_texto.h"
#include "temas.h"

#include <QHBoxLayout>

namespace {

const QColor kAzulOscuro = QColor::fromRgba(0xFF1E88E5);
const QColor kAzulPanel = QColor::fromRgba(0xFF64B5F6);
constexpr int kAlto = 45;

} // namespace

LineaTicket::LineaTicket(const DRowArtDocActual &linea, Lugar lugar, QWidget *parent) : QWidget(parent), m_linea(linea)
{
    setObjectName(QStringLiteral("linea_%1").arg(linea.morlantID));
    const bool panel = lugar == Lugar::panel;
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(4, 4, 4, 4);
    fila->setSpacing(4);

    // On the ticket a line of another type gets no icon, so m_borrar stays null and borrar()
    // returns null.
    if (panel || linea.tipoLinea == 1) {
        m_borrar = new BotonIcono(Iconos::kBorrar, 36, QStringLiteral("Borrar ") + linea.nombre, this);
        m_borrar->setObjectName(QStringLiteral("borrar"));
        // palette() gives a copy here, so the changed one has to be set back.
        QPalette paleta = m_borrar->palette();
        paleta.setColor(QPalette::ButtonText, QColor::fromRgba(0xFFE53935));
        m_borrar->setPalette(paleta);
        m_borrar->setFixedSize(40, kAlto);
        connect(m_borrar, &QAbstractButton::clicked, this, &LineaTicket::borrarPulsado);
        fila->addWidget(m_borrar);
    }

    m_nombre = new CajaTexto(linea.nombre, QStringLiteral("16"), Qt::black, 2, this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setFondo({linea.tipoLinea == 2 ? QColor(Qt::white) : Temas::kNaranjaClaro}, true);
    m_nombre->setAlturas(kAlto, kAlto);
    // With Ignored the width hint counts for nothing: a long name cannot widen the row, and the
    // stretch of 1 gives it what the other parts leave.
    QSizePolicy libre(QSizePolicy::Ignored, QSizePolicy::Fixed);
    libre.setHeightForWidth(true);
    m_nombre->setSizePolicy(libre);
    m_nombre->setTamanoMinimo(12);
    if (panel || linea.tipoLinea != 2)
        connect(m_nombre, &QAbstractButton::clicked, this, &LineaTicket::nombrePulsado);
    fila->addWidget(m_nombre, 1);

    const bool compOrMenu = esCompOrMenu(linea);
    m_unidades = new CajaTexto(textoNumero(linea.uds), QStringLiteral("16, B, C"), Qt::black, 1, this);
    m_unidades->setObjectName(QStringLiteral("unidades"));
    if (linea.udsRegalo > 0)
        m_unidades->setSegundo(textoNumero(linea.udsRegalo), Qt::red);
    // Read out as "Refresco: unidades 2.0 1.0", the second figure the gift.
    m_unidades->setContexto(linea.nombre + QStringLiteral(": unidades"));
    m_unidades->setFondo({compOrMenu ? Temas::kVerde : QColor(Qt::white)}, compOrMenu);
    m_unidades->setAlturas(kAlto, 2 * kAlto);
    m_unidades->setRelleno(4, 2);
    // Units react when fichaCompuestos or fichaMenu is set, in the panel as on the ticket.
    if (compOrMenu)
        connect(m_unidades, &QAbstractButton::clicked, this, &LineaTicket::unidadesPulsadas);
    fila->addWidget(m_unidades);

    const bool cero = linea.importe == 0;
    // The panel's colour wins over the zero check. On the ticket an amount of 0 gets kAzulBarra
    // with black text and 12.5 gets kAzulOscuro with white.
    const QColor fondoImporte = panel ? kAzulPanel : (cero ? Temas::kAzulBarra : kAzulOscuro);
    m_importe = new CajaTexto(textoNumero(linea.importe), panel ? QStringLiteral("16, B, C") : QStringLiteral("16, B, RT"),
                              panel || cero ? QColor(Qt::black) : QColor(Qt::white), 1, this);
    m_importe->setObjectName(QStringLiteral("importe"));
    m_importe->setContexto(linea.nombre + QStringLiteral(": ") + textoNumero(linea.uds) + QStringLiteral(" unidades,"));
    m_importe->setFondo({fondoImporte}, true);
    m_importe->setFixedWidth(panel ? 70 : 80);
    m_importe->setAlturas(kAlto, kAlto);
    m_importe->setRelleno(4, 2);
    if (panel || linea.tipoLinea == 1)
        connect(m_importe, &QAbstractButton::clicked, this, &LineaTicket::importePulsado);
    fila->addWidget(m_importe);
}
