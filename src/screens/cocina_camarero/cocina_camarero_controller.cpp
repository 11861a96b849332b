/*
 * Loads the kitchen's orders and sorts them into the pages of the pick-up view. Opening,
 * refreshing and switching the filter all end in initDatos(), which waits for the service and then
 * fills m_zonas from the shared GBL::lstZelmora: the prepared lines under key 0, the printers'
 * orders beside them. The page reads that map once m_cargando is false.
 */
#include "cocina_camarero_controller.h"

#include "app_controler.h"
#include "cocina_reglas.h"
#include "conexion.h"
#include "controlador_paginas.h"
#include "plataforma.h"

#include <QPointer>

#include <algorithm>

CocinaCamareroController::CocinaCamareroController(QObject *parent)
    : Controlador(parent), m_pageController(new ControladorPaginas(this))
{
}

void CocinaCamareroController::onInit()
{
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(true);
    refreshDatosManual();
}

void CocinaCamareroController::onClose()
{
    m_cerrado = true;
    if (Plataforma::actual())
        Plataforma::actual()->mantenerPantallaEncendida(false);
}

QCoro::Task<bool> CocinaCamareroController::initDatos()
{
    QPointer<CocinaCamareroController> self(this);
    m_cargando = true;
    m_zonas.clear();
    const bool ok = co_await GBL::oCn->getComanda(m_soloPendiente, false, 3);
    // self goes first: m_cerrado cannot be read once the controller is deleted.
    if (!self || m_cerrado)
        co_return false;
    if (!ok) {
        cerrarPagina();
        co_return false;
    }
    if (!GBL::lstZelmora.isEmpty()) {
        m_impresoras = CocinaReglas::impresoras(GBL::lstZelmora, true);
        m_zonas.insert(0, getListPlatosPorFecha(GBL::lstZelmora));
        const auto porImpresora = CocinaReglas::zonas(GBL::lstZelmora, m_impresoras, 1);
        for (auto it = porImpresora.cbegin(); it != porImpresora.cend(); ++it)
            m_zonas.insert(it.key(), it.value());
    }
    m_cargando = false;
    update();
    co_return true;
}

QCoro::Task<> CocinaCamareroController::refreshDatosManual()
{
    // initDatos redraws the page when it has the answer; once is enough.
    co_await initDatos();
}

QCoro::Task<> CocinaCamareroController::changePendiente()
{
    m_soloPendiente = !m_soloPendiente;
    co_await refreshDatosManual();
}

QList<DRowComanda> CocinaCamareroController::getListPlatosPorFecha(QList<DRowComanda> &comandas)
{
    QList<DRowComandaList> listos;
    for (DRowComanda &c : comandas) {
        if (c.impresora == CocinaReglas::kPorPlatos)
            continue;
        for (DRowComandaList &l : c.lstPlatos) {
            if (l.segundosModificacionCamarero > 0 && l.udsPreparadas > 0) {
                // The merged order spans many tables, so each line must carry its own. This writes
                // into the caller's list, hence the non-const reference.
                l.mesa = c.mesa;
                listos.append(l);
            }
        }
    }
    // Waits of 300, 600 and 300 seconds become 600, 300, 300, the equal ones staying in the order
    // they came.
    std::stable_sort(listos.begin(), listos.end(), [](const DRowComandaList &a, const DRowComandaList &b) {
        return a.segundosModificacionCamarero > b.segundosModificacionCamarero;
    });
    // One order is returned even when no line is ready; the page takes its empty lstPlatos as the
    // sign to show the notice.
    DRowComanda platos;
    platos.lstPlatos = listos;
    return {platos};
}
