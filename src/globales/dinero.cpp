#include "dinero.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Dinero {

qint64 centimos(double importe)
{
    if (!std::isfinite(importe))
        return 0;
    // The two-decimal text is what a person reads: 1.005 stored as 1.00499… is 1.00.
    QString texto = QString::number(importe, 'f', 2);
    texto.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 c = texto.toLongLong(&ok);
    return ok ? c : 0;
}

double importe(qint64 centimos)
{
    return double(centimos) / 100.0;
}

double redondear(double valor)
{
    return importe(centimos(valor));
}

qint64 milesimas(double cantidad)
{
    // A quantity has three decimals at most: the nearest integer of its thousandths is exact.
    return std::isfinite(cantidad) ? std::llround(cantidad * 1000.0) : 0;
}

qint64 exacto(double cantidad, double precio)
{
    return milesimas(cantidad) * centimos(precio);
}

qint64 centimosDeExacto(qint64 exacto)
{
    return exacto >= 0 ? (exacto + 500) / 1000 : -((-exacto + 500) / 1000);
}

qint64 exactoDeImporte(double importe)
{
    return std::isfinite(importe) ? std::llround(importe * 100000.0) : 0;
}

qint64 aFacturar(const Facturado &antes, qint64 parte)
{
    return std::max<qint64>(0, centimosDeExacto(antes.exacto + parte) - antes.centimos);
}

} // namespace Dinero
