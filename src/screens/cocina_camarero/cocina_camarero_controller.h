#pragma once

#include "controlador.h"
#include "data_clases_zelmora.h"

#include <QList>
#include <QMap>

class ControladorPaginas;

// The waiter's pick-up view: the dishes the kitchen has prepared, longest waiting
// first, then the orders printer by printer. Read-only, refreshed by hand.
class CocinaCamareroController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CocinaCamareroController)

public:
    explicit CocinaCamareroController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QCoro::Task<bool> initDatos();
    QCoro::Task<> refreshDatosManual();
    QCoro::Task<> changePendiente();
    // Page 0: one order built in code holding every prepared line, oldest first.
    static QList<DRowComanda> getListPlatosPorFecha(QList<DRowComanda> &comandas);

    bool cargando() const { return m_cargando; }
    bool soloPendiente() const { return m_soloPendiente; }
    const QList<qint64> &impresoras() const { return m_impresoras; }
    const QMap<int, QList<DRowComanda>> &zonas() const { return m_zonas; }
    ControladorPaginas *pageController() const { return m_pageController; }

private:
    bool m_cargando = true;
    // Closed but not yet deleted: answers still arriving must change nothing.
    bool m_cerrado = false;
    bool m_soloPendiente = false;
    QList<qint64> m_impresoras;
    QMap<int, QList<DRowComanda>> m_zonas;
    ControladorPaginas *m_pageController = nullptr;
};
