#include "dinero.h"

#include <QString>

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

} // namespace Dinero
