/*
 * Links a page's body to its controller. A subclass sets the controller in its constructor;
 * adjuntar then passes the arguments, runs onInit and makes sure there is a body, and the first
 * show calls onReady once. After that the controller's signals replace the whole body or run the
 * callback registered under one id.
 */
#include "pagina.h"

#include "barra_app.h"
#include "controlador.h"

#include <QVBoxLayout>

Pagina::Pagina(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_barra = new BarraApp(this);
    m_layout->addWidget(m_barra);
    connect(m_barra, &BarraApp::atrasPulsado, this, &Pagina::atrasPedido);
}

Pagina::~Pagina() = default;

void Pagina::setControlador(Controlador *controlador)
{
    m_controlador = controlador;
    m_controlador->setParent(this);
    connect(m_controlador, &Controlador::reconstruccionPedida, this, &Pagina::reconstruir);
    connect(m_controlador, &Controlador::reconstruccionElementoPedida, this, &Pagina::reconstruirElemento);
    connect(m_controlador, &Controlador::cierrePedido, this, &Pagina::cierrePedido);
}

void Pagina::adjuntar(const QVariantList &argumentos, bool raiz)
{
    m_barra->setAtrasVisible(!raiz);
    if (m_controlador) {
        m_controlador->setArgumentos(argumentos);
        m_controlador->onInit();
    }
    // onInit may already have asked for a rebuild through the signal, and then the body is not
    // built twice.
    if (!m_cuerpo)
        reconstruir();
}

void Pagina::reconstruir()
{
    // Cleared before building, because the callbacks belong to the old body and construirCuerpo
    // may register new ones.
    m_elementos.clear();
    if (m_cuerpo) {
        m_cuerpo->hide();
        // Deferred, since the rebuild may start from a signal of a widget inside this body.
        m_cuerpo->deleteLater();
    }
    m_cuerpo = construirCuerpo();
    if (m_cuerpo) {
        m_cuerpo->setParent(this);
        m_layout->addWidget(m_cuerpo, 1);
        m_cuerpo->show();
    }
}

void Pagina::reconstruirElemento(const QString &id)
{
    const auto it = m_elementos.constFind(id);
    if (it != m_elementos.constEnd())
        (*it)();
}

void Pagina::registrarElemento(const QString &id, std::function<void()> reconstruir)
{
    m_elementos.insert(id, std::move(reconstruir));
}

void Pagina::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_mostrada) {
        m_mostrada = true;
        if (m_controlador)
            m_controlador->onReady();
    }
}
