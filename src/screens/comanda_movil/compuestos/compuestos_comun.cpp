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

QCoro::Task<> ControladorCompuesto::entregar(QList<DRowArtCompuestoTablaJson> filas, bool tabla, qint64 idArticulo)
{
    if (m_desdeMenu) {
        cerrarPagina(QVariant::fromValue(filas));
        co_return;
    }
    QPointer<ControladorCompuesto> self(this);
    const QString texto = CompuestosComun::documento(filas);
    m_guardando = true;
    update();
    bool guardado = false;
    if (tabla)
        guardado = co_await GBL::oCn->saveCompuestosTabla(idArticulo, texto);
    else
        guardado = co_await GBL::oCn->saveCompuestosBotones(idArticulo, texto);
    if (!self || m_cerrado)
        co_return;
    m_guardando = false;
    update();
    if (guardado)
        cerrarPagina(true);
}
