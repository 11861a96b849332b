#include "compuestos_comun.h"

#include "app_controler.h"
#include "dialogos.h"
#include "temas.h"
#include "utils.h"

#include <nlohmann/json.hpp>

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
