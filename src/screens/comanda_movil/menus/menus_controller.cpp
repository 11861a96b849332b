/*
 * Edits a set menu as a table: the rows are GBL::lstMenus and the columns are units of the menu,
 * with a row's lstUds, lstPlatoUds and lstCompuestos read by the same column index. A tap enters
 * through changeItem, which toggles the cell, moves it through the courses or opens a sheet for a
 * compound dish and stores what comes back. guardar checks the table with chkGuardar, then sends
 * it whole as JSON. The rows live in a shared list, so pointers into them are fetched again after
 * a wait.
 */
#include "menus_controller.h"

#include "app_controler.h"
#include "compuestos_botones_controller.h"
#include "compuestos_comun.h"
#include "dialogos.h"
#include "navegacion.h"
#include "temas.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <cmath>

namespace {

constexpr qint64 kBebida = 100;
const QString kError = QStringLiteral("Error");

double alternar(double v)
{
    return v == 1.0 ? 0.0 : 1.0;
}

// The value of a row in a column, or nullptr when the row is shorter.
template<class T>
T *en(QList<T> &lista, int columna)
{
    return columna >= 0 && columna < lista.size() ? &lista[columna] : nullptr;
}

bool esParte(const DRowComponente &c)
{
    // A component with neither id is no choice of article or section, and the resets below leave
    // its value alone.
    return c.idArticulo > 0 || c.idSeccion > 0;
}

} // namespace

MenusController::MenusController(QObject *parent) : Controlador(parent)
{
}

const QList<DRowMenu> &MenusController::filas() const
{
    return GBL::lstMenus;
}

DRowMenu *MenusController::fila(int indice)
{
    return indice >= 0 && indice < GBL::lstMenus.size() ? &GBL::lstMenus[indice] : nullptr;
}

QList<DRowArtCompuestoTablaJson> &MenusController::eleccion(DRowMenu &f, int columna)
{
    // Missing columns are filled with empty lists: asking for column 2 of a row without any gives
    // it three. The column must not be negative, and the reference lasts only until the list grows
    // again.
    while (f.lstCompuestos.size() <= columna)
        f.lstCompuestos.append(QList<DRowArtCompuestoTablaJson>{});
    return f.lstCompuestos[columna];
}

void MenusController::onInit()
{
    const QVariantList &a = argumentos();
    m_nuevo = a.value(0).toBool();
    m_idArtMenu = a.value(1).toLongLong();
    m_nombreArt = a.value(2).toString();
    // The first row stands for all: its number of values is taken as the number of units.
    m_columnas = GBL::lstMenus.isEmpty() ? 0 : int(GBL::lstMenus.constFirst().lstUds.size());
    // A table of drinks only has no courses to cycle through.
    for (const DRowMenu &f : std::as_const(GBL::lstMenus)) {
        if (f.plato != kBebida)
            m_maxPlato = qMax(m_maxPlato, f.plato);
    }
    update();
}

void MenusController::onClose()
{
    m_cerrado = true;
}

QCoro::Task<bool> MenusController::onVolver()
{
    co_return !m_guardando;
}

QCoro::Task<> MenusController::changeItem(int indice, int columna)
{
    DRowMenu *f = fila(indice);
    // A second dish tapped while a sheet loads would replace the sheet the first one opens with.
    if (!f || !en(f->lstUds, columna) || ocupado())
        co_return;
    // Type 1 leaves the other dishes alone. Types 2 and 7 allow one dish per course in each unit,
    // so the rest of the course is emptied. Type 6 opens a sheet as 7 does, but without that.
    if (f->accion >= 1) {
        double &v = f->lstUds[columna];
        v = std::trunc(v) == 1 ? 0.0 : 1.0;
    } else if (f->tipoControl == 1) {
        changePlatos(indice, columna);
    } else if (f->tipoControl == 2) {
        changePlatos(indice, columna);
        vaciarPlatosRadioButtom(indice, columna);
    } else if (f->tipoControl == 6 || f->tipoControl == 7) {
        QPointer<MenusController> self(this);
        m_cargandoFicha = true;
        // The wait covers the load and the time the sheet is open, with m_cargandoFicha set
        // throughout. f may be stale afterwards, so the row is looked up again.
        const bool elegido = co_await getPlatoCompuesto(indice, columna);
        if (!self || m_cerrado)
            co_return;
        m_cargandoFicha = false;
        if (!(f = fila(indice)))
            co_return;
        // Only a choice handed back takes the course's place: looking and leaving changes nothing.
        if (f->tipoControl == 7 && elegido)
            vaciarPlatosRadioButtom(indice, columna);
    }
    update();
}

// Changes a cell's value and its course together. In cyclic mode with m_maxPlato 3, a dish at
// course 2 goes to 3, then to 0 and off, then to 1 and on again. Drinks keep their own course and
// are just switched on and off.
void MenusController::changePlatos(int indice, int columna)
{
    DRowMenu *f = fila(indice);
    double *v = f ? en(f->lstUds, columna) : nullptr;
    qint64 *p = f ? en(f->lstPlatoUds, columna) : nullptr;
    if (!v || !p)
        return;
    if (f->plato == kBebida) {
        *p = kBebida;
        *v = alternar(*v);
    } else if (m_modoCiclico) {
        // Each tap serves the dish one course later; after the last it is taken off.
        const qint64 n = *p == m_maxPlato ? 0 : *p + 1;
        *v = n != 0 ? 1.0 : 0.0;
        *p = n;
    } else {
        *v = alternar(*v);
        // Cyclic mode leaves course 0 on a dish taken off; switched on here, it gets its own
        // course back.
        if (*p == 0 && *v > 0)
            *p = f->plato;
    }
}

// Empties the other dishes of the same course in one column. Rows with the same article are
// skipped, so the dish just tapped keeps its value.
void MenusController::vaciarPlatosRadioButtom(int indice, int columna)
{
    const DRowMenu *r = fila(indice);
    if (!r)
        return;
    const qint64 plato = r->plato;
    const qint64 articulo = r->idArticulo;
    for (DRowMenu &s : GBL::lstMenus) {
        if (s.plato != plato || s.idArticulo == articulo)
            continue;
        if (double *v = en(s.lstUds, columna))
            *v = 0.0;
        if (s.tipoControl == 7 && columna < s.lstCompuestos.size()) {
            // The entries are zeroed, not removed. A first entry with numComp 0 makes
            // llenaLstComponentes ignore the list, so a sheet opened later starts from the loaded
            // values.
            for (DRowArtCompuestoTablaJson &c : s.lstCompuestos[columna]) {
                c.numComp = 0;
                c.idOrigen = 0;
                c.value = 0;
            }
        }
    }
}

// Loads the dish's components, puts an earlier choice into them, opens the sheet named by modo and
// stores its result. True means that a list of choices came back; a removal or a plain return
// gives false, and changeItem then leaves the rest of the course as it is.
QCoro::Task<bool> MenusController::getPlatoCompuesto(int indice, int columna)
{
    QPointer<MenusController> self(this);
    DRowMenu *f = fila(indice);
    const qint64 *p = f ? en(f->lstPlatoUds, columna) : nullptr;
    if (!p)
        co_return false;
    const qint64 idArticulo = f->idArticulo;
    const QString nombre = f->nombre;
    const qint64 plato = f->plato;
    const bool leido = co_await GBL::oCn->getCompuestos(true, idArticulo, *p);
    if (!self || m_cerrado || !leido || GBL::lstCompuestos.isEmpty())
        co_return false;
    f = fila(indice);
    if (!f)
        co_return false;
    llenaLstComponentes(eleccion(*f, columna));
    const QString modo = GBL::lstCompuestos.constFirst().modo;
    QVariantList argumentos;
    const char *ruta = nullptr;
    if (modo == QLatin1String("BOTONES")) {
        ruta = Rutas::kCompuestosBotones;
        argumentos = {idArticulo, nombre, plato, true};
    } else if (modo == QLatin1String("TABLA")) {
        ruta = Rutas::kCompuestosTabla;
        argumentos = {idArticulo, nombre, true};
    } else {
        co_await Dialogos::okMessage(kError, QStringLiteral("Error recuperando compuestos (Modo)"));
        co_return false;
    }
    const QVariant resultado = co_await Navegacion::push(QLatin1String(ruta), std::move(argumentos));
    if (!self || m_cerrado)
        co_return false;
    setResultFromFichasCompuestoToJSON(resultado, indice, columna);
    co_return resultado.metaType() == QMetaType::fromType<QList<DRowArtCompuestoTablaJson>>();
}

// Writes a stored choice into the loaded components so that the sheet opens with it. Only index 0
// is written, since the choice belongs to one unit. With no stored choice, or a zeroed one, the
// loaded values stay.
void MenusController::llenaLstComponentes(const QList<DRowArtCompuestoTablaJson> &lista)
{
    if (lista.isEmpty() || lista.constFirst().numComp <= 0 || GBL::lstCompuestos.isEmpty())
        return;
    QList<DRowComponente> &componentes = GBL::lstCompuestos.first().componentes;
    // Cleared first, or values that came with the components would show beside the stored choice.
    for (DRowComponente &c : componentes) {
        if (esParte(c) && !c.lstUds.isEmpty())
            c.lstUds[0] = 0.0;
    }
    const auto poner = [&componentes](auto cumple, double valor) {
        for (DRowComponente &c : componentes) {
            if (cumple(c)) {
                if (c.lstUds.isEmpty())
                    c.lstUds.append(valor);
                else
                    c.lstUds[0] = valor;
                return;
            }
        }
    };
    for (const DRowArtCompuestoTablaJson &e : lista) {
        // These entries are matched by action, even without an origin; the ones below need an
        // idOrigen of at least 1.
        if (e.accionComp >= 2 && e.accionComp <= 4)
            poner([&e](const DRowComponente &c) { return c.accion == e.accionComp; }, e.value);
        if (e.idOrigen < 1)
            continue;
        if (e.id == QLatin1String("articulo"))
            poner([&e](const DRowComponente &c) { return c.idArticulo == e.idOrigen; }, e.value);
        else if (e.id == QLatin1String("seccion"))
            poner([&e](const DRowComponente &c) { return c.idSeccion == e.idOrigen; }, e.value);
    }
}

void MenusController::setResultFromFichasCompuestoToJSON(const QVariant &resultado, int indice, int columna)
{
    DRowMenu *f = fila(indice);
    double *v = f ? en(f->lstUds, columna) : nullptr;
    qint64 *p = f ? en(f->lstPlatoUds, columna) : nullptr;
    if (!v || !p)
        return;
    if (resultado.canConvert<QList<DRowArtCompuestoTablaJson>>()
        && resultado.metaType() == QMetaType::fromType<QList<DRowArtCompuestoTablaJson>>()) {
        const auto elegidas = resultado.value<QList<DRowArtCompuestoTablaJson>>();
        // The dish's own course holds unless an entry with accionComp 3 brings another: with plato
        // 1 and such an entry of value 2, lstPlatoUds gets 2.
        double plato = double(f->plato);
        for (const DRowArtCompuestoTablaJson &e : elegidas) {
            if (e.accionComp == 3)
                plato = e.value;
        }
        eleccion(*f, columna) = elegidas;
        *v = 1.0;
        *p = qint64(std::trunc(plato));
    } else if (resultado.typeId() == QMetaType::Int && resultado.toInt() == -1) {
        *v = 0.0;
        // A result of -1 takes the dish off, so the loaded components and the stored choice are
        // zeroed with it.
        if (!GBL::lstCompuestos.isEmpty()) {
            for (DRowComponente &c : GBL::lstCompuestos.first().componentes) {
                if (esParte(c) && !c.lstUds.isEmpty())
                    c.lstUds[0] = 0.0;
            }
        }
        for (DRowArtCompuestoTablaJson &c : eleccion(*f, columna)) {
            c.numComp = 0;
            c.idOrigen = 0;
            c.value = 0;
        }
    }
    update();
}

void MenusController::addUnidad()
{
    if (ocupado())
        return;
    // Each row grows by one in all three lists, so that the columns stay aligned. eleccion first
    // pads the choices to the present width: with 3 columns and one list, the copy would otherwise
    // land at index 1 and not 3.
    for (DRowMenu &f : GBL::lstMenus) {
        // The service may send one choice list for all columns: the new unit copies the last column's.
        if (m_columnas > 0)
            eleccion(f, m_columnas - 1);
        f.lstPlatoUds.append(f.lstPlatoUds.isEmpty() ? 0 : f.lstPlatoUds.constLast());
        const double ultimo = f.lstUds.isEmpty() ? 0.0 : f.lstUds.constLast();
        // The row with accion -1 counts up, so after 1, 2, 3 comes 4; the others repeat their last
        // value.
        f.lstUds.append(f.accion == -1 ? ultimo + 1 : ultimo);
        // A list of its own: changing the new unit leaves the copied one alone.
        const QList<DRowArtCompuestoTablaJson> copia = f.lstCompuestos.isEmpty() ? QList<DRowArtCompuestoTablaJson>{}
                                                                                 : f.lstCompuestos.constLast();
        f.lstCompuestos.append(copia);
    }
    m_columnas = GBL::lstMenus.isEmpty() ? 0 : int(GBL::lstMenus.constFirst().lstUds.size());
    update();
}

void MenusController::fijoCiclico()
{
    if (ocupado())
        return;
    m_modoCiclico = !m_modoCiclico;
    update();
}

QCoro::Task<bool> MenusController::chkGuardar()
{
    if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
        co_await Dialogos::okMessage(kError, QStringLiteral("El usario actual no puede modificar un documento impreso"),
                                     Temas::kAzulGris, Qt::white);
        co_return false;
    }
    if (GBL::lstMenus.isEmpty())
        co_return false;
    const DRowMenu &primera = GBL::lstMenus.constFirst();
    if (!m_nuevo) {
        const auto antigua = std::find_if(GBL::lstDocActualCopia.cbegin(), GBL::lstDocActualCopia.cend(),
                                          [this](const DRowArtDocActual &l) { return l.morlantID == m_idArtMenu; });
        // A 0 in the first row is a unit that stays. With 3 units in the saved line and 0, 1, 0
        // here, vivas is 2, and a user who may not reduce units is refused.
        const auto vivas = std::count(primera.lstUds.cbegin(), primera.lstUds.cend(), 0.0);
        if (antigua != GBL::lstDocActualCopia.cend() && !GBL::rowMesaActual.usrPuedeQuitarUdsBorrar()
            && antigua->uds > double(vivas)) {
            co_await Dialogos::okMessage(kError, QStringLiteral("Este usuario no puede disminuir el nº de unidades."),
                                         Temas::kAzulGris, Qt::white);
            co_return false;
        }
    }
    QString mensaje;
    int marcadas = 0;
    for (int i = 0; i < m_columnas; ++i) {
        // A unit marked for removal needs no dishes, so it is counted and not checked.
        if (primera.accion == 1 && primera.lstUds.value(i) == 1.0) {
            ++marcadas;
            continue;
        }
        double suma = 0;
        for (const DRowMenu &f : std::as_const(GBL::lstMenus)) {
            if (f.idArticulo <= 0)
                continue;
            suma += f.lstUds.value(i);
            if ((f.tipoControl == 6 || f.tipoControl == 7) && f.lstUds.value(i) > 0
                && (i >= f.lstCompuestos.size() || f.lstCompuestos.at(i).isEmpty()))
                mensaje = QStringLiteral("Hay algún compuesto mal grabado: ") + f.nombre;
        }
        // Rows without an article are outside the sum, so they cannot pass for a dish. This
        // message replaces an earlier one about a compound and ends the search.
        if (suma == 0) {
            mensaje = QStringLiteral("No ha marcado ninguna opción");
            break;
        }
    }
    if (!mensaje.isEmpty()) {
        co_await Dialogos::okMessage(kError, mensaje);
        co_return false;
    }
    if (m_columnas > 0 && marcadas == m_columnas) {
        co_await Dialogos::okMessage(kError, QStringLiteral("Todos los artículos no pueden estár marcados para borrar"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> MenusController::guardar()
{
    if (ocupado())
        co_return;
    QPointer<MenusController> self(this);
    // Busy from the first step, and shown so: no edit, no leaving, until the answer is in.
    m_guardando = true;
    update();
    const bool valido = co_await chkGuardar();
    if (!self || m_cerrado)
        co_return;
    if (!valido) {
        m_guardando = false;
        update();
        co_return;
    }
    // All rows go, in table order, including those with no dish chosen.
    nlohmann::ordered_json documento = nlohmann::ordered_json::array();
    for (const DRowMenu &f : std::as_const(GBL::lstMenus))
        documento.push_back(f.toJson());
    const QString texto = QString::fromStdString(documento.dump());
    const bool guardado = co_await GBL::oCn->saveMenu(m_nuevo, m_idArtMenu, texto);
    if (!self || m_cerrado)
        co_return;
    m_guardando = false;
    // Maybe saved: left all the same, and the order page reads the document before its next
    // tap; kept here, a changed menu saved again would be a second one.
    cerrarPagina(guardado || GBL::oCn->incierto);
}

void MenusController::salir()
{
    if (!ocupado())
        cerrarPagina(false);
}
