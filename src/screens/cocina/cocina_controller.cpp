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

// Silent unless asked for: QT_LOGGING_RULES="comandas.cocina.debug=true".
Q_LOGGING_CATEGORY(lcCocina, "comandas.cocina", QtInfoMsg)

CocinaController::CocinaController(QObject *parent)
    : Controlador(parent), m_pageController(new ControladorPaginas(this))
{
    m_plazoDeshacer.setSingleShot(true);
    m_plazoDeshacer.setInterval(kSegundosDeshacer * 1000);
    connect(&m_plazoDeshacer, &QTimer::timeout, this, &CocinaController::retirarDeshacer);
}

CocinaController::~CocinaController() = default;

void CocinaController::onInit()
{
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(true);
    m_columnas = std::max(1, GBL::leerPref(Claves::kColumnas, QStringLiteral("1")).toInt());
    // Until the page knows its own window, the screen is the best guess.
    m_vertical = Plataforma::vertical();
    // The configuration screen only stores whole numbers above 0; a hand-edited file may not.
    m_tiempo = std::max(1, GBL::leerPref(Claves::kTiempo, QStringLiteral("60")).toInt());
    m_sonar = true;
    refreshDatosManual();
}

void CocinaController::onClose()
{
    m_cerrado = true;
    m_timer.reset();
    m_plazoDeshacer.stop();
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(false);
}

QCoro::Task<bool> CocinaController::initDatos()
{
    QPointer<CocinaController> self(this);
    // The zones stay as shown until the answer replaces them: a zone page first seen
    // meanwhile shows them, and the answer is compared with them.
    m_cargando = true;
    const bool ok = co_await GBL::oCn->getComanda(m_soloPendiente, m_sonar, 2);
    if (!self || m_cerrado)
        co_return false;
    if (!ok) {
        cerrarPagina();
        co_return false;
    }
    repartirComandas();
    if (std::exchange(m_deshacerPedido, false))
        deshacer();
    co_return true;
}

void CocinaController::repartirComandas()
{
    if (!GBL::lstZelmora.isEmpty()) {
        m_sonarAhora = GBL::lstZelmora.first().cambio;
        CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
    }
    // What most polls bring: the zones already made show it all.
    if (m_dibujo == dibujoActual() && CocinaReglas::mismasComandas(m_comandas, GBL::lstZelmora)) {
        if (!GBL::lstZelmora.isEmpty())
            sonido();
        m_cargando = false;
        return;
    }
    m_comandas = GBL::lstZelmora;
    const QMap<int, QList<DRowComanda>> mostradas = m_zonas;
    const qint64 impresoraMostrada = m_impresoras.value(m_pageController->pagina(), -1);
    m_zonas.clear();
    if (!GBL::lstZelmora.isEmpty()) {
        m_impresoras = CocinaReglas::impresoras(GBL::lstZelmora);
        m_numZonas = int(m_impresoras.size());
        m_zonas = CocinaReglas::zonas(GBL::lstZelmora, m_impresoras);
        sonido();
    }
    // The cook stays on the printer they were looking at, wherever its zone now is.
    if (const qsizetype z = m_impresoras.indexOf(impresoraMostrada); z >= 0)
        m_pageController->setPaginaMostrada(int(z));
    m_cargando = false;
    redibujar(mostradas);
    emit comandasCambiadas();
}

CocinaController::Dibujo CocinaController::dibujoActual() const
{
    return {true, m_zonas.isEmpty(), m_impresoras, columnas(), m_vertical};
}

void CocinaController::redibujar(const QMap<int, QList<DRowComanda>> &mostradas)
{
    const Dibujo dibujo = dibujoActual();
    if (!(dibujo == m_dibujo)) {
        m_dibujo = dibujo;
        qCDebug(lcCocina) << (m_zonas.isEmpty() ? "VACIO" : "Toda la comanda");
        update();
        return;
    }
    const QList<int> cambiadas = CocinaReglas::zonasCambiadas(mostradas, m_zonas);
    if (cambiadas.isEmpty())
        return;
    qCDebug(lcCocina) << "Zonas" << cambiadas;
    QStringList ids;
    for (int z : cambiadas)
        ids.append(CocinaReglas::idZona(z));
    update(ids);
}

void CocinaController::setVentanaVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // A fetch under way redraws when it ends; before the first one there is nothing to lay out.
    if (!m_cargando && !m_cerrado)
        redibujar(m_zonas);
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
    emit soloPendienteCambiado(m_soloPendiente);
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
    if (m_cargando)
        co_return;
    const auto nuevas = CocinaReglas::marca(comanda, linea, columna, lLongPress);
    if (!nuevas)
        co_return;
    const QString url = CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, comanda, linea, *nuevas);
    const bool ok = co_await ConexionWCF::updateComanda(url);
    if (!self || m_cerrado || !ok)
        co_return;
    const QString que = linea.nombre + (comanda.mesa.isEmpty() ? QString() : QLatin1String(", mesa ") + comanda.mesa);
    ofrecerDeshacer({comanda.idDoc, linea.idUdsDestino, {linea.udsEnPreparacion, linea.udsPreparadas}, *nuevas, que});
    co_await refreshDatosManual();
}

QCoro::Task<> CocinaController::marcarPorTecla(DRowComanda comanda, DRowComandaList linea, bool adelante)
{
    const auto gesto = CocinaReglas::gestoDeTecla(comanda, linea, adelante);
    if (gesto)
        co_await updateComanda(std::move(comanda), std::move(linea), gesto->columna, gesto->larga);
}

void CocinaController::ofrecerDeshacer(const Marca &marca)
{
    m_deshacer = marca;
    m_plazoDeshacer.start();
    emit deshacerCambiado(true, marca.que);
}

void CocinaController::retirarDeshacer()
{
    m_plazoDeshacer.stop();
    m_deshacerPedido = false;
    if (!std::exchange(m_deshacer, std::nullopt))
        return;
    emit deshacerCambiado(false, {});
}

void CocinaController::deshacer()
{
    if (!m_deshacer || m_cerrado)
        return;
    // The fetch under way may still bring the line as it was before the mark.
    if (m_cargando) {
        m_deshacerPedido = true;
        return;
    }
    const Marca marca = *m_deshacer;
    retirarDeshacer();
    enviarDeshacer(marca);
}

QCoro::Task<> CocinaController::enviarDeshacer(Marca marca)
{
    QPointer<CocinaController> self(this);
    const DRowComanda *comanda = nullptr;
    const DRowComandaList *linea = nullptr;
    for (const DRowComanda &c : std::as_const(m_comandas)) {
        for (const DRowComandaList &l : c.lstPlatos) {
            if (c.idDoc == marca.idDoc && l.idUdsDestino == marca.linea) {
                comanda = &c;
                linea = &l;
            }
        }
    }
    // Gone from the screen (all prepared, with only pending shown): the counts it was left at.
    const CocinaReglas::Cantidades ahora = linea ? CocinaReglas::Cantidades{linea->udsEnPreparacion, linea->udsPreparadas}
                                                 : marca.despues;
    const auto nuevas = CocinaReglas::deshacer(marca.antes, marca.despues, ahora, linea ? linea->udsTotal : -1);
    if (!nuevas)
        co_return;
    DRowComanda c = comanda ? *comanda : DRowComanda{};
    c.idDoc = marca.idDoc;
    DRowComandaList l = linea ? *linea : DRowComandaList{};
    l.idUdsDestino = marca.linea;
    const QString url = CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, c, l, *nuevas);
    const bool ok = co_await ConexionWCF::updateComanda(url);
    if (!self || m_cerrado)
        co_return;
    if (!ok) {
        // Offered again: the cook decides whether to try once more.
        ofrecerDeshacer(marca);
        co_return;
    }
    co_await refreshDatosManual();
}
