/*
 * Keeps the waiter's choice in the first sheet of GBL::lstCompuestos, as the udsElegidas count of
 * each component, not in the controller itself. Taps change those counts and call update(). On
 * saving, the counts are turned into rows and given to the base class, which hands them to the set
 * menu or posts them.
 */
#include "compuestos_botones_controller.h"

#include "app_controler.h"
#include "compuestos_comun.h"
#include "dialogos.h"

#include <QPointer>


CompuestosBotonesController::CompuestosBotonesController(QObject *parent) : ControladorCompuesto(parent)
{
}

QList<DRowComponente> *CompuestosBotonesController::sheet()
{
    // Points into the global list, so callers fetch it anew for each operation and don't hold it
    // across an await.
    return GBL::lstCompuestos.isEmpty() ? nullptr : &GBL::lstCompuestos.first().componentes;
}

const QList<DRowComponente> &CompuestosBotonesController::componentes() const
{
    // Static, because the method returns a reference and needs an object that outlives the call
    // when there is no sheet.
    static const QList<DRowComponente> ninguno;
    return GBL::lstCompuestos.isEmpty() ? ninguno : GBL::lstCompuestos.constFirst().componentes;
}

void CompuestosBotonesController::onInit()
{
    const QVariantList &a = argumentos();
    m_idArticulo = a.value(0).toLongLong();
    m_titulo = a.value(1).toString();
    m_plato = a.value(2).toLongLong();
    m_desdeMenu = a.value(3).toBool();
    if (QList<DRowComponente> *lista = sheet(); lista && m_desdeMenu) {
        // The dish's earlier choice, restored into the sheet, shows as chosen.
        for (DRowComponente &c : *lista) {
            if (!c.lstUds.isEmpty() && c.lstUds.constFirst() > 0)
                c.udsElegidas = 1;
        }
    }
    update();
}

void CompuestosBotonesController::onClickComponente(int indice)
{
    QList<DRowComponente> *lista = sheet();
    if (guardando() || !lista || indice < 0 || indice >= lista->size())
        return;
    // A menu unit takes exactly one component.
    if (m_desdeMenu) {
        // All counts go to 0 before the increment below, so the tapped one ends at exactly 1: with
        // A at 1, tapping B leaves A at 0 and B at 1.
        for (DRowComponente &c : *lista)
            c.udsElegidas = 0;
    }
    ++(*lista)[indice].udsElegidas;
    update();
}

void CompuestosBotonesController::vaciarBotones()
{
    if (guardando())
        return;
    if (QList<DRowComponente> *lista = sheet()) {
        for (DRowComponente &c : *lista) {
            // Components with neither an article nor a section id keep their count.
            if (c.idArticulo > 0 || c.idSeccion > 0)
                c.udsElegidas = 0;
        }
    }
    update();
}

void CompuestosBotonesController::quitarDelMenu()
{
    // -1 tells removal apart from the false of salir() and from the list of rows that entregar()
    // returns.
    cerrarPagina(-1);
}

void CompuestosBotonesController::salir()
{
    if (!guardando())
        cerrarPagina(false);
}

QList<DRowArtCompuestoTablaJson> CompuestosBotonesController::filasElegidas() const
{
    // The unit number runs on across components: A chosen twice and B once give units 1, 2 and 3.
    // Each unit gets a course row if there is a course, its component's row and one row per fixed
    // component, so a course and two fixed components make four rows per unit.
    QList<DRowArtCompuestoTablaJson> filas;
    qint64 unidad = 1;
    for (const DRowComponente &c : componentes()) {
        for (qint64 n = 0; n < c.udsElegidas; ++n, ++unidad) {
            if (m_plato > 0)
                filas.append({CompuestosComun::clase(c), 3, unidad, CompuestosComun::origen(c), double(m_plato), QString()});
            filas.append({CompuestosComun::clase(c), c.accion, unidad, CompuestosComun::origen(c), 1.0, QString()});
            for (const DRowComponente &f : componentes()) {
                if (f.fijo)
                    filas.append({QStringLiteral("articulo"), 0, unidad, f.idArticulo,
                                  f.lstUds.isEmpty() ? 0.0 : f.lstUds.constFirst(), QString()});
            }
        }
    }
    return filas;
}

QCoro::Task<> CompuestosBotonesController::guardar()
{
    if (!empezarGuardado())
        co_return;
    // Lives until the coroutine ends, so each co_return below also ends the save.
    const Guardado guardado(this);
    QPointer<CompuestosBotonesController> self(this);
    const bool puede = co_await CompuestosComun::puedeGuardar();
    if (!self || m_cerrado || !puede)
        co_return;
    const QList<DRowArtCompuestoTablaJson> filas = filasElegidas();
    if (filas.isEmpty()) {
        co_await Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("Al menos debe elegir una unidad"));
        co_return;
    }
    co_await entregar(filas, false, m_idArticulo);
}
