/*
 * Edits the compound as a grid held in the first sheet of GBL::lstCompuestos: each component is a
 * row and each position of its lstUds a unit. Cell methods change those values in place and call
 * update(). The column count is taken from the first component, so the rows are expected to be
 * equally long. Saving checks the marks and the user's rights, turns the positive values into rows
 * and leaves delivery to the base class.
 */
#include "compuestos_tabla_controller.h"

#include "app_controler.h"
#include "compuestos_comun.h"
#include "dialogos.h"
#include "navegacion.h"
#include "temas.h"

#include <QPointer>

#include <cmath>

namespace {

const QString kError = QStringLiteral("Error");

} // namespace

CompuestosTablaController::CompuestosTablaController(QObject *parent) : ControladorCompuesto(parent)
{
}

const QList<DRowComponente> &CompuestosTablaController::componentes() const
{
    static const QList<DRowComponente> ninguno;
    return GBL::lstCompuestos.isEmpty() ? ninguno : GBL::lstCompuestos.constFirst().componentes;
}

DRowComponente *CompuestosTablaController::componente(int indice)
{
    if (GBL::lstCompuestos.isEmpty())
        return nullptr;
    QList<DRowComponente> &lista = GBL::lstCompuestos.first().componentes;
    return indice >= 0 && indice < lista.size() ? &lista[indice] : nullptr;
}

double *CompuestosTablaController::valor(int indice, int columna)
{
    DRowComponente *c = componente(indice);
    // Null for a row or column outside the sheet, which callers use as their bounds check. The
    // pointer goes into the list itself and must not be kept once the list may change.
    return c && columna >= 0 && columna < c->lstUds.size() ? &c->lstUds[columna] : nullptr;
}

void CompuestosTablaController::onInit()
{
    const QVariantList &a = argumentos();
    m_idArtCompuesto = a.value(0).toLongLong();
    m_nameArtCompuesto = a.value(1).toString();
    m_desdeMenu = a.value(2).toBool();
    m_existente = a.value(3).toBool();
    m_columnas = componentes().isEmpty() ? 0 : int(componentes().constFirst().lstUds.size());
    update();
}

void CompuestosTablaController::addUnidad()
{
    if (guardando() || GBL::lstCompuestos.isEmpty())
        return;
    for (DRowComponente &c : GBL::lstCompuestos.first().componentes) {
        // The new unit copies the last one, except in the accion -1 row, which counts units: 1, 2
        // is followed by 3. With no units yet, that row starts at 1 and the others at 0.
        const double ultimo = c.lstUds.isEmpty() ? 0.0 : c.lstUds.constLast();
        c.lstUds.append(c.accion == -1 ? ultimo + 1 : ultimo);
    }
    m_columnas = componentes().isEmpty() ? 0 : int(componentes().constFirst().lstUds.size());
    update();
}

void CompuestosTablaController::changeItem(int indice, int columna)
{
    DRowComponente *c = componente(indice);
    double *v = valor(indice, columna);
    if (guardando() || !c || !v || c->fijo)
        return;
    // Control 1 is a tick that flips between 0 and 1. Controls 2 and 3 are radio choices, and
    // other controls are left alone here.
    if (c->control == 1) {
        *v = std::trunc(*v) == 1 ? 0.0 : 1.0;
    } else if (c->control == 2 || c->control == 3) {
        // Clears the whole group in this column only, including the tapped cell, so the 1 has to
        // be written after the loop. Tapping a chosen radio leaves it chosen.
        for (DRowComponente &otro : GBL::lstCompuestos.first().componentes) {
            if (otro.grupo == c->grupo && columna < otro.lstUds.size())
                otro.lstUds[columna] = 0.0;
        }
        *v = 1.0;
    } else {
        return;
    }
    update();
}

void CompuestosTablaController::changePesoPlato(int indice, int columna)
{
    DRowComponente *c = componente(indice);
    double *v = valor(indice, columna);
    if (guardando() || !c || !v)
        return;
    // The task is not awaited: it runs up to opening the weight page and finishes on its own when
    // that page closes.
    if (c->accion == 4 || c->control == 5) {
        changePeso(indice, columna);
        return;
    }
    if (c->accion != 3)
        return;
    // The course cycles 1 to 4; an empty or drink value starts at 1.
    *v += 1;
    // 4 goes to 5 and wraps to 1, and so does 100, the value the page shows as "Beb".
    if (*v > 4)
        *v = 1;
    update();
}

QCoro::Task<> CompuestosTablaController::changePeso(int indice, int columna)
{
    QPointer<CompuestosTablaController> self(this);
    const double *v = valor(indice, columna);
    if (!v)
        co_return;
    // The fourth argument is the cell's present weight.
    QVariantList argumentos{QVariant(), QVariant(), false, *v};
    const QVariant resultado = co_await Navegacion::push(QLatin1String(Rutas::kCambiarDatosArticulo), std::move(argumentos));
    if (!self || m_cerrado)
        co_return;
    // "Cancelar" answers false; going back answers nothing.
    if (resultado.typeId() == QMetaType::Bool || !resultado.isValid())
        co_return;
    // Text that is no number converts to 0 and, like a weight of 0 or less, leaves the old value
    // in place.
    const double peso = resultado.toDouble();
    // Looked up again instead of reusing v, because the sheet may have changed while the other
    // page was open.
    double *destino = valor(indice, columna);
    if (peso > 0 && destino)
        *destino = peso;
    update();
}

void CompuestosTablaController::quitarDelMenu()
{
    cerrarPagina(-1);
}

void CompuestosTablaController::salir()
{
    if (!guardando())
        cerrarPagina(false);
}

int CompuestosTablaController::columnasABorrar() const
{
    // Units can be marked for deletion only if the first row has accion 1; for other sheets the
    // answer is 0.
    if (componentes().isEmpty() || componentes().constFirst().accion != 1)
        return 0;
    const QList<double> &marcas = componentes().constFirst().lstUds;
    // Compares with exactly 1.0, the value changeItem() writes for a tick.
    return int(std::count(marcas.cbegin(), marcas.cend(), 1.0));
}

QList<DRowArtCompuestoTablaJson> CompuestosTablaController::filasElegidas() const
{
    QList<DRowArtCompuestoTablaJson> filas;
    for (const DRowComponente &c : componentes()) {
        const QString clase = CompuestosComun::clase(c);
        const qint64 origen = CompuestosComun::origen(c);
        // Values {1, 0, 2} give rows for units 1 and 3; the 0 yields no row, and the later units
        // keep their numbers.
        for (int k = 0; k < c.lstUds.size(); ++k) {
            if (c.lstUds.at(k) > 0)
                filas.append({clase, c.accion, k + 1, origen, c.lstUds.at(k), QString()});
        }
    }
    return filas;
}

QCoro::Task<> CompuestosTablaController::guardar()
{
    if (!empezarGuardado())
        co_return;
    // Declared before the first await and alive to the end, so the page stays busy through the
    // dialogs and the delivery.
    const Guardado guardado(this);
    QPointer<CompuestosTablaController> self(this);
    const bool puede = co_await CompuestosComun::puedeGuardar();
    if (!self || m_cerrado || !puede)
        co_return;
    const int aBorrar = columnasABorrar();
    const int valores = componentes().isEmpty() ? 0 : int(componentes().constFirst().lstUds.size());
    // With three units and three marks nothing would remain, so the save is refused; two marks
    // pass.
    if (aBorrar > 0 && aBorrar == valores) {
        co_await Dialogos::okMessage(kError, QStringLiteral("Todos los articulos no pueden estár marcados para borrar"));
        co_return;
    }
    // Only a line of the document has units to lose; a new compound's id is an article's.
    const auto antigua = std::find_if(GBL::lstDocActualCopia.cbegin(), GBL::lstDocActualCopia.cend(),
                                      [this](const DRowArtDocActual &l) { return l.morlantID == m_idArtCompuesto; });
    // Compares the line's units with those that would remain. A line of 3 with three columns and
    // one mark leaves 2 and is refused without the right to reduce; after "+1" it leaves 3 and
    // passes.
    if (m_existente && antigua != GBL::lstDocActualCopia.cend() && !GBL::rowMesaActual.usrPuedeQuitarUdsBorrar()
        && antigua->uds > m_columnas - aBorrar) {
        co_await Dialogos::okMessage(kError, QStringLiteral("Este usuario no puede disminuir el nº de unidades."),
                                     Temas::kAzulGris, Qt::white);
        co_return;
    }
    const QList<DRowArtCompuestoTablaJson> filas = filasElegidas();
    co_await entregar(filas, true, m_idArtCompuesto);
}
