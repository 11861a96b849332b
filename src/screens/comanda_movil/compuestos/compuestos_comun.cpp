/*
 * Holds what both editors need to save: how a component is identified in a row, the JSON text, the
 * checks before saving, and the busy state. A save starts with empezarGuardado(), is ended by the
 * Guardado guard, and delivers its rows through entregar(). The same busy flag blocks going back
 * while it is set.
 */
#include "compuestos_comun.h"

#include "app_controler.h"
#include "conexion.h"
#include "dialogos.h"
#include "temas.h"
#include "utils.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace CompuestosComun {

QString clase(const DRowComponente &c)
{
    // The article id wins when both ids are set; origen() uses the same order, so class and id
    // agree.
    if (c.idArticulo > 0)
        return QStringLiteral("articulo");
    return c.idSeccion > 0 ? QStringLiteral("seccion") : QString();
}

qint64 origen(const DRowComponente &c)
{
    return c.idArticulo > 0 ? c.idArticulo : c.idSeccion;
}

QString documento(const QList<DRowArtCompuestoTablaJson> &filas)
{
    // ordered_json keeps keys in the order they were inserted, where plain json would sort them.
    // No rows give "[]".
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const DRowArtCompuestoTablaJson &f : filas)
        lista.push_back(f.toJson());
    return QString::fromStdString(lista.dump());
}

QCoro::Task<bool> puedeGuardar()
{
    // Awaited into a local: an await inside the condition leaked its frame here (g++ 12).
    const bool red = co_await Utils::checkConnectivity();
    if (!red) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), ConexionWCF::kSinRed, Temas::kRojo, Qt::white);
        co_return false;
    }
    if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
        co_await Dialogos::okMessage(QStringLiteral("Error"),
                                     QStringLiteral("El usario actual no puede modificar un documento impreso"),
                                     Temas::kAzulGris, Qt::white);
        co_return false;
    }
    co_return true;
}

} // namespace CompuestosComun

QCoro::Task<bool> ControladorCompuesto::onVolver()
{
    co_return !m_guardando;
}

ControladorCompuesto::Guardado::Guardado(ControladorCompuesto *c) : m_controlador(c)
{
}

ControladorCompuesto::Guardado::~Guardado()
{
    // The QPointer is null if the controller was destroyed during an await, and then there is
    // nothing to reset.
    if (m_controlador)
        m_controlador->terminarGuardado();
}

bool ControladorCompuesto::empezarGuardado()
{
    // A caller that gets false must not create a Guardado, or its destructor would end the save
    // already running.
    if (m_guardando)
        return false;
    m_guardando = true;
    update();
    return true;
}

void ControladorCompuesto::terminarGuardado()
{
    m_guardando = false;
    // The flag is cleared in any case, but a closed page is not refreshed.
    if (!m_cerrado)
        update();
}

QCoro::Task<> ControladorCompuesto::entregar(QList<DRowArtCompuestoTablaJson> filas, bool tabla, qint64 idArticulo)
{
    // From a set menu nothing is posted here; the rows travel as the page's result.
    if (m_desdeMenu) {
        cerrarPagina(QVariant::fromValue(filas));
        co_return;
    }
    QPointer<ControladorCompuesto> self(this);
    const QString texto = CompuestosComun::documento(filas);
    bool guardado = false;
    if (tabla)
        guardado = co_await GBL::oCn->saveCompuestosTabla(idArticulo, texto);
    else
        guardado = co_await GBL::oCn->saveCompuestosBotones(idArticulo, texto);
    // The page may have been closed or destroyed while the service answered, so this comes before
    // any use of members.
    if (!self || m_cerrado)
        co_return;
    // Maybe saved: left all the same, and the order page reads the document before its next
    // tap; kept here, a changed choice saved again would be a second one.
    if (guardado || GBL::oCn->incierto)
        cerrarPagina(true);
}
