#pragma once

#include "data_clases_compuestos.h"

#include <QString>
#include <QCoro/QCoroTask>

// What the two compound editors share.
namespace CompuestosComun {

// "articulo", "seccion" or "" for a component, and the id that goes with it.
QString clase(const DRowComponente &c);
qint64 origen(const DRowComponente &c);
// The choice document as posted.
QString documento(const QList<DRowArtCompuestoTablaJson> &filas);
// Network and the right to change a printed document; the waiter is told when not.
QCoro::Task<bool> puedeGuardar();

} // namespace CompuestosComun
