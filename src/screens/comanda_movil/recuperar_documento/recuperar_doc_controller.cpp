/*
 * Lists the documents that can be recovered and recovers the chosen one after a question. If the
 * answer to a recovery is lost, its id is kept and a new reading is requested; releer then looks
 * for that id, and its absence counts as recovered and closes the page. The page may close during
 * any wait, so after each one the code checks that the controller is alive and open before
 * touching members.
 */
#include "recuperar_doc_controller.h"

#include "app_controler.h"
#include "dialogos.h"
#include "relectura.h"

#include <QPointer>

#include <algorithm>

RecuperarDocController::RecuperarDocController(QObject *parent)
    : Controlador(parent), m_relectura(new Relectura([this] { return releer(); }, this))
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
    m_relectura->dejar();
}

QCoro::Task<bool> RecuperarDocController::onVolver()
{
    // Leaving is refused from the tap until the recovery is settled or declined.
    co_return !m_recuperando;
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

QCoro::Task<bool> RecuperarDocController::releer()
{
    QPointer<RecuperarDocController> self(this);
    bool leidos = false;
    // leidos tells a failed read from an empty list; without it a failure would look like the
    // doubtful document having gone, and close the page.
    QList<DRowDocRecuperado> docs = co_await GBL::oCn->getDocsRecuperar(&leidos);
    if (!self || m_cerrado)
        co_return false;
    if (leidos) {
        m_lstDocsRecuperar = std::move(docs);
        const bool ofrecido = std::any_of(m_lstDocsRecuperar.cbegin(), m_lstDocsRecuperar.cend(),
                                          [this](const DRowDocRecuperado &d) { return d.morlantID == m_enDuda; });
        if (!ofrecido) {
            cerrarPagina();
            co_return true;
        }
    }
    update();
    co_return leidos;
}

// The document is taken by value, so the coroutine keeps its own copy when the list is replaced
// during a wait.
QCoro::Task<> RecuperarDocController::recuperarDoc(DRowDocRecuperado doc)
{
    if (m_recuperando)
        co_return;
    QPointer<RecuperarDocController> self(this);
    // Set before the first wait, so a second tap returns at the check above.
    m_recuperando = true;
    // A recovery whose answer was lost is settled first: it may have been this one.
    const bool alDia = co_await m_relectura->alDia();
    if (!self || m_cerrado)
        co_return;
    // Built before the awaits: g++ 12 destroys a braced temporary inside an awaited call twice.
    const QString pregunta = QStringLiteral("¿Desea recuperar la mesa: ") + doc.mesa;
    // When the pending reading fails the question is not asked, and the case ends like a "no".
    const bool si = alDia && co_await Dialogos::ynMessage(QStringLiteral("Recuperar dcumentos"), pregunta);
    if (!self || m_cerrado)
        co_return;
    if (!si) {
        m_recuperando = false;
        update();
        co_return;
    }
    const QString peticion = DocRecJson{doc}.texto();
    const bool recuperado = co_await GBL::oCn->recuperarDoc(peticion);
    if (!self || m_cerrado)
        co_return;
    m_recuperando = false;
    if (recuperado) {
        cerrarPagina();
        co_return;
    }
    if (GBL::oCn->incierto) {
        // Noted before the reading is requested, because releer compares the new list with it.
        m_enDuda = doc.morlantID;
        m_relectura->pedir();
    }
    update();
}
