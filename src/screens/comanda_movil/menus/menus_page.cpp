/*
 * Draws a set menu as a table of dishes against diners and turns taps into controller calls.
 * construirCuerpo builds the table from the controller's rows; celda and nombreCelda work out one
 * cell's look and spoken name from a row and a column, and acciones builds the button strip
 * underneath. The choices stay in the controller: the page itself holds just the place reached in
 * the table, carried from one body to the next.
 */
#include "menus_page.h"

#include "barra_app.h"
#include "boton_morlant.h"
#include "indicador_ocupado.h"
#include "iconos.h"
#include "menus_controller.h"
#include "temas.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// fromRgba reads 0xAARRGGBB, so the leading FF is what makes these colours opaque.
const QColor kNaranjaAcento = QColor::fromRgba(0xFFFFD180);
const QColor kCompuesto = QColor::fromRgba(0xFFF34013);
const QColor kPlato = QColor::fromRgba(0xFFCE93DD);

} // namespace

MenusPage::MenusPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("MenusPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new MenusController(this);
    setControlador(m_controller);
}

QWidget *MenusPage::construirCuerpo()
{
    barra()->setTitulo(m_controller->nombreArt());
    // Saved before the new table exists and given back to it at the end, so a rebuilt body can
    // open where the last one stood.
    m_posicion.guardar();
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    QList<TablaUnidades::Fila> filas;
    // Names are tinted by whether the course is odd: 1 and 3 take the orange accent, 2 and 100 the
    // grey.
    for (const DRowMenu &r : m_controller->filas())
        filas.append({r.nombre, r.plato % 2 != 0 ? kNaranjaAcento : Temas::kGris});
    // The lambdas hold the controller and not references to its rows, so a call reads the rows as
    // they are at that moment.
    MenusController *c = m_controller;
    // A list read again under this page is never painted with the rows it had.
    const auto contenido = [c](int fila, int col) {
        return fila < c->filas().size() ? celda(c->filas().at(fila), col) : TablaUnidades::Contenido{};
    };
    const auto pulsada = [c](int fila, int col) { c->changeItem(fila, col); };
    auto *tabla = new TablaUnidades(filas, c->columnas(), [](int) { return Temas::kAzulClaro; }, contenido, pulsada, cuerpo);
    tabla->setNombreCelda([c](int fila, int col) {
        return fila < c->filas().size() ? nombreCelda(c->nombreArt(), c->filas().at(fila), col) : QString();
    });
    columna->addWidget(tabla, 1);
    columna->addWidget(acciones(cuerpo));
    m_posicion.restaurar(tabla, c->columnas());
    return cuerpo;
}

// The row's accion picks the kind of cell: -1 the heading with the diners' numbers, 1 or more a
// tick box, anything else a box showing the chosen course.
TablaUnidades::Contenido MenusPage::celda(const DRowMenu &r, int columna)
{
    using Forma = TablaUnidades::Contenido::Forma;
    // value() gives 0 for a column the row has no entry for, so such a unit reads as not chosen.
    const double v = r.lstUds.value(columna);
    TablaUnidades::Contenido k;
    if (r.accion == -1) {
        k.forma = Forma::texto;
        k.texto = QString::number(columna + 1);
        k.codigos = QStringLiteral("30, B, C");
        return k;
    }
    k.pulsable = true;
    if (r.accion >= 1) {
        // The fraction is dropped before comparing: 1 and 1.5 show a tick, 0.5 and 2 do not.
        const bool marcado = std::trunc(v) == 1;
        k.forma = Forma::icono;
        k.texto = QString(QChar(marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia));
        k.lado = 40;
        k.color = marcado ? Temas::kAzul : Temas::kMorado;
        k.papel = TablaUnidades::Contenido::Papel::casilla;
        k.marcada = marcado;
        return k;
    }
    // Course 2 is written "2º" and 100 is written "X", which nombreCelda speaks as a drink. With
    // no units the text stays unset, whatever course is stored.
    const qint64 p = r.lstPlatoUds.value(columna);
    k.forma = Forma::caja;
    if (v > 0)
        k.texto = p == 100 ? QStringLiteral("X") : QString::number(p) + QStringLiteral("º");
    k.codigos = QStringLiteral("20, B, C");
    // Colour and shape are chosen apart, and 7 is in both tests: it gets the compound colour and
    // the round shape, 6 the compound colour with square corners, 2 the plain colour and the round
    // shape.
    k.fondo = r.tipoControl == 6 || r.tipoControl == 7 ? kCompuesto : kPlato;
    const bool unoPorCurso = r.tipoControl == 2 || r.tipoControl == 7;
    // Half of the side of 40 makes a full circle.
    k.radio = unoPorCurso ? 20 : 3;
    k.lado = 40;
    k.borde = 2;
    k.papel = unoPorCurso ? TablaUnidades::Contenido::Papel::radio : TablaUnidades::Contenido::Papel::casilla;
    k.marcada = v > 0;
    return k;
}

// Tests accion in the same order as celda, so what is spoken matches what is drawn; change both
// together.
QString MenusPage::nombreCelda(const QString &menu, const DRowMenu &r, int columna)
{
    const QString comensal = QStringLiteral("comensal ") + QString::number(columna + 1);
    if (r.accion == -1)
        return QStringLiteral("Comensal ") + QString::number(columna + 1);
    if (r.accion >= 1)
        return r.nombre + QStringLiteral(", ") + comensal;
    QString nombre = menu + QStringLiteral(", ") + comensal + QStringLiteral(", ") + r.nombre;
    const qint64 p = r.lstPlatoUds.value(columna);
    if (r.lstUds.value(columna) > 0)
        nombre += p == 100 ? QStringLiteral(": bebida") : QStringLiteral(": plato ") + QString::number(p);
    return nombre;
}

// Labels and the busy state are read once, while the strip is built, so a change shows when the
// body is built again.
QWidget *MenusPage::acciones(QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 6, 0, 6);
    linea->setSpacing(4);
    MenusController *c = m_controller;
    const auto boton = [fila](const QString &texto, EnumColorsBtn color, int ancho) {
        auto *b = new BotonMorlant(texto, QString(), color, ancho, 45, fila);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    auto *mas = boton(QStringLiteral("+1"), EnumColorsBtn::azul, 50);
    mas->setAccessibleName(QStringLiteral("Añadir comensal"));
    connect(mas, &QAbstractButton::clicked, c, &MenusController::addUnidad);
    // The label names the mode in force, not the one a tap would switch to.
    auto *modo = boton(c->modoCiclico() ? QStringLiteral("Cíclico") : QStringLiteral("Fijo"), EnumColorsBtn::azul, 75);
    modo->setObjectName(QStringLiteral("modo"));
    connect(modo, &QAbstractButton::clicked, c, &MenusController::fijoCiclico);
    linea->addWidget(mas);
    linea->addWidget(modo);
    linea->addStretch();
    // Saving, or a dish's sheet loading: nothing to leave or save until it is in.
    if (c->ocupado()) {
        // Returning here leaves out Salir and Guardar, while the two buttons added above stay in
        // the strip.
        linea->addWidget(indicadorOcupado(QStringLiteral("guardando"), fila, 150));
        return fila;
    }
    auto *salir = boton(QStringLiteral("Salir"), EnumColorsBtn::rojo, 70);
    connect(salir, &QAbstractButton::clicked, c, &MenusController::salir);
    auto *guardar = boton(QStringLiteral("Guardar"), EnumColorsBtn::verde, 80);
    connect(guardar, &QAbstractButton::clicked, c, [c] { c->guardar(); });
    linea->addWidget(salir);
    linea->addWidget(guardar);
    return fila;
}
