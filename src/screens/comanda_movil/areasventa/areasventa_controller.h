#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"

// The first page of waiter ordering: checks the data version, signs the waiter in
// when the service asks for it, lists the sales areas and opens the one tapped.
class AreasVentaController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AreasVentaController)

public:
    explicit AreasVentaController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;
    // Refused while the areas load or an area's card and tables are read.
    QCoro::Task<bool> onVolver() override;

    QCoro::Task<bool> initDatos();
    QCoro::Task<bool> checkAndInit();
    QCoro::Task<bool> leerDatos();
    QCoro::Task<> pageMesas(DRowAreaVenta rowAV);
    // "Leer configuraciones": the service re-reads its set-up, then the start-up again.
    QCoro::Task<> leerConfiguraciones();

    bool cargando() const { return m_cargando; }
    bool procesando() const { return m_procesando; }

    // The data version this program reads.
    static constexpr auto kVersionDatos = "17";

private:
    QCoro::Task<> iniciar();

    bool m_cargando = true;
    bool m_procesando = false;
    // Closed but not yet deleted: answers still arriving must change nothing.
    bool m_cerrado = false;
};
