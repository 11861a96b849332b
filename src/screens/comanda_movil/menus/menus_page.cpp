#include "menus_page.h"

#include "barra_app.h"
#include "boton_icono.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "decoracion.h"
#include "desplazable.h"
#include "iconos.h"
#include "menus_controller.h"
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
const QColor kCompuesto = QColor::fromRgba(0xFFF34013);
const QColor kPlato = QColor::fromRgba(0xFFCE93DD);

BoxDecoration plano(const QColor &color, qreal radio = 0)
{
    BoxDecoration d = Temas::boxDecorationBase({color, color}, radio);
    d.conSombra = false;
    return d;
}

} // namespace

MenusPage::MenusPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("MenusPage"));
    barra()->setColor(QColor::fromRgba(0xFF90CAF9), Qt::black);
    m_controller = new MenusController(this);
    setControlador(m_controller);
}

QWidget *MenusPage::construirCuerpo()
{
    barra()->setTitulo(m_controller->nombreArt());
    const int antes = m_columnasMostradas;
    const int desplazado = m_columnas ? m_columnas->horizontalScrollBar()->value() : 0;
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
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

QWidget *MenusPage::tabla(QWidget *parent)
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
    const QList<DRowMenu> &filas = m_controller->filas();
    for (int i = 0; i < filas.size(); ++i) {
        const DRowMenu &r = filas.at(i);
        auto *nombre = new FondoDecorado(plano(r.plato % 2 != 0 ? kNaranjaAcento : kGris), contenido);
        nombre->setFixedSize(kAnchoNombre, kCelda + 2 * kMargen);
        auto *enNombre = new QVBoxLayout(nombre);
        enNombre->setContentsMargins(4, 0, 4, 0);
        enNombre->addWidget(new TextEx(r.nombre, QStringLiteral("16, B"), std::nullopt, 2, nombre));
        nombres->addWidget(nombre);
        for (int k = 0; k < m_controller->columnas(); ++k)
            rejilla->addWidget(celda(r, i, k, celdas), i, k);
    }
    nombres->addStretch();
    fila->addLayout(nombres);
    auto *area = new QScrollArea(contenido);
    area->setObjectName(QStringLiteral("columnas"));
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    celdas->adjustSize();
    area->setWidget(celdas);
    area->setFixedHeight(celdas->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
    fila->addWidget(area, 1, Qt::AlignTop);
    m_columnas = area;
    return contenido;
}

QWidget *MenusPage::celda(const DRowMenu &r, int indice, int columna, QWidget *parent)
{
    auto *marco = new QWidget(parent);
    marco->setFixedSize(kCelda + 2 * kMargen, kCelda + 2 * kMargen);
    auto *enMarco = new QVBoxLayout(marco);
    enMarco->setContentsMargins(kMargen, kMargen, kMargen, kMargen);
    auto *fondo = new FondoDecorado(plano(kAzulClaro, 3), marco);
    fondo->setObjectName(QStringLiteral("celda_%1_%2").arg(indice).arg(columna));
    auto *enFondo = new QVBoxLayout(fondo);
    enFondo->setContentsMargins(0, 0, 0, 0);
    enMarco->addWidget(fondo);
    MenusController *c = m_controller;
    const auto pulsar = [c, indice, columna] { c->changeItem(indice, columna); };
    const double v = r.lstUds.value(columna);
    const QString nombre = QStringLiteral("%1 %2").arg(r.nombre).arg(columna + 1);
    if (r.accion == -1) {
        enFondo->addWidget(new TextEx(QString::number(columna + 1), QStringLiteral("30, B, C"), std::nullopt, 1, fondo),
                           0, Qt::AlignCenter);
    } else if (r.accion >= 1) {
        const bool marcado = std::trunc(v) == 1;
        auto *icono = new BotonIcono(marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia, 40, nombre, fondo);
        QPalette paleta = icono->palette();
        paleta.setColor(QPalette::ButtonText, marcado ? kAzul : kMorado);
        icono->setPalette(paleta);
        icono->setFocusPolicy(Qt::NoFocus);
        QObject::connect(icono, &QAbstractButton::clicked, c, pulsar);
        enFondo->addWidget(icono, 0, Qt::AlignCenter);
    } else {
        const qint64 p = r.lstPlatoUds.value(columna);
        const QString texto = v > 0 ? (p == 100 ? QStringLiteral("X") : QString::number(p) + QStringLiteral("º")) : QString();
        auto *caja = new CajaTexto(texto, QStringLiteral("20, B, C"), Qt::black, 1, fondo);
        caja->setAccessibleName(nombre);
        const QColor color = r.tipoControl == 6 || r.tipoControl == 7 ? kCompuesto : kPlato;
        const bool unoPorCurso = r.tipoControl == 2 || r.tipoControl == 7;
        caja->setFondo({color, color}, false, unoPorCurso ? 20 : 3);
        caja->setAlturas(40, 40);
        caja->setFixedSize(40, 40);
        caja->setRelleno(2, 0);
        QObject::connect(caja, &QAbstractButton::clicked, c, pulsar);
        enFondo->addWidget(caja, 0, Qt::AlignCenter);
    }
    return marco;
}

QWidget *MenusPage::acciones(QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 6, 0, 6);
    linea->setSpacing(4);
    MenusController *c = m_controller;
    const auto boton = [fila](const QString &texto, EnumColorsBtn color, int ancho) {
        auto *b = new BotonMorlant(texto, QString(), color, ancho, 45, fila);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto *mas = boton(QStringLiteral("+1"), EnumColorsBtn::azul, 50);
    connect(mas, &QAbstractButton::clicked, c, &MenusController::addUnidad);
    auto *modo = boton(c->modoCiclico() ? QStringLiteral("Cíclico") : QStringLiteral("Fijo"), EnumColorsBtn::azul, 75);
    modo->setObjectName(QStringLiteral("modo"));
    connect(modo, &QAbstractButton::clicked, c, &MenusController::fijoCiclico);
    auto *salir = boton(QStringLiteral("Salir"), EnumColorsBtn::rojo, 70);
    connect(salir, &QAbstractButton::clicked, c, &MenusController::salir);
    auto *guardar = boton(QStringLiteral("Guardar"), EnumColorsBtn::verde, 80);
    connect(guardar, &QAbstractButton::clicked, c, [c] { c->guardar(); });
    linea->addWidget(mas);
    linea->addWidget(modo);
    linea->addStretch();
    linea->addWidget(salir);
    linea->addWidget(guardar);
    return fila;
}

void MenusPage::irAlFinal()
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
