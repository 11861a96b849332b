#include "menus_page.h"

#include "barra_app.h"
#include "boton_icono.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "desplazable.h"
#include "iconos.h"
#include "menus_controller.h"
#include "text_extendido.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kAzul = QColor::fromRgba(0xFF2196F3);
const QColor kMorado = QColor::fromRgba(0xFF9C27B0);
const QColor kNaranjaAcento = QColor::fromRgba(0xFFFFD180);
const QColor kGris = QColor::fromRgba(0xFFE0E0E0);
const QColor kAzulClaro = QColor::fromRgba(0xFFBBDEFB);
const QColor kCompuesto = QColor::fromRgba(0xFFF34013);
const QColor kPlato = QColor::fromRgba(0xFFCE93DD);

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
    m_posicion.guardar();
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    QList<TablaUnidades::Fila> filas;
    for (const DRowMenu &r : m_controller->filas())
        filas.append({r.nombre, r.plato % 2 != 0 ? kNaranjaAcento : kGris});
    const auto celda = [this](int fila, int col, QWidget *parent) {
        return this->celda(m_controller->filas().at(fila), fila, col, parent);
    };
    auto *tabla = new TablaUnidades(filas, m_controller->columnas(), [](int) { return kAzulClaro; }, celda, cuerpo);
    columna->addWidget(desplazable(tabla, size()), 1);
    columna->addWidget(acciones(cuerpo));
    m_posicion.restaurar(tabla, m_controller->columnas());
    return cuerpo;
}

QWidget *MenusPage::celda(const DRowMenu &r, int indice, int columna, QWidget *parent)
{
    MenusController *c = m_controller;
    const auto pulsar = [c, indice, columna] { c->changeItem(indice, columna); };
    const double v = r.lstUds.value(columna);
    const QString nombre = QStringLiteral("%1 %2").arg(r.nombre).arg(columna + 1);
    if (r.accion == -1)
        return new TextEx(QString::number(columna + 1), QStringLiteral("30, B, C"), std::nullopt, 1, parent);
    if (r.accion >= 1) {
        const bool marcado = std::trunc(v) == 1;
        auto *icono = new BotonIcono(marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia, 40, nombre, parent);
        QPalette paleta = icono->palette();
        paleta.setColor(QPalette::ButtonText, marcado ? kAzul : kMorado);
        icono->setPalette(paleta);
        icono->setFocusPolicy(Qt::NoFocus);
        QObject::connect(icono, &QAbstractButton::clicked, c, pulsar);
        return icono;
    }
    const qint64 p = r.lstPlatoUds.value(columna);
    const QString texto = v > 0 ? (p == 100 ? QStringLiteral("X") : QString::number(p) + QStringLiteral("º")) : QString();
    auto *caja = new CajaTexto(texto, QStringLiteral("20, B, C"), Qt::black, 1, parent);
    caja->setAccessibleName(nombre);
    const QColor color = r.tipoControl == 6 || r.tipoControl == 7 ? kCompuesto : kPlato;
    const bool unoPorCurso = r.tipoControl == 2 || r.tipoControl == 7;
    caja->setFondo({color, color}, false, unoPorCurso ? 20 : 3);
    caja->setAlturas(40, 40);
    caja->setFixedSize(40, 40);
    caja->setRelleno(2, 0);
    QObject::connect(caja, &QAbstractButton::clicked, c, pulsar);
    return caja;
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
