#include "compuestos_tabla_page.h"

#include "acciones_compuesto.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "caja_texto.h"
#include "compuestos_tabla_controller.h"
#include "decoracion.h"
#include "desplazable.h"
#include "iconos.h"
#include "numero_texto.h"
#include "text_extendido.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCelda = 45;
constexpr int kMargen = 3;
constexpr int kAnchoNombre = 150;
const QColor kAzul = QColor::fromRgba(0xFF2196F3);
const QColor kMorado = QColor::fromRgba(0xFF9C27B0);
const QColor kNaranjaAcento = QColor::fromRgba(0xFFFFD180);
const QColor kGris = QColor::fromRgba(0xFFE0E0E0);
const QColor kAzulClaro = QColor::fromRgba(0xFFBBDEFB);
const QColor kVerdeAcento = QColor::fromRgba(0xFFB9F6CA);

BoxDecoration plano(const QColor &color, qreal radio = 0)
{
    BoxDecoration d = Temas::boxDecorationBase({color, color}, radio);
    d.conSombra = false;
    return d;
}

} // namespace

CompuestosTablePage::CompuestosTablePage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CompuestosTablePage"));
    barra()->setColor(QColor::fromRgba(0xFF90CAF9), Qt::black);
    m_controller = new CompuestosTablaController(this);
    setControlador(m_controller);
}

QWidget *CompuestosTablePage::construirCuerpo()
{
    barra()->setTitulo(m_controller->nameArtCompuesto());
    const int antes = m_columnasMostradas;
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    const int desplazado = m_columnas ? m_columnas->horizontalScrollBar()->value() : 0;
    columna->addWidget(desplazable(tabla(cuerpo), size()), 1);
    columna->addWidget(acciones(cuerpo));
    m_columnasMostradas = m_controller->columnas();
    QPointer<QScrollArea> area = m_columnas;
    const bool alFinal = antes > 0 && m_columnasMostradas > antes;
    // Once laid out: a tap keeps the columns where they were; "+1" shows the new one.
    QTimer::singleShot(0, this, [this, area, desplazado, alFinal] {
        if (!area)
            return;
        if (alFinal)
            irAlFinal();
        else
            area->horizontalScrollBar()->setValue(desplazado);
    });
    return cuerpo;
}

QWidget *CompuestosTablePage::tabla(QWidget *parent)
{
    auto *contenido = new QWidget(parent);
    auto *fila = new QHBoxLayout(contenido);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto *nombres = new QVBoxLayout;
    nombres->setSpacing(0);
    auto *celdas = new QWidget;
    celdas->setObjectName(QStringLiteral("celdas"));
    auto *rejilla = new QGridLayout(celdas);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(0);
    const QList<DRowComponente> &componentes = m_controller->componentes();
    for (int i = 0; i < componentes.size(); ++i) {
        const DRowComponente &c = componentes.at(i);
        auto *nombre = new FondoDecorado(plano(c.grupo % 2 != 0 ? kNaranjaAcento : kGris), contenido);
        nombre->setFixedSize(kAnchoNombre, kCelda + 2 * kMargen);
        auto *enNombre = new QVBoxLayout(nombre);
        enNombre->setContentsMargins(4, 0, 4, 0);
        enNombre->addWidget(new TextEx(c.nombre, QStringLiteral("16, B"), std::nullopt, 2, nombre));
        nombres->addWidget(nombre);
        for (int k = 0; k < m_controller->columnas(); ++k)
            rejilla->addWidget(celda(i, k, celdas), i, k);
    }
    nombres->addStretch();
    fila->addLayout(nombres);
    auto *area = new QScrollArea(contenido);
    area->setObjectName(QStringLiteral("columnas"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->setAutoFillBackground(false);
    celdas->adjustSize();
    area->setWidget(celdas);
    area->setFixedHeight(celdas->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
    fila->addWidget(area, 1, Qt::AlignTop);
    m_columnas = area;
    return contenido;
}

QWidget *CompuestosTablePage::celda(int componente, int columna, QWidget *parent)
{
    const DRowComponente &c = m_controller->componentes().at(componente);
    auto *marco = new QWidget(parent);
    marco->setFixedSize(kCelda + 2 * kMargen, kCelda + 2 * kMargen);
    auto *enMarco = new QVBoxLayout(marco);
    enMarco->setContentsMargins(kMargen, kMargen, kMargen, kMargen);
    auto *fondo = new FondoDecorado(plano(c.accion != 0 ? kAzulClaro : kVerdeAcento, 3), marco);
    fondo->setObjectName(QStringLiteral("celda_%1_%2").arg(componente).arg(columna));
    auto *enFondo = new QVBoxLayout(fondo);
    enFondo->setContentsMargins(0, 0, 0, 0);
    if (QWidget *contenido = contenidoCelda(c, componente, columna, fondo))
        enFondo->addWidget(contenido, 0, Qt::AlignCenter);
    enMarco->addWidget(fondo);
    return marco;
}

QWidget *CompuestosTablePage::contenidoCelda(const DRowComponente &c, int componente, int columna, QWidget *parent)
{
    const double v = columna < c.lstUds.size() ? c.lstUds.at(columna) : 0.0;
    CompuestosTablaController *ctl = m_controller;
    const QString nombre = QStringLiteral("%1 %2").arg(c.nombre).arg(columna + 1);
    if (c.control >= 1 && c.control <= 3) {
        if (c.control == 1 && ctl->desdeMenu() && (c.accion == 1 || c.accion == 2))
            return nullptr;
        const bool marcado = v > 0;
        const char16_t glifo = c.control == 1 ? (marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia)
                                              : (marcado ? Iconos::kRadioMarcado : Iconos::kRadioVacio);
        auto *icono = new BotonIcono(glifo, 40, nombre, parent);
        QPalette paleta = icono->palette();
        paleta.setColor(QPalette::ButtonText, marcado ? kAzul : kMorado);
        icono->setPalette(paleta);
        icono->setFocusPolicy(Qt::NoFocus);
        connect(icono, &QAbstractButton::clicked, ctl, [ctl, componente, columna] { ctl->changeItem(componente, columna); });
        return icono;
    }
    if (c.control == 4 || c.control == 5) {
        if (c.control == 4 && ctl->desdeMenu() && c.accion == 3 && qint64(v) == 100)
            return new TextEx(QStringLiteral("Beb"), QStringLiteral("14, B"), std::nullopt, 1, parent);
        const QString texto = c.control == 4 ? QString::number(qint64(std::trunc(v))) : textoNumero(v);
        auto *tarjeta = new CajaTexto(texto, QStringLiteral("14, B, C"), Qt::white, 1, parent);
        tarjeta->setAccessibleName(nombre);
        tarjeta->setFondo({kMorado, kMorado}, false, 3);
        tarjeta->setAlturas(kCelda, kCelda);
        tarjeta->setFixedSize(kCelda, kCelda);
        tarjeta->setRelleno(2, 0);
        tarjeta->setTamanoMinimo(9);
        connect(tarjeta, &QAbstractButton::clicked, ctl,
                [ctl, componente, columna] { ctl->changePesoPlato(componente, columna); });
        return tarjeta;
    }
    return new TextEx(QString::number(qint64(std::trunc(v))), QStringLiteral("20, B"), std::nullopt, 1, parent);
}

QWidget *CompuestosTablePage::acciones(QWidget *parent)
{
    CompuestosTablaController *c = m_controller;
    const AccionesCompuesto acciones{QStringLiteral("+1"), [c] { c->addUnidad(); }, [c] { c->quitarDelMenu(); },
                                     [c] { c->salir(); }, [c] { c->guardar(); }};
    return acciones.construir(parent, c->desdeMenu(), c->guardando());
}

void CompuestosTablePage::irAlFinal()
{
    if (!m_columnas)
        return;
    QScrollBar *barra = m_columnas->horizontalScrollBar();
    auto *animacion = new QPropertyAnimation(barra, "value", barra);
    animacion->setDuration(500);
    animacion->setEasingCurve(QEasingCurve::InOutCubic);
    animacion->setStartValue(barra->value());
    animacion->setEndValue(barra->maximum());
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}
