/*
 * Works out zones, marks and colours from order records, keeping no state between calls. Orders
 * are cleared of empty compounds, their printers listed and sorted, and the orders split into one
 * zone per printer; two such splits are then compared to find the zones to redraw. For a mark,
 * gestoDeTecla turns a key into the cell and press that marca expects, marca gives the new
 * absolute counts, and urlMarca writes them into a request, while deshacer works out the counts
 * that take a mark back.
 */
#include "cocina_reglas.h"

#include "numero_texto.h"
#include "temas.h"

#include <algorithm>

namespace CocinaReglas {

void quitarCompuestosSinComponentes(QList<DRowComanda> &comandas)
{
    // An ordinary line keeps the flag it came with, so one that arrives flagged is dropped too. A
    // compound's flag is worked out afresh: a head with article 12 stays while some line of the
    // order names 12 as its compound.
    const auto sinComponentes = [](const DRowComanda &c, const DRowComandaList &l) {
        if (l.esCompuesto != 1)
            return l.lSinComponentes;
        return std::none_of(c.lstPlatos.cbegin(), c.lstPlatos.cend(),
                            [&l](const DRowComandaList &o) { return o.idArticuloCompuesto == l.idArticulo; });
    };
    // Read first: an order with nothing to drop is left shared, as most polls bring every order.
    for (qsizetype i = 0; i < comandas.size(); ++i) {
        const DRowComanda &leida = std::as_const(comandas).at(i);
        // An incoming flag also counts as something to do, as a head flagged although its
        // components are present must have the flag cleared.
        if (std::none_of(leida.lstPlatos.cbegin(), leida.lstPlatos.cend(),
                         [&](const DRowComandaList &l) { return sinComponentes(leida, l) || l.lSinComponentes; }))
            continue;
        // Non-const access detaches shared data, which is why the test above reads through
        // as_const.
        DRowComanda &c = comandas[i];
        // All flags are set before any line is removed, so each head is checked against the
        // complete order.
        for (DRowComandaList &l : c.lstPlatos)
            l.lSinComponentes = sinComponentes(c, l);
        c.lstPlatos.removeIf([](const DRowComandaList &l) { return l.lSinComponentes; });
    }
}

QList<qint64> impresoras(const QList<DRowComanda> &comandas, bool sinPorPlatos)
{
    QList<qint64> lista;
    for (const DRowComanda &c : comandas) {
        if (!(sinPorPlatos && c.impresora == kPorPlatos) && !lista.contains(c.impresora))
            lista.append(c.impresora);
    }
    // Ascending order keeps zone numbers steady whatever order the documents come in, and puts the
    // by-course number after every smaller printer number.
    std::sort(lista.begin(), lista.end());
    return lista;
}

QMap<int, QList<DRowComanda>> zonas(const QList<DRowComanda> &comandas, const QList<qint64> &impresoras, int primera)
{
    QMap<int, QList<DRowComanda>> resultado;
    for (int k = 0; k < impresoras.size(); ++k) {
        // Indexing creates the zone even if no order matches its printer. With primera 1 and
        // printers 3 and 7, the zones are 1 and 2.
        QList<DRowComanda> &zona = resultado[primera + k];
        for (const DRowComanda &c : comandas) {
            if (c.impresora == impresoras[k])
                zona.append(c);
        }
    }
    return resultado;
}

QString textoNota(const DRowComandaList &linea)
{
    // A text layout only breaks at a line separator.
    QString texto = linea.nombre;
    // The pair goes first; otherwise its two characters would become two line breaks.
    texto.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    texto.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return texto;
}

ClaveComanda clave(const DRowComanda &comanda)
{
    return {comanda.idDoc, comanda.impresora, comanda.plato, comanda.columnaPreparacion};
}

namespace {

// Everything of a line that its card shows or a mark sends, but its age.
auto camposDeLinea(const DRowComandaList &l)
{
    // The tuple holds references, so it must not outlive the line. A field the card shows but this
    // list lacks would change without a redraw.
    return std::tie(l.idDocHotel, l.idUdsDestino, l.idArticulo, l.idArticuloCompuesto, l.tipoOrigen, l.nombre,
                    l.nombreCompuesto, l.udsTotal, l.udsPreparadas, l.udsEnPreparacion, l.udsPlato1, l.udsPlato2,
                    l.udsPlato3, l.udsPlato4, l.peso, l.esCompuesto, l.numeroCompuesto, l.numeroMenu, l.mesa,
                    l.lSinComponentes);
}

// Everything of an order's header that its card shows; not the bell's flag.
auto camposDeCabecera(const DRowComanda &c)
{
    return std::tie(c.idDoc, c.plato, c.impresora, c.estadoMesa, c.hora, c.areaventa, c.mesa, c.ocupantes,
                    c.columnaPreparacion, c.columnaPlatos);
}

} // namespace

// Field by field, not by copies: every poll compares every line shown.
bool mismaVista(const DRowComanda &a, const DRowComanda &b)
{
    // Equal sizes are required first, which keeps the row index valid for both orders.
    if (camposDeCabecera(a) != camposDeCabecera(b) || a.lstPlatos.size() != b.lstPlatos.size())
        return false;
    for (qsizetype i = 0; i < a.lstPlatos.size(); ++i) {
        const DRowComandaList &x = a.lstPlatos.at(i);
        const DRowComandaList &y = b.lstPlatos.at(i);
        // Ages of 61 and 119 seconds both count as 1 minute and cause no redraw; 120 seconds does.
        if (minutosDeEdad(x.segundosModificacionCocina) != minutosDeEdad(y.segundosModificacionCocina)
            || camposDeLinea(x) != camposDeLinea(y))
            return false;
    }
    return true;
}

bool mismasComandas(const QList<DRowComanda> &a, const QList<DRowComanda> &b)
{
    if (a.size() != b.size())
        return false;
    // One list shared: a poll that was not read again brings the very records shown.
    if (a.constData() == b.constData())
        return true;
    // Compared position by position, so the same orders in another sequence count as different.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (clave(a.at(i)) != clave(b.at(i)) || !mismaVista(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QList<int> zonasCambiadas(const QMap<int, QList<DRowComanda>> &antes, const QMap<int, QList<DRowComanda>> &despues)
{
    QList<int> cambiadas;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        // A zone missing before compares as an empty list, so a new zone is reported only if it
        // has orders.
        if (!mismasComandas(antes.value(it.key()), it.value()))
            cambiadas.append(it.key());
    }
    // Zones that vanished are not in the first loop: going from zones 0 and 1 to zone 0 alone adds
    // 1 here.
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (!despues.contains(it.key()))
            cambiadas.append(it.key());
    }
    return cambiadas;
}

QString idZona(int zona)
{
    return QStringLiteral("zona:%1").arg(zona);
}

std::optional<Cantidades> marca(const DRowComanda &comanda, const DRowComandaList &linea, int columna,
                                bool pulsacionLarga)
{
    const double t = linea.udsTotal;
    const double e = linea.udsEnPreparacion;
    const double p = linea.udsPreparadas;
    // Each cell needs a unit to move: pending when the other two counts do not yet reach the
    // total, the others when their own count is not zero.
    if ((columna == pendiente && e + p >= t) || (columna == enPreparacion && e == 0)
        || (columna == preparadas && p == 0))
        return std::nullopt;
    // Without a preparation column a unit goes straight between pending and prepared: with total
    // 3, one in preparation and one prepared, a pending tap gives {1, 2} here and {2, 1} on a
    // three-step card.
    if (!comanda.columnaPreparacion) {
        if (columna == pendiente)
            return Cantidades{e, p + 1};
        if (columna == preparadas)
            return Cantidades{e, p - 1};
        return std::nullopt;
    }
    switch (columna) {
    case pendiente:
        return Cantidades{e + 1, p};
    case enPreparacion:
        // A tap moves the unit on to prepared; a long press returns it to pending, which has no
        // count of its own and simply grows as this one falls.
        return pulsacionLarga ? Cantidades{e - 1, p} : Cantidades{e - 1, p + 1};
    case preparadas:
        return Cantidades{e + 1, p - 1};
    default:
        return std::nullopt;
    }
}

std::optional<Cantidades> deshacer(const Cantidades &antes, const Cantidades &despues, const Cantidades &ahora,
                                   double total)
{
    // Either nobody else touched the line since the mark, or its counts already stand where they
    // were before it; both lead to the earlier counts.
    if (ahora == despues || ahora == antes)
        return antes;
    // Only this mark's difference is taken off: from {0, 0} to {1, 0}, with the line now at {2,
    // 1}, the result is {1, 1}.
    const Cantidades nuevas{ahora.enPreparacion + antes.enPreparacion - despues.enPreparacion,
                            ahora.preparadas + antes.preparadas - despues.preparadas};
    if (nuevas.enPreparacion < 0 || nuevas.preparadas < 0
        || (total >= 0 && nuevas.enPreparacion + nuevas.preparadas > total))
        return std::nullopt;
    return nuevas;
}

std::optional<Gesto> gestoDeTecla(const DRowComanda &comanda, const DRowComandaList &linea, bool adelante)
{
    if (!marcable(linea))
        return std::nullopt;
    // A by-course card shows the pending cell alone.
    const bool soloPendientes = comanda.impresora == kPorPlatos;
    const double e = linea.udsEnPreparacion;
    const double p = linea.udsPreparadas;
    if (adelante) {
        // Pending units come before those in preparation: with total 3, one in preparation and one
        // prepared, the key acts on the pending cell; with total 2, on the preparation cell.
        if (linea.udsTotal - (e + p) > 0)
            return Gesto{pendiente, false};
        if (!soloPendientes && comanda.columnaPreparacion && e > 0)
            return Gesto{enPreparacion, false};
        return std::nullopt;
    }
    if (soloPendientes)
        return std::nullopt;
    if (p > 0)
        return Gesto{preparadas, false};
    // Marked as a long press because a plain tap on this cell would move the unit forward.
    if (comanda.columnaPreparacion && e > 0)
        return Gesto{enPreparacion, true};
    return std::nullopt;
}

QString urlMarca(const QString &urlWCF, const QString &puesto, const QString &idMovil, const DRowComanda &comanda,
                 const DRowComandaList &linea, const Cantidades &nuevas)
{
    // Sends the line's resulting counts, not the step, so the same request repeated carries the
    // same numbers.
    return urlWCF + QLatin1String("ZelmoraVextra?x=") + puesto + QLatin1String("&uuid=") + idMovil
           + QLatin1String("&accion=actualizar_comanda&ID_DocHotel=") + QString::number(comanda.idDoc)
           + QLatin1String("&id=") + linea.idUdsDestino + QLatin1String("&udsEnPreparacion=")
           + textoNumero(nuevas.enPreparacion) + QLatin1String("&udsDestino=") + textoNumero(nuevas.preparadas)
           + QLatin1String("&json=");
}

AparienciaUds aparienciaUds(const DRowComandaList &linea, int columna)
{
    const double t = linea.udsTotal;
    const double e = linea.udsEnPreparacion;
    const double p = linea.udsPreparadas;
    AparienciaUds a;
    a.numero = parteEntera(columna == preparadas ? p : columna == enPreparacion ? e : t - (p + e));
    // Green means all units are in that state, orange some, white none; the pending cell stays
    // blue even at zero. With total 3, one in preparation and two prepared, the cells read 0 on
    // blue, 1 on orange and 2 on orange.
    if ((columna == enPreparacion && e == t) || (columna == preparadas && p == t))
        a.fondo = kVerde;
    else if ((columna == enPreparacion && e > 0) || (columna == preparadas && p > 0))
        a.fondo = Temas::kNaranja;
    else
        a.fondo = columna == pendiente ? kAzul : QColor(Qt::white);
    a.digitos = a.fondo == QColor(Qt::white) ? kIndigo : QColor(Qt::white);
    return a;
}

QColor colorZona(int zona)
{
    static const QRgb colores[] = {0xFFBBDEFB, 0xFFFFCDD2, 0xFFC8E6C9, 0xFFE1BEE7,
                                   // Further zones: light teal, amber and blue grey, in turn.
                                   0xFFB2DFDB, 0xFFFFECB3, 0xFFCFD8DC};
    // Zones 0 to 3 have a colour each, and a negative zone takes the first. From 4 on the last
    // three repeat, so zone 7 looks like zone 4.
    if (zona < 4)
        return QColor::fromRgba(colores[std::max(0, zona)]);
    return QColor::fromRgba(colores[4 + (zona - 4) % 3]);
}

QColor colorCabecera(const DRowComanda &comanda, int zona)
{
    // Only this bit is tested, so a state of 9 turns the header red just as 8 does.
    return (comanda.estadoMesa & 8) ? QColor::fromRgba(0xFFB71C1C) : colorZona(zona);
}

QColor colorEdad(qint64 minutos)
{
    // Tested from the oldest down with strict limits: 30 minutes is still orange and 31 is red,
    // while 10 or less, including the -1 of no age, is green.
    if (minutos > 30)
        return kRojo;
    if (minutos > 20)
        return QColor::fromRgba(0xFFFF5722);
    if (minutos > 10)
        return QColor::fromRgba(0xFF42A5F5);
    return kVerde;
}

QColor colorPlato(int curso)
{
    static const QRgb colores[] = {0xFF4CAF50, 0xFFF44336, 0xFF2196F3, 0xFFFF9800};
    // Courses outside 1 to 4 take the nearest end: 0 is coloured as 1, and 7 as 4.
    return QColor::fromRgba(colores[std::clamp(curso, 1, 4) - 1]);
}

qint64 minutosDeEdad(qint64 segundos)
{
    // Zero is a real result, distinct from -1: 59 seconds give 0, 60 give 1, and 0 seconds or less
    // give -1.
    return segundos < 1 ? -1 : segundos / 60;
}

QString textoEdadCocina(qint64 segundos)
{
    const qint64 minutos = minutosDeEdad(segundos);
    if (minutos < 0)
        return {};
    return minutos == 0 ? QStringLiteral(" / Menos de un minuto")
                        : QStringLiteral(" / %1 minutos").arg(minutos);
}

} // namespace CocinaReglas
