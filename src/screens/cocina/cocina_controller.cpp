#include "cocina_controller.h"

#include "app_controler.h"
#include "campana.h"
#include "cocina_reglas.h"
#include "conexion.h"
#include "controlador_paginas.h"
#include "plataforma.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcCocina, "comandas.cocina")

CocinaController::CocinaController(QObject *parent)
    : Controlador(parent), m_pageController(new ControladorPaginas(this))
{
}

CocinaController::~CocinaController() = default;

void CocinaController::onInit()
{
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(true);
    m_columnas = std::max(1, GBL::leerPref(Claves::kColumnas, QStringLiteral("1")).toInt());
    if (Plataforma::vertical())
        m_columnas = 1;
    // The configuration screen only stores whole numbers above 0; a hand-edited file may not.
    m_tiempo = std::max(1, GBL::leerPref(Claves::kTiempo, QStringLiteral("60")).toInt());
    m_sonar = true;
    refreshDatosManual();
}

void CocinaController::onClose()
{
    m_cerrado = true;
    m_timer.reset();
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(false);
}

QCoro::Task<bool> CocinaController::initDatos()
{
    QPointer<CocinaController> self(this);
    m_cargando = true;
    m_numComandasZona0 = m_zonas.contains(0) ? int(m_zonas.value(0).size()) : 0;
    m_zonas.clear();
    const bool ok = co_await GBL::oCn->getComanda(m_soloPendiente, m_sonar, 2);
    if (!self || m_cerrado)
        co_return false;
    if (!ok) {
        cerrarPagina();
        co_return false;
    }
    repartirComandas();
    co_return true;
}

void CocinaController::repartirComandas()
{
    if (!GBL::lstZelmora.isEmpty()) {
        m_sonarAhora = GBL::lstZelmora.first().cambio;
        CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
        m_impresoras = CocinaReglas::impresoras(GBL::lstZelmora);
        m_numZonas = int(m_impresoras.size());
        m_zonas = CocinaReglas::zonas(GBL::lstZelmora, m_impresoras);
        sonido();
    }
    m_cargando = false;
    if (m_zonas.isEmpty()) {
        qCDebug(lcCocina) << "VACIO";
        update();
    } else if (!idRefresco.isEmpty() && m_zonas.value(0).size() == m_numComandasZona0) {
        qCDebug(lcCocina) << "MESA";
        update({idRefresco});
    } else {
        qCDebug(lcCocina) << "Toda la comanda";
        update();
    }
    idRefresco.clear();
}

QCoro::Task<> CocinaController::refreshDatosManual()
{
    QPointer<CocinaController> self(this);
    const bool ok = co_await initDatos();
    if (!self || m_cerrado || !ok)
        co_return;
    if (m_timer)
        m_timer->stop();
    if (!m_parado) {
        setContador(m_tiempo);
        initTime();
    }
}

void CocinaController::initTime()
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(1000);
        // A second late or early is nothing to a cook; coarse ticks let the machine sleep.
        m_timer->setTimerType(Qt::CoarseTimer);
        connect(m_timer.get(), &QTimer::timeout, this, &CocinaController::tic);
    }
    m_timer->start();
}

void CocinaController::tic()
{
    // The tick that reaches 0 shows the full period at once: 0 is never on screen.
    if (m_contador - 1 > 0) {
        setContador(m_contador - 1);
        return;
    }
    setContador(m_tiempo);
    initDatos();
}

void CocinaController::setContador(int valor)
{
    if (m_contador == valor)
        return;
    m_contador = valor;
    emit contadorCambiado(valor);
}

void CocinaController::stopTimer()
{
    m_parado = !m_parado;
    emit paradoCambiado(m_parado);
    // Never started: the first fetch has not ended yet.
    if (!m_timer)
        return;
    m_timer->stop();
    if (!m_parado)
        initTime();
}

QCoro::Task<> CocinaController::changeColumns(int n)
{
    m_columnas = n;
    co_await refreshDatosManual();
}

QCoro::Task<> CocinaController::changePendiente()
{
    m_soloPendiente = !m_soloPendiente;
    co_await refreshDatosManual();
}

void CocinaController::changeSonar()
{
    m_sonar = !m_sonar;
    emit sonarCambiado(m_sonar);
}

QCoro::Task<> CocinaController::sonido()
{
    if (!m_sonar || !m_sonarAhora)
        co_return;
    Campana::sonar();
    m_sonarAhora = false;
}

QCoro::Task<> CocinaController::updateComanda(DRowComanda comanda, DRowComandaList linea, int columna,
                                              bool lLongPress)
{
    QPointer<CocinaController> self(this);
    // A tap ignored here must not leave its card's id behind: the fetch already running
    // would then redraw that card alone and hide everything else it brought.
    if (m_cargando) {
        idRefresco.clear();
        co_return;
    }
    const auto nuevas = CocinaReglas::marca(comanda, linea, columna, lLongPress);
    if (!nuevas) {
        idRefresco.clear();
        co_return;
    }
    const QString url = CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, comanda, linea, *nuevas);
    const bool ok = co_await ConexionWCF::updateComanda(url);
    if (!self || m_cerrado)
        co_return;
    if (!ok) {
        idRefresco.clear();
        co_return;
    }
    co_await refreshDatosManual();
}
