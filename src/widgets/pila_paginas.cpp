#include "pila_paginas.h"

#include "controlador.h"
#include "hoja_inferior.h"
#include "pagina.h"
#include "transicion_zoom.h"

#include <QDebug>
#include <QPointer>

PilaPaginas::PilaPaginas(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("pilaPaginas"));
}

PilaPaginas::~PilaPaginas()
{
    // Controllers get their close hook even when the window goes away.
    while (!m_entradas.isEmpty())
        retirar(m_entradas.size() - 1).cumplir(QVariant());
}

void PilaPaginas::registrarRuta(const QString &ruta, Fabrica fabrica)
{
    m_rutas.insert(ruta, std::move(fabrica));
}

void PilaPaginas::setRaiz(Pagina *pagina)
{
    apilar(pagina, {}, EsperaResultado());
}

Pagina *PilaPaginas::crear(const QString &ruta, const QVariantList &argumentos)
{
    const auto it = m_rutas.constFind(ruta);
    if (it == m_rutas.constEnd()) {
        qWarning().noquote() << "Ruta desconocida:" << ruta;
        return nullptr;
    }
    return (*it)(argumentos);
}

QCoro::Task<QVariant> PilaPaginas::push(QString ruta, QVariantList argumentos)
{
    Pagina *pagina = crear(ruta, argumentos);
    if (!pagina)
        co_return QVariant();
    EsperaResultado resultado;
    apilar(pagina, argumentos, resultado);
    co_return co_await resultado;
}

QCoro::Task<QVariant> PilaPaginas::reemplazar(QString ruta, QVariantList argumentos)
{
    Pagina *pagina = crear(ruta, argumentos);
    if (!pagina)
        co_return QVariant();
    // Whoever awaited the replaced page is released without a result.
    if (m_entradas.size() > 1)
        retirar(m_entradas.size() - 1).cumplir(QVariant());
    EsperaResultado resultado;
    apilar(pagina, argumentos, resultado);
    co_return co_await resultado;
}

void PilaPaginas::apilar(Pagina *pagina, const QVariantList &argumentos, const EsperaResultado &resultado)
{
    const bool raiz = m_entradas.isEmpty();
    m_entradas.append({pagina, resultado});
    addWidget(pagina);
    connect(pagina, &Pagina::cierrePedido, this,
            [this, destino = QPointer<Pagina>(pagina)](const QVariant &valor) { cerrar(destino, valor); });
    connect(pagina, &Pagina::atrasPedido, this, [this] { volver(); });
    QPointer<Pagina> viva(pagina);
    pagina->adjuntar(argumentos, raiz);
    // Starting may already have pushed another page or closed this one.
    if (!viva || paginaActual() != pagina)
        return;
    setCurrentWidget(pagina);
    if (!raiz && s_transiciones)
        TransicionZoom::animar(this, pagina);
}

void PilaPaginas::cerrar(Pagina *pagina, const QVariant &resultado)
{
    for (qsizetype i = m_entradas.size() - 1; i > 0; --i) {
        if (m_entradas.at(i).pagina == pagina) {
            retirar(i).cumplir(resultado);
            return;
        }
    }
}

EsperaResultado PilaPaginas::retirar(qsizetype indice)
{
    const Entrada entrada = m_entradas.takeAt(indice);
    if (!entrada.pagina)
        return entrada.resultado;
    if (entrada.pagina->controlador())
        entrada.pagina->controlador()->onClose();
    removeWidget(entrada.pagina);
    entrada.pagina->hide();
    entrada.pagina->deleteLater();
    if (!m_entradas.isEmpty() && m_entradas.constLast().pagina)
        setCurrentWidget(m_entradas.constLast().pagina);
    return entrada.resultado;
}

QCoro::Task<> PilaPaginas::volver()
{
    if (m_entradas.size() < 2 || m_volviendo)
        co_return;
    QPointer<Pagina> pagina = m_entradas.constLast().pagina;
    if (!pagina)
        co_return;
    // An open sheet goes first, as a dialog would: what was typed in it is the waiter's to drop.
    // One closed a moment ago may linger hidden until it is deleted.
    for (HojaInferior *hoja : pagina->findChildren<HojaInferior *>()) {
        if (hoja->isVisible()) {
            hoja->cerrarSiLibre();
            co_return;
        }
    }
    QPointer<PilaPaginas> self(this);
    m_volviendo = true;
    bool permitido = true;
    if (pagina->controlador())
        permitido = co_await pagina->controlador()->onVolver();
    if (!self)
        co_return;
    m_volviendo = false;
    if (permitido && pagina && paginaActual() == pagina)
        cerrar(pagina, QVariant());
}

Pagina *PilaPaginas::paginaActual() const
{
    return m_entradas.isEmpty() ? nullptr : m_entradas.constLast().pagina.data();
}
