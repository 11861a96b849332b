/*
 * Draws the sheet's components as a grid of buttons over the action row. The body is built from
 * the controller's state at that moment: counts, busy flag and set menu flag. Taps go back to the
 * controller by component index, and the page keeps no copy of the choice.
 */
#include "compuestos_botones_page.h"

#include "acciones_compuesto.h"
#include "barra_app.h"
#include "caja_texto.h"
#include "compuestos_botones_controller.h"
#include "desplazable.h"
#include "temas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// White with alpha 0xB3, 179 of 255, or about 70 % opaque.
const QColor kBlancoTranslucido = QColor::fromRgba(0xB3FFFFFF);
constexpr int kColumnas = 4;

} // namespace

CompuestosBotonesPage::CompuestosBotonesPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CompuestosBotonesPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new CompuestosBotonesController(this);
    setControlador(m_controller);
}

QWidget *CompuestosBotonesPage::construirCuerpo()
{
    barra()->setTitulo(m_controller->titulo());
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(6, 6, 6, 6);
    // Stretch 1 gives the grid the spare height, while the action row keeps its own.
    columna->addWidget(desplazable(rejilla(cuerpo), size()), 1);
    columna->addWidget(acciones(cuerpo));
    return cuerpo;
}

QWidget *CompuestosBotonesPage::rejilla(QWidget *parent)
{
    auto *contenido = new QWidget(parent);
    contenido->setObjectName(QStringLiteral("componentes"));
    auto *rejilla = new QGridLayout(contenido);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(6);
    rejilla->setAlignment(Qt::AlignTop);
    CompuestosBotonesController *c = m_controller;
    const QList<DRowComponente> &componentes = c->componentes();
    // Counts the cells in use apart from the component index, so that skipped fixed components
    // leave no gaps in the grid.
    int celda = 0;
    for (int i = 0; i < componentes.size(); ++i) {
        const DRowComponente &comp = componentes.at(i);
        if (comp.fijo)
            continue;
        const bool elegido = comp.udsElegidas > 0;
        // A component chosen twice shows as "[2] " and its name; one not chosen shows the name
        // alone.
        const QString texto = elegido ? QStringLiteral("[%1] %2").arg(comp.udsElegidas).arg(comp.nombre) : comp.nombre;
        auto *boton = new CajaTexto(texto, QStringLiteral("14, B, C"), Qt::black, 3, contenido);
        // Named by the index in the sheet, not by the cell, so the numbers skip the fixed
        // components.
        boton->setObjectName(QStringLiteral("componente_%1").arg(i));
        boton->setAccessibleName(texto);
        const QColor fondo = elegido ? Temas::kVerde : kBlancoTranslucido;
        boton->setFondo({fondo, fondo}, true, 5);
        boton->setAlturas(60, 60);
        boton->setTamanoMinimo(11);
        // Captures the index instead of a reference to the component; onClickComponente() checks
        // it against the list as it is at the tap.
        connect(boton, &QAbstractButton::clicked, c, [c, i] { c->onClickComponente(i); });
        // The sixth visible button has celda 5 and lands in row 1, column 1.
        rejilla->addWidget(boton, celda / kColumnas, celda % kColumnas);
        ++celda;
    }
    // Equal stretch on all four columns keeps the widths even when the last row, or the only one,
    // is not full.
    for (int col = 0; col < kColumnas; ++col)
        rejilla->setColumnStretch(col, 1);
    return contenido;
}

QWidget *CompuestosBotonesPage::acciones(QWidget *parent)
{
    CompuestosBotonesController *c = m_controller;
    // The last field stays empty because "Vaciar" needs no separate accessible name.
    const AccionesCompuesto acciones{QStringLiteral("Vaciar"), [c] { c->vaciarBotones(); }, [c] { c->quitarDelMenu(); },
                                     [c] { c->salir(); }, [c] { c->guardar(); }, {}};
    return acciones.construir(parent, c->desdeMenu(), c->guardando());
}
