/*
 * Edits the compound table and the set menu in place in GBL's lists, and writes the choices out as
 * rows and JSON text. Each column is one unit: a column is added to every row first, and a choice
 * is then set in it. The lookups return pointers into those lists, valid only until the list is
 * reloaded or resized.
 */
#include "pedidos_prueba.h"

#include "app_controler.h"

#include <nlohmann/json.hpp>

#include <algorithm>

const DRowArticuloCarta *articulo(const QString &nombre)
{
    for (const auto &g : GBL::lstCarta)
        for (const auto &a : g.articulos)
            if (a.nombre == nombre)
                return &a;
    return nullptr;
}

QList<DRowComponente> &filasFicha()
{
    // Works on the first compound only, so the list must not be empty.
    return GBL::lstCompuestos.first().componentes;
}

DRowComponente *filaFicha(const QString &nombre)
{
    auto &filas = filasFicha();
    const auto f = std::find_if(filas.begin(), filas.end(), [&](const DRowComponente &c) { return c.nombre == nombre; });
    return f == filas.end() ? nullptr : &*f;
}

void anadirColumna()
{
    for (auto &c : filasFicha())
        c.lstUds.append(c.accion == -1 ? c.lstUds.last() + 1 : c.lstUds.last());
}

void elegirEnColumna(const QString &nombre, int columna)
{
    // The name must exist in the table, as the pointer is used directly.
    const qint64 grupo = filaFicha(nombre)->grupo;
    // Clears the column for the whole group first, so that one option per group remains chosen;
    // other groups and columns keep theirs.
    for (auto &c : filasFicha())
        if (c.grupo == grupo)
            c.lstUds[columna] = 0.0;
    filaFicha(nombre)->lstUds[columna] = 1.0;
}

DRowArtCompuestoTablaJson filaEleccion(const DRowComponente &c, qint64 accion, qint64 numero, double valor)
{
    DRowArtCompuestoTablaJson e;
    // The article takes precedence when a row has both ids; with neither, the id is empty.
    e.id = c.idArticulo > 0 ? QStringLiteral("articulo") : c.idSeccion > 0 ? QStringLiteral("seccion") : QString();
    e.accionComp = accion;
    e.numComp = numero;
    e.idOrigen = c.idArticulo > 0 ? c.idArticulo : c.idSeccion;
    e.value = valor;
    return e;
}

QString textoEleccion(const QList<DRowArtCompuestoTablaJson> &filas)
{
    // The ordered variant keeps keys in the order they were inserted, so the resulting text is
    // stable.
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const auto &f : filas)
        j.push_back(f.toJson());
    return QString::fromStdString(j.dump());
}

QList<DRowArtCompuestoTablaJson> filasTabla()
{
    QList<DRowArtCompuestoTablaJson> filas;
    for (const auto &c : filasFicha())
        for (qsizetype k = 0; k < c.lstUds.size(); ++k)
            if (c.lstUds[k] > 0)
                filas << filaEleccion(c, c.accion, k + 1, c.lstUds[k]);
    return filas;
}

DRowMenu *filaMenu(const QString &nombre)
{
    const auto f = std::find_if(GBL::lstMenus.begin(), GBL::lstMenus.end(),
                                [&](const DRowMenu &m) { return m.nombre == nombre; });
    return f == GBL::lstMenus.end() ? nullptr : &*f;
}

void anadirUnidadMenu()
{
    // The three lists grow together so that one index means the same unit in each.
    for (auto &m : GBL::lstMenus) {
        m.lstPlatoUds.append(m.lstPlatoUds.last());
        m.lstUds.append(m.accion == -1 ? m.lstUds.last() + 1 : m.lstUds.last());
        m.lstCompuestos.append(m.lstCompuestos.last());
    }
}

void elegirPlato(const QString &nombre, int columna)
{
    DRowMenu *m = filaMenu(nombre);
    // Only this dish's row changes; the other dishes keep what they hold in that column.
    m->lstUds[columna] = 1.0;
    m->lstPlatoUds[columna] = m->plato;
}

QString textoMenu()
{
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    // Every row is written, chosen or not, unlike in filasTabla.
    for (const auto &m : GBL::lstMenus)
        j.push_back(m.toJson());
    return QString::fromStdString(j.dump());
}
