#pragma once

#include "data_clases_zelmora.h"

#include <QColor>
#include <QList>
#include <QMap>

#include <optional>
#include <tuple>

// The kitchen screens' rules that need no screen: zones, marks and the colours
// that carry meaning. Shared by the kitchen display and the waiter's pick-up view.
namespace CocinaReglas {

// The printer number under which the service groups orders by course.
inline constexpr qint64 kPorPlatos = 9999;

enum Columna { pendiente = 0, enPreparacion = 1, preparadas = 2 };

// A row with nothing to cook: how the service puts a waiter's comment on an order's
// card. It is read, never marked nor counted.
inline bool esNota(const DRowComandaList &linea)
{
    return linea.udsTotal <= 0 && linea.esCompuesto != 1;
}
// A line whose units the cook marks: not a note, nor a compound's head line (its parts are marked).
inline bool marcable(const DRowComandaList &linea)
{
    return linea.esCompuesto != 1 && !esNota(linea);
}
// A note's text with its line breaks, as the card lays it out.
QString textoNota(const DRowComandaList &linea);

// Takes out compound head lines whose components are not in the same order.
void quitarCompuestosSinComponentes(QList<DRowComanda> &comandas);
// Distinct printers, ascending; without the by-course group when asked.
QList<qint64> impresoras(const QList<DRowComanda> &comandas, bool sinPorPlatos = false);
// Zone primera + k holds the orders of impresoras[k], in the order of the answer.
QMap<int, QList<DRowComanda>> zonas(const QList<DRowComanda> &comandas, const QList<qint64> &impresoras,
                                    int primera = 0);

// The same order from one poll to the next: same document, printer and course, and
// for a course the same marking (a course can come as a three-step and a two-step card).
using ClaveComanda = std::tuple<qint64, qint64, qint64, bool>;
ClaveComanda clave(const DRowComanda &comanda);
// Both show the cook the same card: ages are compared by the minute, as shown.
bool mismaVista(const DRowComanda &a, const DRowComanda &b);
// The same orders in the same order, each looking the same.
bool mismasComandas(const QList<DRowComanda> &a, const QList<DRowComanda> &b);
// The zones whose cards would change: other orders, in another order, or looking different.
QList<int> zonasCambiadas(const QMap<int, QList<DRowComanda>> &antes, const QMap<int, QList<DRowComanda>> &despues);
// The id under which the page redraws one zone alone.
QString idZona(int zona);

// A line's new absolute counts after the cook's gesture on one of its cells.
struct Cantidades
{
    double enPreparacion = 0;
    double preparadas = 0;
    bool operator==(const Cantidades &) const = default;
};
// Nothing when the gesture has nothing to move.
std::optional<Cantidades> marca(const DRowComanda &comanda, const DRowComandaList &linea, int columna,
                                bool pulsacionLarga);
// The counts that take a mark (antes -> despues) back, the line now being at ahora: where it was,
// or, when others marked it since, their marks kept and this one's step taken back. Nothing when
// that step no longer fits the line's total (a total below 0: unknown).
std::optional<Cantidades> deshacer(const Cantidades &antes, const Cantidades &despues, const Cantidades &ahora,
                                   double total);
// The cell a key stands for, as a tap (or a long press) on it.
struct Gesto
{
    int columna = pendiente;
    bool larga = false;
};
// Forward: the line's least advanced unit one step on. Back: its most advanced unit one step
// back. Nothing when there is no such unit or the card has no cell for it.
std::optional<Gesto> gestoDeTecla(const DRowComanda &comanda, const DRowComandaList &linea, bool adelante);
QString urlMarca(const QString &urlWCF, const QString &puesto, const QString &idMovil, const DRowComanda &comanda,
                 const DRowComandaList &linea, const Cantidades &nuevas);

// What a unit cell shows: the number and its colours.
struct AparienciaUds
{
    qint64 numero = 0;
    QColor fondo;
    QColor digitos;
};
AparienciaUds aparienciaUds(const DRowComandaList &linea, int columna);

QColor colorZona(int zona);
// Dark red for a recovered document, whatever its zone.
QColor colorCabecera(const DRowComanda &comanda, int zona);
QColor colorEdad(qint64 minutos);
QColor colorPlato(int curso);
// The whole minutes a kitchen card shows of an age; -1 when it shows none.
qint64 minutosDeEdad(qint64 segundos);
// The kitchen's age of a line: " / 5 minutos", " / Menos de un minuto", or nothing.
QString textoEdadCocina(qint64 segundos);

inline const QColor kPorPlatosCabecera = QColor::fromRgba(0xFFFF9800);
inline const QColor kFilaPar = QColor::fromRgba(0xFFE0E0E0);
inline const QColor kMorado = QColor::fromRgba(0xFF9C27B0);
inline const QColor kVerde = QColor::fromRgba(0xFF4CAF50);
inline const QColor kRojo = QColor::fromRgba(0xFFF44336);
inline const QColor kAzul = QColor::fromRgba(0xFF2196F3);
inline const QColor kIndigo = QColor::fromRgba(0xFF3F51B5);
inline const QColor kBarra = QColor::fromRgba(0xFF90CAF9);
// The keys' selection: a strong pink no other meaning uses, clear on white and on every header.
inline const QColor kSeleccion = QColor::fromRgba(0xFFC51162);
// A pale yellow slip, like a note stuck on the order.
inline const QColor kFondoNota = QColor::fromRgba(0xFFFFF9C4);

} // namespace CocinaReglas
