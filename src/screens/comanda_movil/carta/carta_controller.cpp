/*
 * Keeps the state of a table's order page and turns taps into changes of its document. An article
 * tap or a line edit runs as a coroutine: tomar() marks the page busy and waits for a due read of
 * the ticket, then comes the service call or the pushed editor, and soltar() frees the page and
 * redraws it. Card, lines and compounds are shared through the lists in GBL, while m_rowArtActual
 * is a copy of one line. After an await, self and m_cerrado are checked before members are used
 * again, because the page may have closed meanwhile.
 */
#include "carta_controller.h"

#include "app_controler.h"
#include "controlador_paginas.h"
#include "controlador_texto.h"
#include "dialogos.h"
#include "dinero.h"
#include "navegacion.h"
#include "relectura.h"
#include "temas.h"
#include "utils.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <QHash>
#include <QPointer>

namespace {

const QString kError = QStringLiteral("Error");
// With this modo eleccionCompuesto adds the article as a plain one, even when gestionaSoloFijos
// answers true.
const QString kSinCompuestos = QStringLiteral("NO_FICHA_COMPUESTOS");

} // namespace

CartaController::CartaController(QObject *parent)
    : Controlador(parent), m_tabController(new ControladorPaginas(this)), m_comensalesController(new ControladorTexto(this))
    , m_nombreController(new ControladorTexto(this))
{
    m_relectura = new Relectura([this] { return releer(); }, this);
    connect(m_relectura, &Relectura::leida, this, &CartaController::alLeer);
}

void CartaController::onInit()
{
    // The group is chosen before m_cargando drops, so a body built with the flag down finds one
    // marked. With an empty card none is marked and rowGrupoActual() gives its empty row.
    seleccionarGrupo(0);
    m_cargando = false;
}

void CartaController::onClose()
{
    // Coroutines still waiting for an answer test this flag when they resume, and stop there.
    m_cerrado = true;
    m_relectura->dejar();
}

bool CartaController::porLeer() const
{
    return m_relectura->pendiente();
}

QCoro::Task<bool> CartaController::tomar()
{
    // A tap that comes while another runs is dropped, not queued.
    if (m_procesando || m_cerrado)
        co_return false;
    QPointer<CartaController> self(this);
    // Busy before anything is awaited: a second tap meanwhile finds it so.
    m_procesando = true;
    update({kArticulos, kCobrar});
    if (GBL::oCn->docPorLeer)
        m_relectura->pedir();
    const bool alDia = co_await m_relectura->alDia();
    if (!self || m_cerrado)
        co_return false;
    // Callers return at once on false and do not call soltar() themselves, so a failed read has to
    // free the page here.
    if (!alDia)
        soltar();
    co_return alDia;
}

void CartaController::soltar()
{
    m_procesando = false;
    // A change whose answer was lost, here or on a page opened from here.
    if (GBL::oCn->docPorLeer)
        m_relectura->pedir();
    todoCambiado();
}

QCoro::Task<bool> CartaController::releer()
{
    QPointer<CartaController> self(this);
    const bool leido = co_await GBL::oCn->getDocHotelActual();
    // self goes first: m_cerrado belongs to an object that may no longer exist.
    co_return self && !m_cerrado && leido;
}

void CartaController::alLeer()
{
    if (m_cerrado)
        return;
    // The invoice whose answer was lost was made: the service closed the document.
    if (std::exchange(m_facturaEnDuda, false) && GBL::lstDocActual.isEmpty()) {
        cerrarPagina();
        return;
    }
    // The exchange above has spent the doubt: if the document still had lines it stays open, and a
    // later empty read does not close the page on its own.
    todoCambiado();
}

QCoro::Task<bool> CartaController::onVolver()
{
    // The addition's answer would find its page gone and the document released under it.
    if (m_procesando)
        co_return false;
    // Without network conRed() shows its message and answers false, so the page is not left.
    co_return co_await conRed();
}

QCoro::Task<bool> CartaController::conRed()
{
    QPointer<CartaController> self(this);
    const bool red = co_await Utils::checkConnectivity();
    if (!self || m_cerrado)
        co_return false;
    if (!red)
        co_await Dialogos::okMessage(kError, ConexionWCF::kSinRed, Temas::kRojo, Qt::white);
    co_return red;
}

const DRowCarta &CartaController::rowGrupoActual() const
{
    // A shared empty row lets a reference be returned for an index outside the card. Otherwise the
    // reference points into GBL::lstCarta and must not be kept while that list changes.
    static const DRowCarta ninguno;
    return m_grupo >= 0 && m_grupo < GBL::lstCarta.size() ? GBL::lstCarta.at(m_grupo) : ninguno;
}

void CartaController::seleccionarGrupo(int index)
{
    // Clearing every mark first leaves at most one group marked, and none when the index is out of
    // range.
    for (DRowCarta &grupo : GBL::lstCarta)
        grupo.seleccionado = false;
    m_grupo = index;
    if (index >= 0 && index < GBL::lstCarta.size())
        GBL::lstCarta[index].seleccionado = true;
}

void CartaController::onClickGrupo(int index)
{
    // A tap on the group already shown is ignored, so it does not drop the current line as a real
    // change of group does below.
    if (index < 0 || index >= GBL::lstCarta.size() || GBL::lstCarta.at(index).idCarta == rowGrupoActual().idCarta)
        return;
    seleccionarGrupo(index);
    m_rowArtActual.reset();
    update({kGrupos, kArticulos, kArtActivo});
}

void CartaController::todoCambiado()
{
    // The current line as the service holds it now: a change that kept its units and amount
    // (courses moved, a gift's price) must not be undone from an older copy.
    if (m_rowArtActual) {
        const auto linea = std::find_if(GBL::lstDocActual.cbegin(), GBL::lstDocActual.cend(),
                                         [this](const DRowArtDocActual &l) { return l.morlantID == m_rowArtActual->morlantID; });
        if (linea != GBL::lstDocActual.cend())
            m_rowArtActual = *linea;
    }
    update({kArticulos, kArtActivo, kTicket, kCobrar});
}

// The article is taken by value: a caller's reference may point into the card, and the coroutine
// goes on after the caller has returned.
QCoro::Task<> CartaController::onClickArticuloCarta(DRowArticuloCarta rowArticulo)
{
    if (m_procesando)
        co_return;
    QPointer<CartaController> self(this);
    // Checked before tomar(), so this exit has nothing to release.
    if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
        co_await Dialogos::okMessage(kError, QStringLiteral("El usario actual no puede modificar un documento impreso"),
                                     Temas::kAzulGris, Qt::white);
        co_return;
    }
    // Busy before the network check, which takes a while offline: a second tap meanwhile is no second line.
    if (!co_await tomar())
        co_return;
    m_idArtPulsado = rowArticulo.idArticulo;
    update({kArticulos});
    const bool red = co_await conRed();
    if (!self || m_cerrado)
        co_return;
    if (!red) {
        m_idArtPulsado = 0;
        soltar();
        co_return;
    }
    // Taken once tomar() has brought the ticket up to date. It is a copy, so it keeps the old
    // lines when the global list is replaced, and lineaAnadida can compare the two.
    const QList<DRowArtDocActual> antes = GBL::lstDocActual;
    const bool anadido = co_await anadir(rowArticulo);
    if (!self || m_cerrado)
        co_return;
    m_idArtPulsado = 0;
    if (anadido) {
        // Line ids are the service's own: the added line is found by what changed.
        if (const auto linea = lineaAnadida(antes, GBL::lstDocActual))
            m_rowArtActual = linea;
        else if (!GBL::oCn->docPorLeer)
            Dialogos::okMessage(kError, QStringLiteral("Error añadiendo un artículo"));
    }
    // Reached whether or not a line was added. The error message above is not awaited, so the page
    // is freed while it may still be open.
    soltar();
}

QCoro::Task<bool> CartaController::anadir(DRowArticuloCarta rowArticulo)
{
    QPointer<CartaController> self(this);
    // The order of these tests decides for an article with several flags: menu, then weight, then
    // compound, then plain. With soloPeso and esCompuesto both set, the line editor opens and the
    // compound choice does not.
    if (rowArticulo.esMenu) {
        const bool leido = co_await GBL::oCn->getMenu(true, rowArticulo.idArticulo);
        if (!self || m_cerrado || !leido)
            co_return false;
        co_return co_await menusFromNuevo(rowArticulo);
    }
    if (rowArticulo.soloPeso)
        co_return co_await editarDatos(std::nullopt, rowArticulo, false);
    if (rowArticulo.esCompuesto) {
        // eleccionCompuesto works from GBL::lstCompuestos, so it is called only after this read
        // has succeeded.
        const bool leido = co_await GBL::oCn->getCompuestos(true, rowArticulo.idArticulo, rowArticulo.platoDefecto);
        if (!self || m_cerrado || !leido)
            co_return false;
        co_return co_await eleccionCompuesto(rowArticulo);
    }
    co_return co_await anadirSimple(rowArticulo);
}

QCoro::Task<bool> CartaController::anadirSimple(DRowArticuloCarta rowArticulo)
{
    QPointer<CartaController> self(this);
    // The service's yes is not enough: the tap's handler finds the new line by comparing lists, so
    // the document is read again before true is returned.
    const bool anadido = co_await GBL::oCn->addUpdArticulo(rowArticulo.idArticulo, rowArticulo.platoDefecto);
    if (!self || m_cerrado)
        co_return false;
    // After an answer that never came the ticket is read before the next tap (soltar).
    if (anadido && !co_await recargar())
        co_return false;
    co_return anadido;
}

QCoro::Task<bool> CartaController::eleccionCompuesto(DRowArticuloCarta rowArticulo)
{
    QPointer<CartaController> self(this);
    if (GBL::lstCompuestos.isEmpty()) {
        co_await Dialogos::okMessage(kError, QStringLiteral("Error recuperando compuestos (Modo)"));
        co_return false;
    }
    const QString modo = GBL::lstCompuestos.constFirst().modo;
    const bool soloFijos = co_await GBL::oCn->gestionaSoloFijos(rowArticulo.idArticulo);
    if (!self || m_cerrado)
        co_return false;
    // Fixed components alone need no editor: modo TABLA is saved directly when soloFijos is true,
    // and opens the table editor when it is false.
    if (soloFijos && modo != kSinCompuestos)
        co_return co_await saveCompuestoFijos(rowArticulo);
    if (modo == kSinCompuestos)
        co_return co_await anadirSimple(rowArticulo);
    if (modo == QLatin1String("BOTONES"))
        co_return co_await compuestosBotonesFromNuevo(rowArticulo);
    if (modo == QLatin1String("TABLA"))
        co_return co_await compuestosTablaFromNuevo(rowArticulo);
    co_await Dialogos::okMessage(kError, QStringLiteral("Error recuperando compuestos (Modo)"));
    co_return false;
}

QString CartaController::filasCompuestoFijo(const DRowCompuesto &compuesto)
{
    // Rows are made in two passes: components with an action above 1 first, then those with action
    // 0. Action 1 and negative actions give no row, so actions 0, 2, 1, 3 come out as 2, 3, 0.
    nlohmann::ordered_json filas = nlohmann::ordered_json::array();
    // The first quantity listed is the one sent, and 0 when the list is empty.
    const auto primera = [](const DRowComponente &c) { return c.lstUds.isEmpty() ? 0.0 : c.lstUds.constFirst(); };
    for (const DRowComponente &c : compuesto.componentes) {
        if (c.accion > 0 && c.accion != 1)
            filas.push_back(DRowArtCompuestoTablaJson{QString(), c.accion, 1, 0, primera(c), QString()}.toJson());
    }
    for (const DRowComponente &c : compuesto.componentes) {
        if (c.accion != 0)
            continue;
        const bool articulo = c.idArticulo > 0;
        filas.push_back(DRowArtCompuestoTablaJson{articulo ? QStringLiteral("articulo") : QStringLiteral("seccion"), 0,
                                                  1, articulo ? c.idArticulo : c.idSeccion, primera(c), QString()}
                            .toJson());
    }
    return QString::fromStdString(filas.dump());
}

QCoro::Task<bool> CartaController::saveCompuestoFijos(DRowArticuloCarta rowArticulo)
{
    // This method is public, so it cannot rely on the check in eleccionCompuesto; constFirst()
    // needs a list with at least one element.
    if (GBL::lstCompuestos.isEmpty())
        co_return false;
    // Its answer brings the document's lines; after one that never came the ticket is read
    // before the next tap.
    co_return co_await GBL::oCn->saveCompuestosBotones(rowArticulo.idArticulo,
                                                        filasCompuestoFijo(GBL::lstCompuestos.constFirst()));
}

QCoro::Task<bool> CartaController::abrirEditor(const char *ruta, QVariantList argumentos)
{
    const QVariant resultado = co_await Navegacion::push(QLatin1String(ruta), std::move(argumentos));
    co_return resultado.toBool();
}

QCoro::Task<bool> CartaController::compuestosBotonesFromNuevo(DRowArticuloCarta rowArticulo)
{
    // Built before the await: g++ 12 cannot keep a braced list alive across one.
    QVariantList argumentos{rowArticulo.idArticulo, rowArticulo.nombre, rowArticulo.platoDefecto, false};
    co_return co_await abrirEditor(Rutas::kCompuestosBotones, std::move(argumentos));
}

QCoro::Task<bool> CartaController::compuestosTablaFromNuevo(DRowArticuloCarta rowArticulo)
{
    QVariantList argumentos{rowArticulo.idArticulo, rowArticulo.nombre, false};
    co_return co_await abrirEditor(Rutas::kCompuestosTabla, std::move(argumentos));
}

QCoro::Task<bool> CartaController::menusFromNuevo(DRowArticuloCarta rowArticulo)
{
    QVariantList argumentos{true, rowArticulo.idArticulo, rowArticulo.nombre};
    co_return co_await abrirEditor(Rutas::kMenus, std::move(argumentos));
}

QCoro::Task<> CartaController::cambiarCompOrMenu(DRowArtDocActual rowLinea)
{
    if (!rowLinea.fichaCompuestos && !rowLinea.fichaMenu)
        co_return;
    QPointer<CartaController> self(this);
    // Busy until the editor closes: a second tap on the line while its sheet loads would open a
    // second editor, and the page's other commands wait for it too.
    if (!co_await tomar())
        co_return;
    const bool red = co_await conRed();
    if (!self || m_cerrado)
        co_return;
    // Offline nothing opens, and the current line stays.
    if (!red) {
        soltar();
        co_return;
    }
    const bool mantener = chkAsignarArtActual(rowLinea);
    const bool cambiado = co_await editarCompOrMenu(rowLinea);
    if (!self || m_cerrado)
        co_return;
    // asignarArtActual reports an error when it cannot find the line, so it is not tried while the
    // ticket is still to be read.
    if (cambiado && mantener && !GBL::oCn->docPorLeer)
        asignarArtActual(rowLinea.morlantID);
    soltar();
}

QCoro::Task<bool> CartaController::editarCompOrMenu(DRowArtDocActual rowLinea)
{
    QPointer<CartaController> self(this);
    // A line with both sheets is treated as a compound. The route, the read and the arguments are
    // each chosen by the same flag and have to agree.
    const char *ruta = rowLinea.fichaCompuestos ? Rutas::kCompuestosTabla : Rutas::kMenus;
    const bool leido = rowLinea.fichaCompuestos ? co_await GBL::oCn->getCompuestos(false, rowLinea.morlantID, 0)
                                                : co_await GBL::oCn->getMenu(false, rowLinea.morlantID);
    if (!self || m_cerrado || !leido)
        co_return false;
    const QVariantList argumentos = rowLinea.fichaCompuestos
                                        ? QVariantList{rowLinea.morlantID, rowLinea.nombre, false, true}
                                        : QVariantList{false, rowLinea.morlantID, rowLinea.nombre};
    co_return co_await abrirEditor(ruta, argumentos);
}

QCoro::Task<bool> CartaController::calculadoraArticulo(std::optional<DRowArtDocActual> rowLinea,
                                                       std::optional<DRowArticuloCarta> rowArticulo, bool compOrMenu)
{
    QPointer<CartaController> self(this);
    // This is the entry for edits that start from a line. anadir calls editarDatos directly,
    // because the page is already busy there and tomar() would refuse.
    if (!co_await tomar())
        co_return false;
    const bool cambiado = co_await editarDatos(rowLinea, rowArticulo, compOrMenu);
    if (!self || m_cerrado)
        co_return false;
    soltar();
    co_return cambiado;
}

QCoro::Task<bool> CartaController::editarDatos(std::optional<DRowArtDocActual> rowLinea,
                                               std::optional<DRowArticuloCarta> rowArticulo, bool compOrMenu)
{
    QPointer<CartaController> self(this);
    const bool mantener = chkAsignarArtActual(rowLinea);
    // An absent value travels as an invalid QVariant, so the arguments keep their positions.
    const QVariant linea = rowLinea ? QVariant::fromValue(*rowLinea) : QVariant();
    const QVariant articulo = rowArticulo ? QVariant::fromValue(*rowArticulo) : QVariant();
    QVariantList argumentos{linea, articulo, compOrMenu};
    const bool cambiado = co_await abrirEditor(Rutas::kCambiarDatosArticulo, std::move(argumentos));
    if (!self || m_cerrado || !cambiado)
        co_return false;
    const bool leido = co_await recargar();
    if (!self || m_cerrado)
        co_return false;
    if (leido && mantener && rowLinea)
        asignarArtActual(rowLinea->morlantID);
    // True even if the reload failed: the editor closed saying the document had changed.
    co_return true;
}

bool CartaController::chkAsignarArtActual(const std::optional<DRowArtDocActual> &rowLinea)
{
    if (!m_rowArtActual || !rowLinea)
        return false;
    if (m_rowArtActual->morlantID == rowLinea->morlantID)
        return true;
    m_rowArtActual.reset();
    return false;
}

// idArticulo is compared with morlantID, so callers pass the id of a line, not of an article.
void CartaController::asignarArtActual(qint64 idArticulo)
{
    for (const DRowArtDocActual &linea : std::as_const(GBL::lstDocActual)) {
        if (linea.morlantID == idArticulo) {
            m_rowArtActual = linea;
            return;
        }
    }
    Dialogos::okMessage(kError, QStringLiteral("Error añadiendo un artículo"));
}

std::optional<DRowArtDocActual> CartaController::lineaAnadida(const QList<DRowArtDocActual> &antes,
                                                              const QList<DRowArtDocActual> &despues)
{
    // Units of each line before, keyed by id and by its place among the lines of that id.
    QHash<QPair<qint64, int>, double> previas;
    // Counts the lines met so far for each id. A new entry starts at 0 and the postfix increment
    // yields the place before counting, so two lines with id 7 get the keys (7, 0) and (7, 1).
    QHash<qint64, int> vistas;
    for (const DRowArtDocActual &l : antes)
        previas.insert({l.morlantID, vistas[l.morlantID]++}, l.uds);
    vistas.clear();
    // A grown line is only set aside, because a new line further down takes precedence. If id 7
    // had one line of 2 units, a line of 3 is returned as grown; 2 units followed by a second line
    // with id 7 returns that second line.
    std::optional<DRowArtDocActual> crecida;
    for (const DRowArtDocActual &l : despues) {
        const auto it = previas.constFind({l.morlantID, vistas[l.morlantID]++});
        if (it == previas.constEnd())
            return l;
        if (!crecida && l.uds > *it)
            crecida = l;
    }
    return crecida;
}

void CartaController::cambiarTab()
{
    m_tabController->irA(m_tabController->pagina() == 0 ? 1 : 0);
}

QString CartaController::getTitle() const
{
    return GBL::rowMesaActual.mesa + QStringLiteral(" · ") + GBL::rowAV.nombre;
}

CartaController::Cuenta CartaController::cuenta(const QList<DRowArtDocActual> &lineas)
{
    // The units given away cost nothing; what is left is billed as checkout bills it.
    qint64 resto = 0;
    // Both clamps keep a line from lowering the total: a negative gift counts as none, and 1 unit
    // with 3 given away counts as 0, not -2.
    for (const DRowArtDocActual &l : lineas)
        resto += std::max<qint64>(0, Dinero::milesimas(l.uds) - std::max<qint64>(0, Dinero::milesimas(l.udsRegalo)))
                 * Dinero::centimos(l.precio);
    // The amount already invoiced is read from the first line alone; an empty document has no such
    // line and starts from a default Facturado.
    const Dinero::Facturado antes = lineas.isEmpty() ? Dinero::Facturado{} : lineas.first().facturado;
    return {Dinero::aFacturar(antes, resto), antes.centimos};
}
