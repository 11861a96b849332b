/*
 * Adds up, across the orders given, the units of each dish still pending or in preparation, and
 * words one total for display. calcular skips lines that cannot be marked or have nothing left,
 * merges the rest by dish, remembers the longest-waiting line of each and sorts by that wait,
 * longest first.
 */
#include "totales_cocina.h"

#include <QHash>

#include <algorithm>

namespace TotalesCocina {

QList<TotalPlato> calcular(const QList<DRowComanda> &comandas)
{
    QList<TotalPlato> totales;
    QHash<QPair<qint64, QString>, qsizetype> porPlato;
    for (const DRowComanda &c : comandas) {
        for (const DRowComandaList &l : c.lstPlatos) {
            if (!CocinaReglas::marcable(l))
                continue;
            const qint64 pendientes = CocinaReglas::aparienciaUds(l, CocinaReglas::pendiente).numero;
            const qint64 enPreparacion = CocinaReglas::aparienciaUds(l, CocinaReglas::enPreparacion).numero;
            if (pendientes <= 0 && enPreparacion <= 0)
                continue;
            // Both parts count: the same article under two names gives two totals.
            const auto clave = qMakePair(l.idArticulo, l.nombre);
            auto it = porPlato.constFind(clave);
            if (it == porPlato.cend()) {
                // Stores a position and not a pointer, because appending may move the list's
                // elements.
                it = porPlato.insert(clave, totales.size());
                // The wait starts at -1, so a line that has waited 0 seconds still fills in the
                // order and line. With waits of 0, 40 and 40, the second line is kept.
                totales.append(TotalPlato{l.nombre, l.idArticulo, 0, 0, -1, {}, {}});
            }
            TotalPlato &t = totales[*it];
            // One count may be negative while the other lets the line through; it must not reduce
            // the total.
            t.pendientes += std::max<qint64>(0, pendientes);
            t.enPreparacion += std::max<qint64>(0, enPreparacion);
            // On a tie the line met first stays: the answer's order decides.
            if (l.segundosModificacionCocina > t.espera) {
                t.espera = l.segundosModificacionCocina;
                t.comanda = CocinaReglas::clave(c);
                t.linea = l.idUdsDestino;
            }
        }
    }
    // The stable sort leaves dishes with equal waits in the order they were first met.
    std::stable_sort(totales.begin(), totales.end(),
                     [](const TotalPlato &a, const TotalPlato &b) { return a.espera > b.espera; });
    return totales;
}

QString texto(const TotalPlato &total)
{
    QString t = total.nombre;
    const QString separador = QStringLiteral(" · ");
    // A count of zero is left out, so a dish only in preparation shows just that part.
    if (total.pendientes > 0)
        t += separador + QString::number(total.pendientes)
             + (total.pendientes == 1 ? QStringLiteral(" pendiente") : QStringLiteral(" pendientes"));
    if (total.enPreparacion > 0)
        t += separador + QString::number(total.enPreparacion) + QStringLiteral(" en preparación");
    return t;
}

} // namespace TotalesCocina
