#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"

// The documents the service offers to bring back to their tables.
class RecuperarDocController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecuperarDocController)

public:
    explicit RecuperarDocController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QCoro::Task<> initDatos();
    // Asks, then recovers; the page closes when the service has done it.
    QCoro::Task<> recuperarDoc(DRowDocRecuperado doc);

    bool cargando() const { return m_cargando; }
    const QList<DRowDocRecuperado> &lstDocsRecuperar() const { return m_lstDocsRecuperar; }

private:
    bool m_cargando = true;
    bool m_cerrado = false;
    // One recovery at a time: a second tap while one is asked or sent is ignored.
    bool m_recuperando = false;
    QList<DRowDocRecuperado> m_lstDocsRecuperar;
};
