/*
 * Shows the compound as a TablaUnidades whose colours, contents, names and taps come from
 * callbacks into the controller's sheet. What a cell looks like follows from its component's
 * control and accion and from its value. Taps are routed by control too, so drawing and handling
 * must stay in step. The accessible name of a cell is derived from the same content that is drawn.
 */
#include "compuestos_tabla_page.h"

#include "acciones_compuesto.h"
#include "barra_app.h"
#include "compuestos_tabla_controller.h"
#include "iconos.h"
#include "numero_texto.h"
#include "temas.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCelda = TablaUnidades::kCelda;
const QColor kNaranjaAcento = QColor::fromRgba(0xFFFFD180);
const QColor kVerdeAcento = QColor::fromRgba(0xFFB9F6CA);

} // namespace

CompuestosTablePage::CompuestosTablePage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CompuestosTablePage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new CompuestosTablaController(this);
    setControlador(m_controller);
}

QWidget *CompuestosTablePage::construirCuerpo()
{
    barra()->setTitulo(m_controller->nameArtCompuesto());
    // Stored before the new table is built and restored below, once the table exists and its
    // column count is known.
    m_posicion.guardar();
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    QList<TablaUnidades::Fila> filas;
    // Odd groups get the orange and even ones the grey, so neighbouring groups with consecutive
    // numbers can be told apart.
    for (const DRowComponente &c : m_controller->componentes())
        filas.append({c.nombre, c.grupo % 2 != 0 ? kNaranjaAcento : Temas::kGris});
    CompuestosTablaController *ctl = m_controller;
    // A sheet read again under this page is never painted with the rows it had.
    const auto existe = [ctl](int fila) { return fila < ctl->componentes().size(); };
    // Rows with accion 0 are green; the rest, and rows that no longer exist, are light blue.
    const auto color = [ctl, existe](int fila) {
        return existe(fila) && ctl->componentes().at(fila).accion == 0 ? kVerdeAcento : Temas::kAzulClaro;
    };
    const auto contenido = [ctl, existe](int fila, int col) {
        return existe(fila) ? contenidoCelda(*ctl, fila, col) : TablaUnidades::Contenido{};
    };
    const auto pulsada = [ctl, existe](int fila, int col) {
        if (!existe(fila))
            return;
        // Courses (4) and weights (5) have their own handler. Everything else goes to
        // changeItem(), which ignores controls other than 1, 2 and 3, so tapping a plain number
        // changes nothing.
        const qint64 control = ctl->componentes().at(fila).control;
        if (control == 4 || control == 5)
            ctl->changePesoPlato(fila, col);
        else
            ctl->changeItem(fila, col);
    };
    auto *tabla = new TablaUnidades(filas, m_controller->columnas(), color, contenido, pulsada, cuerpo);
    tabla->setNombreCelda([ctl, existe](int fila, int col) { return existe(fila) ? nombreCelda(*ctl, fila, col) : QString(); });
    columna->addWidget(tabla, 1);
    columna->addWidget(acciones(cuerpo));
    m_posicion.restaurar(tabla, m_controller->columnas());
    return cuerpo;
}

TablaUnidades::Contenido CompuestosTablePage::contenidoCelda(const CompuestosTablaController &ctl, int fila,
                                                             int columna)
{
    using Forma = TablaUnidades::Contenido::Forma;
    const DRowComponente &c = ctl.componentes().at(fila);
    // A row shorter than the table reads as 0 in the missing columns instead of running past its
    // list.
    const double v = columna < c.lstUds.size() ? c.lstUds.at(columna) : 0.0;
    TablaUnidades::Contenido k;
    if (c.control >= 1 && c.control <= 3) {
        // From a set menu, the ticks of accion 1 and 2 are left blank: the content is returned as
        // constructed, with no icon.
        if (c.control == 1 && ctl.desdeMenu() && (c.accion == 1 || c.accion == 2))
            return k;
        const bool marcado = v > 0;
        // Control 1 draws a checkbox, 2 and 3 a radio button; any value above 0 counts as marked.
        const char16_t glifo = c.control == 1 ? (marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia)
                                              : (marcado ? Iconos::kRadioMarcado : Iconos::kRadioVacio);
        k.forma = Forma::icono;
        k.texto = QString(QChar(glifo));
        k.lado = 40;
        k.color = marcado ? Temas::kAzul : Temas::kMorado;
        k.pulsable = true;
        k.papel = c.control == 1 ? TablaUnidades::Contenido::Papel::casilla : TablaUnidades::Contenido::Papel::radio;
        k.marcada = marcado;
        return k;
    }
    if (c.control == 4 || c.control == 5) {
        // From a set menu, a course of 100 is shown as the plain text "Beb" and returns before the
        // boxed, tappable form is set up.
        if (c.control == 4 && ctl.desdeMenu() && c.accion == 3 && qint64(v) == 100) {
            k.forma = Forma::texto;
            k.texto = QStringLiteral("Beb");
            k.codigos = QStringLiteral("14, B");
            return k;
        }
        k.forma = Forma::caja;
        // A course is cut to a whole number, 2.0 becoming "2", while a weight is formatted by
        // textoNumero().
        k.texto = c.control == 4 ? QString::number(qint64(std::trunc(v))) : textoNumero(v);
        k.codigos = QStringLiteral("14, B, C");
        k.color = Qt::white;
        k.fondo = Temas::kMorado;
        k.lado = kCelda;
        k.radio = 3;
        k.tamanoMinimo = 9;
        k.pulsable = true;
        return k;
    }
    // Other controls, such as a row that counts units, show their value as a whole number without
    // a box.
    k.forma = Forma::texto;
    k.texto = QString::number(qint64(std::trunc(v)));
    k.codigos = QStringLiteral("20, B");
    return k;
}

QString CompuestosTablePage::nombreCelda(const CompuestosTablaController &ctl, int fila, int columna)
{
    const DRowComponente &c = ctl.componentes().at(fila);
    // The counting row names its cells by unit alone: column 0 is "Unidad 1".
    if (c.accion == -1)
        return QStringLiteral("Unidad ") + QString::number(columna + 1);
    const QString nombre = c.nombre + QStringLiteral(", unidad ") + QString::number(columna + 1);
    const TablaUnidades::Contenido k = contenidoCelda(ctl, fila, columna);
    // Blank cells and icons get no value in the name; an icon's state is already given by papel
    // and marcada.
    if (k.forma == TablaUnidades::Contenido::Forma::nada || k.forma == TablaUnidades::Contenido::Forma::icono)
        return nombre;
    // Recognises a drink by the text contenidoCelda() produced, so the two literals must stay
    // equal. Otherwise a course of 3 in the second column ends in ", unidad 2: plato 3".
    if (c.control == 4)
        return nombre + (k.texto == QStringLiteral("Beb") ? QStringLiteral(": bebida") : QStringLiteral(": plato ") + k.texto);
    if (c.control == 5)
        return nombre + QStringLiteral(": peso ") + k.texto;
    return nombre + QStringLiteral(": ") + k.texto;
}

QWidget *CompuestosTablePage::acciones(QWidget *parent)
{
    CompuestosTablaController *c = m_controller;
    // "+1" alone says little when read aloud, so the button also gets "Añadir unidad" as its
    // accessible name.
    const AccionesCompuesto acciones{QStringLiteral("+1"), [c] { c->addUnidad(); }, [c] { c->quitarDelMenu(); },
                                     [c] { c->salir(); }, [c] { c->guardar(); }, QStringLiteral("Añadir unidad")};
    return acciones.construir(parent, c->desdeMenu(), c->guardando());
}
