#include "compuestos_botones_page.h"

#include "barra_app.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "compuestos_botones_controller.h"
#include "desplazable.h"
#include "indicador_ocupado.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kVerdeClaro = QColor::fromRgba(0xFFA5D6A7);
const QColor kBlancoTranslucido = QColor::fromRgba(0xB3FFFFFF);
constexpr int kColumnas = 4;

} // namespace

CompuestosBotonesPage::CompuestosBotonesPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CompuestosBotonesPage"));
    barra()->setColor(QColor::fromRgba(0xFF90CAF9), Qt::black);
    m_controller = new CompuestosBotonesController(this);
    setControlador(m_controller);
}

QWidget *CompuestosBotonesPage::construirCuerpo()
{
    barra()->setTitulo(m_controller->titulo());
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(6, 6, 6, 6);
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
    int celda = 0;
    for (int i = 0; i < componentes.size(); ++i) {
        const DRowComponente &comp = componentes.at(i);
        if (comp.fijo)
            continue;
        const bool elegido = comp.udsElegidas > 0;
        const QString texto = elegido ? QStringLiteral("[%1] %2").arg(comp.udsElegidas).arg(comp.nombre) : comp.nombre;
        auto *boton = new CajaTexto(texto, QStringLiteral("14, B, C"), Qt::black, 3, contenido);
        boton->setObjectName(QStringLiteral("componente_%1").arg(i));
        boton->setAccessibleName(texto);
        const QColor fondo = elegido ? kVerdeClaro : kBlancoTranslucido;
        boton->setFondo({fondo, fondo}, true, 5);
        boton->setAlturas(60, 60);
        boton->setTamanoMinimo(11);
        connect(boton, &QAbstractButton::clicked, c, [c, i] { c->onClickComponente(i); });
        rejilla->addWidget(boton, celda / kColumnas, celda % kColumnas);
        ++celda;
    }
    for (int col = 0; col < kColumnas; ++col)
        rejilla->setColumnStretch(col, 1);
    return contenido;
}

QWidget *CompuestosBotonesPage::acciones(QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 6, 0, 6);
    linea->setSpacing(8);
    CompuestosBotonesController *c = m_controller;
    const auto boton = [fila](const QString &texto, EnumColorsBtn color, int ancho) {
        auto *b = new BotonMorlant(texto, QString(), color, ancho, 45, fila);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    if (c->desdeMenu()) {
        auto *quitar = boton(QStringLiteral("Quitar del Menú"), EnumColorsBtn::azulGris, 150);
        connect(quitar, &QAbstractButton::clicked, c, &CompuestosBotonesController::quitarDelMenu);
        linea->addWidget(quitar);
    } else {
        auto *vaciar = boton(QStringLiteral("Vaciar"), EnumColorsBtn::azul, 90);
        connect(vaciar, &QAbstractButton::clicked, c, &CompuestosBotonesController::vaciarBotones);
        linea->addWidget(vaciar);
    }
    linea->addStretch();
    if (c->guardando()) {
        linea->addWidget(indicadorOcupado(QStringLiteral("guardando"), fila, 120));
        return fila;
    }
    auto *salir = boton(QStringLiteral("Salir"), EnumColorsBtn::rojo, 90);
    connect(salir, &QAbstractButton::clicked, c, &CompuestosBotonesController::salir);
    auto *guardar = boton(QStringLiteral("Guardar"), EnumColorsBtn::verde, 90);
    connect(guardar, &QAbstractButton::clicked, c, [c] { c->guardar(); });
    linea->addWidget(salir);
    linea->addWidget(guardar);
    return fila;
}
