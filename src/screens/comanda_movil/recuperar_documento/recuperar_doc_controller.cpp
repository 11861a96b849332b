#include "recuperar_doc_controller.h"

#include "app_controler.h"
#include "dialogos.h"

#include <QPointer>

RecuperarDocController::RecuperarDocController(QObject *parent) : Controlador(parent)
{
}

void RecuperarDocController::onInit()
{
    initDatos();
    update();
}

void RecuperarDocController::onClose()
{
    m_cerrado = true;
}

QCoro::Task<> RecuperarDocController::initDatos()
{
    QPointer<RecuperarDocController> self(this);
    m_cargando = true;
    QList<DRowDocRecuperado> docs = co_await GBL::oCn->getDocsRecuperar();
    if (!self || m_cerrado)
        co_return;
    m_lstDocsRecuperar = std::move(docs);
    m_cargando = false;
    update();
}

QCoro::Task<> RecuperarDocController::recuperarDoc(DRowDocRecuperado doc)
{
    if (m_recuperando)
        co_return;
    QPointer<RecuperarDocController> self(this);
    m_recuperando = true;
    // Built before the awaits: g++ 12 destroys a braced temporary inside an awaited call twice.
    const QString pregunta = QStringLiteral("¿Desea recuperar la mesa: ") + doc.mesa;
    const bool si = co_await Dialogos::ynMessage(QStringLiteral("Recuperar dcumentos"), pregunta);
    if (!self || m_cerrado)
        co_return;
    if (!si) {
        m_recuperando = false;
        co_return;
    }
    const QString peticion = DocRecJson{doc}.texto();
    const bool recuperado = co_await GBL::oCn->recuperarDoc(peticion);
    if (!self || m_cerrado)
        co_return;
    m_recuperando = false;
    if (recuperado)
        cerrarPagina();
    else
        update();
}
