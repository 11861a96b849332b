#include "mesas_controller.h"

#include "app_controler.h"
#include "controlador_paginas.h"
#include "controlador_texto.h"
#include "dialogos.h"
#include "navegacion.h"
#include "relectura.h"

#include <QPointer>

#include <algorithm>
#include <utility>

MesasController::MesasController(QObject *parent)
    : Controlador(parent), m_tabController(new ControladorPaginas(this)), m_textFieldController(new ControladorTexto(this))
    , m_relectura(new Relectura([this] { return releerMesas(); }, this))
{
}

QCoro::Task<bool> MesasController::alDia()
{
    if (!m_relectura->pendiente())
        co_return true;
    QPointer<MesasController> self(this);
    // Busy while it reads: a second tap meanwhile opens nothing.
    m_procesando = true;
    update();
    const bool leidas = co_await m_relectura->alDia();
    if (!self || m_cerrado)
        co_return false;
    m_procesando = false;
    update();
    co_return leidas;
}

QCoro::Task<bool> MesasController::releerMesas()
{
    QPointer<MesasController> self(this);
    co_await refreshMesas();
    co_return self && !m_cerrado && !GBL::lstMesas.isEmpty();
}

void MesasController::onInit()
{
    refreshMesas();
}

void MesasController::onClose()
{
    m_cerrado = true;
    m_relectura->dejar();
    GBL::lstCarta.clear();
    GBL::lstMesas.clear();
    GBL::lstDocActual.clear();
    GBL::lstDocs.clear();
}

QCoro::Task<bool> MesasController::onVolver()
{
    // Not while a table opens either: its document would stay held on the service.
    co_return !m_cargando && !m_procesando;
}

QCoro::Task<> MesasController::refreshMesas()
{
    QPointer<MesasController> self(this);
    m_cargando = true;
    m_procesando = true;
    update();
    co_await GBL::oCn->getMesasAndDocs();
    if (!self || m_cerrado)
        co_return;
    m_cargando = false;
    m_procesando = false;
    // A failed read leaves no tables either: back to the areas.
    if (GBL::lstMesas.isEmpty()) {
        cerrarPagina();
        co_return;
    }
    update();
    if (const char *ruta = std::exchange(m_pendiente, nullptr))
        co_await abrirEncima(ruta);
}

QCoro::Task<> MesasController::pageCarta(DRowMesa rowMesa)
{
    qint64 comensales = 0;
    if (m_procesando)
        co_return;
    QPointer<MesasController> self(this);
    if (!co_await alDia() || !self || m_cerrado)
        co_return;
    // The table as just read: it may be open on this device already, or taken meanwhile.
    const auto leida = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                    [&rowMesa](const DRowMesa &m) { return m.idMesa == rowMesa.idMesa; });
    if (leida == GBL::lstMesas.cend())
        co_return;
    rowMesa = *leida;
    if (rowMesa.idDocHotel == 0 && GBL::rowAV.gestionComensales == 1) {
        // What was typed into a dialog cancelled earlier is not this table's.
        m_textFieldController->text.clear();
        const bool aceptado = co_await Dialogos::dialogUsrOrComensales(m_textFieldController);
        if (!self || m_cerrado || !aceptado)
            co_return;
        if (!m_textFieldController->text.isEmpty())
            comensales = m_textFieldController->text.toLongLong();
        m_textFieldController->text.clear();
    }
    m_procesando = true;
    update();
    GBL::lstDocActualCopia.clear();
    const bool ocupada = rowMesa.estadoMesa > 0;
    const bool ok = co_await GBL::oCn->openMesaAndDoc(rowMesa.idMesa, comensales);
    if (!self || m_cerrado)
        co_return;
    if (ok) {
        rowMesa.comensales = comensales;
        GBL::rowMesaActual = rowMesa;
        if (ocupada)
            GBL::lstDocActualCopia = GBL::lstDocActual;
        alVolverDeCarta();
    } else if (GBL::oCn->incierto) {
        m_relectura->pedir();
    }
    m_procesando = false;
    update();
}

QCoro::Task<> MesasController::alVolverDeCarta()
{
    QPointer<MesasController> self(this);
    const QVariant resultado = co_await Navegacion::push(QLatin1String(Rutas::kCarta));
    if (!self || m_cerrado)
        co_return;
    // Busy as well as loading: no second reload while the document is being released.
    m_cargando = true;
    m_procesando = true;
    update();
    GBL::lstDocActualCopia.clear();
    GBL::lstDocActual.clear();
    GBL::lstCompuestos.clear();
    if (resultado.toString() != QLatin1String(kBorrarMesa)) {
        co_await GBL::oCn->closeDoc();
        if (!self || m_cerrado)
            co_return;
    }
    co_await refreshMesas();
}

void MesasController::cambiarTab()
{
    m_tabController->irA(m_tabController->pagina() == 0 ? 1 : 0);
}

QCoro::Task<> MesasController::abrirEncima(const char *ruta)
{
    // Chosen while the tables reload: it opens once they are in.
    if (m_cargando) {
        m_pendiente = ruta;
        co_return;
    }
    QPointer<MesasController> self(this);
    if (m_procesando) {
        co_await Dialogos::okMessage(QStringLiteral("Información"), QStringLiteral("Espere a que termine de abrirse la mesa"));
        co_return;
    }
    // Read before another page covers this one, whose reading would go on underneath.
    if (!co_await alDia() || !self || m_cerrado)
        co_return;
    co_await Navegacion::push(QLatin1String(ruta));
    if (!self || m_cerrado)
        co_return;
    co_await refreshMesas();
}

QCoro::Task<> MesasController::verCocina()
{
    co_await abrirEncima(Rutas::kCocinaCamarero);
}

QCoro::Task<> MesasController::recuperarDocumento()
{
    co_await abrirEncima(Rutas::kRecuperarDoc);
}
