#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"

class Relectura;

// The documents the service offers to bring back to their tables.
class RecuperarDocController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecuperarDocController)

public:
    explicit RecuperarDocController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;
    // Refused while a recovery is asked or sent: its answer would find the page gone.
    QCoro::Task<bool> onVolver() override;

    QCoro::Task<> initDatos();
    // Asks, then recovers; the page closes when the service has done it.
    QCoro::Task<> recuperarDoc(DRowDocRecuperado doc);

    bool cargando() const { return m_cargando; }
    bool recuperando() const { return m_recuperando; }
    const QList<DRowDocRecuperado> &lstDocsRecuperar() const { return m_lstDocsRecuperar; }

private:
    // After a recovery whose answer was lost: the list again, and the page closes if the
    // document is no longer offered (it was recovered). True when read.
    QCoro::Task<bool> releer();

    bool m_cargando = true;
    bool m_cerrado = false;
    // One recovery at a time: a second tap while one is asked or sent is ignored.
    bool m_recuperando = false;
    qint64 m_enDuda = 0;
    QList<DRowDocRecuperado> m_lstDocsRecuperar;
    Relectura *m_relectura = nullptr;
};
