/*
 * Runs the first page of waiter ordering, from start-up to opening a sales area. iniciar() and
 * leerConfiguraciones() share initDatos() and checkAndInit(), which read the data version, ask for
 * a user code if needed and then fetch the areas. pageMesas() records the tapped area in
 * GBL::rowAV, reads its card and tables through leerDatos() and opens the tables page. The
 * coroutines hold a QPointer to the controller because it may be deleted while they wait.
 */
#include "areasventa_controller.h"

#include "app_controler.h"
#include "controlador_texto.h"
#include "dialogos.h"
#include "navegacion.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

// Silent unless asked for: QT_LOGGING_RULES="comandas.areasventa.debug=true".
Q_LOGGING_CATEGORY(lcAreas, "comandas.areasventa", QtInfoMsg)

AreasVentaController::AreasVentaController(QObject *parent) : Controlador(parent) {}

void AreasVentaController::onInit()
{
    iniciar();
}

QCoro::Task<> AreasVentaController::iniciar()
{
    QPointer<AreasVentaController> self(this);
    m_cargando = true;
    const bool ok = co_await initDatos();
    if (!self || m_cerrado)
        co_return;
    if (!ok) {
        cerrarPagina();
        co_return;
    }
    m_cargando = false;
    update();
}

QCoro::Task<bool> AreasVentaController::onVolver()
{
    co_return !m_cargando && !m_procesando;
}

void AreasVentaController::onClose()
{
    // Coroutines that resume after this see the flag and stop. The lists are global and would
    // outlive the page, so they are emptied here.
    m_cerrado = true;
    GBL::lstCarta.clear();
    GBL::lstAV.clear();
    GBL::lstMesas.clear();
    GBL::lstDocActual.clear();
    GBL::lstDocs.clear();
}

QCoro::Task<bool> AreasVentaController::initDatos()
{
    GBL::lstCarta.clear();
    GBL::lstMesas.clear();
    co_return co_await checkAndInit();
}

QCoro::Task<bool> AreasVentaController::checkAndInit()
{
    QPointer<AreasVentaController> self(this);
    // Starts as a failure, so a cancelled dialog or an exception ends as false without further
    // code.
    bool resultado = false;
    try {
        // The wait comes first in the condition, so self is tested only after it, when its value
        // counts.
        if (!co_await GBL::oCn->getVersionDatos() || !self)
            co_return false;
        if (GBL::versionDatos != QLatin1String(kVersionDatos)) {
            co_await Dialogos::okMessage(QStringLiteral("Versión incorrecta de datos"),
                                         QStringLiteral("Necesita actualizar el programa o el servicio"));
            if (!self)
                co_return false;
        }
        if (GBL::pedirUsuario) {
            // The code lives only in this frame and the dialog; it is cleared as soon as read.
            ControladorTexto codigo;
            const bool aceptado = co_await Dialogos::dialogUsrOrComensales(&codigo, QStringLiteral("Contraseña"),
                                                                          9999999, QStringLiteral("Usuario"), true);
            if (!self)
                co_return false;
            if (aceptado)
                resultado = co_await GBL::oCn->cambiarDeUsuario(std::exchange(codigo.text, QString()));
            if (!self)
                co_return false;
        } else {
            // With no user to ask for, this step counts as passed and the areas are fetched.
            resultado = true;
        }
        if (resultado)
            resultado = co_await GBL::oCn->getAreasventa();
    } catch (const std::exception &e) {
        qCDebug(lcAreas) << "checkAndInit:" << e.what();
    }
    co_return resultado;
}

QCoro::Task<bool> AreasVentaController::leerDatos()
{
    QPointer<AreasVentaController> self(this);
    // Nothing of an area read before may pass for this one's.
    GBL::lstMesas.clear();
    // The tables are not asked for when the card could not be read.
    if (co_await GBL::oCn->getCarta() && self)
        co_await GBL::oCn->getMesasAndDocs();
    // Both lists must hold something: a card without tables is a failure. Only global lists are
    // read here, so a controller deleted during the last wait does no harm.
    co_return !GBL::lstCarta.isEmpty() && !GBL::lstMesas.isEmpty();
}

QCoro::Task<> AreasVentaController::pageMesas(DRowAreaVenta rowAV)
{
    // A second tap is dropped while the first is at work. The flag is set before the first wait,
    // leaving no gap between test and set.
    if (m_procesando)
        co_return;
    QPointer<AreasVentaController> self(this);
    m_procesando = true;
    update();
    GBL::rowAV = rowAV;
    const bool ok = co_await leerDatos();
    if (!self || m_cerrado)
        co_return;
    if (!ok) {
        // Released before the message; nothing of the controller is used after it, so no further
        // check of self is needed.
        m_procesando = false;
        update();
        co_await Dialogos::okMessage(QString(), QStringLiteral("Error leyendo carta y mesas"));
        co_return;
    }
    // Busy while the tables page is open: this page takes no taps meanwhile.
    co_await Navegacion::push(QLatin1String(Rutas::kMesas));
    if (!self || m_cerrado)
        co_return;
    m_procesando = false;
    update();
}

QCoro::Task<> AreasVentaController::leerConfiguraciones()
{
    if (m_procesando)
        co_return;
    QPointer<AreasVentaController> self(this);
    m_procesando = true;
    update();
    co_await GBL::oCn->reloadConfig();
    if (!self || m_cerrado)
        co_return;
    const bool ok = co_await initDatos();
    if (!self || m_cerrado)
        co_return;
    // Cleared on both outcomes, before the page closes or the closing message is shown.
    m_procesando = false;
    if (!ok) {
        cerrarPagina();
        co_return;
    }
    co_await Dialogos::okMessage(QString(), QStringLiteral("Proceso concluido"));
    if (!self || m_cerrado)
        co_return;
    // Redraws the page as free once the message has been dismissed, since clearing the flag alone
    // draws nothing.
    update();
}
