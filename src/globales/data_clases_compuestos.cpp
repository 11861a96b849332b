/*
 * Reads compound sheets and set-menu tables from JSON and writes the chosen rows back. Sheets
 * nest: a compound holds component rows, while a menu row holds one list of choices per column,
 * each choice a DRowArtCompuestoTablaJson. Lists of quantities pass through porTexto, which takes
 * numbers and numeric texts alike and throws ErrorFormato on anything else. Position in these
 * lists stands for the unit, so elements are appended in order and none is skipped.
 */
#include "data_clases_compuestos.h"

#include "lector_json.h"

#include <cmath>

#include <type_traits>

using namespace LectorJson;

namespace {

// Lists whose elements are read through their text form, as the service mixes numbers and texts.
template<class T>
QList<T> porTexto(const Json &obj, const char *clave, const char *forma)
{
    // One bad element rejects the whole list, since dropping it would shift later values to
    // another unit. For integers, the texts "2" and " 2 " both give 2, while "1.5", "" or a null
    // element throws.
    QList<T> valores;
    for (const Json &v : lista(obj, clave)) {
        bool ok = v.is_string() || v.is_number();
        T n{};
        // Other JSON types skip the conversion and reach the throw below with ok still false.
        if (ok) {
            const QString texto = textoDeValor(v).trimmed();
            // "nan" and "inf" read as numbers here but could never be posted back.
            if constexpr (std::is_same_v<T, double>) {
                n = texto.toDouble(&ok);
                ok = ok && std::isfinite(n);
            } else {
                n = texto.toLongLong(&ok);
            }
        }
        if (!ok)
            throw ErrorFormato(QStringLiteral("«%1» debe ser %2").arg(QString::fromUtf8(clave), QString::fromUtf8(forma)));
        valores.append(n);
    }
    return valores;
}

QList<double> realesPorTexto(const Json &obj, const char *clave)
{
    return porTexto<double>(obj, clave, "una lista de números");
}

QList<qint64> enterosPorTexto(const Json &obj, const char *clave)
{
    return porTexto<qint64>(obj, clave, "una lista de enteros");
}

} // namespace

DRowArtCompuestoTablaJson DRowArtCompuestoTablaJson::fromJson(const Json &j)
{
    objeto(j);
    DRowArtCompuestoTablaJson r;
    r.id = texto(j, "id");
    r.accionComp = entero(j, "accion_comp");
    r.numComp = entero(j, "num_comp");
    r.idOrigen = entero(j, "id_origen");
    r.value = numero(j, "value");
    r.nombre = texto(j, "nombre");
    return r;
}

nlohmann::ordered_json DRowArtCompuestoTablaJson::toJson() const
{
    nlohmann::ordered_json j;
    j["id"] = id.toStdString();
    j["accion_comp"] = accionComp;
    j["num_comp"] = numComp;
    j["id_origen"] = idOrigen;
    j["value"] = value;
    j["nombre"] = nombre.toStdString();
    return j;
}

DRowComponente DRowComponente::fromJson(const Json &j)
{
    objeto(j);
    DRowComponente r;
    r.control = entero(j, "control");
    r.accion = entero(j, "accion");
    r.nombre = texto(j, "nombre");
    r.lstUds = realesPorTexto(j, "lst_uds");
    r.grupo = entero(j, "grupo");
    r.idArticulo = entero(j, "id_articulo");
    r.idSeccion = entero(j, "id_seccion");
    r.fijo = booleano(j, "fijo");
    return r;
}

DRowCompuesto DRowCompuesto::fromJson(const Json &j)
{
    objeto(j);
    DRowCompuesto r;
    r.modo = texto(j, "Modo");
    for (const Json &c : listaRequerida(j, "Componentes"))
        r.componentes.append(DRowComponente::fromJson(c));
    // Checked for its form only; the name is not stored.
    validar(j, "NombreCompuesto", Forma::texto);
    return r;
}

DRowMenu DRowMenu::fromJson(const Json &j)
{
    objeto(j);
    DRowMenu r;
    r.idRow = entero(j, "idRow");
    r.accion = entero(j, "accion");
    r.nombre = texto(j, "nombre");
    r.idArticulo = entero(j, "idArticulo");
    r.plato = entero(j, "plato");
    r.impresora1 = entero(j, "impresora1");
    r.impresora2 = entero(j, "impresora2");
    r.tipoControl = entero(j, "tipoControl");
    // A missing or null list keeps the member's initial single column, {0.0}. The same holds for
    // plato_uds below, whose initial value is {0}.
    if (j.contains("lst_uds") && !j.at("lst_uds").is_null())
        r.lstUds = realesPorTexto(j, "lst_uds");
    if (j.contains("plato_uds") && !j.at("plato_uds").is_null())
        r.lstPlatoUds = enterosPorTexto(j, "plato_uds");
    r.noImprimirComanda = booleano(j, "noImprimirComanda");
    const Json &columnas = lista(j, "lstCompuestos");
    // An empty list keeps the initial single column without choices. Otherwise that column must be
    // cleared first: two columns read from the JSON would else end up as three, with every choice
    // one unit too far right.
    if (!columnas.empty()) {
        r.lstCompuestos.clear();
        for (const Json &columna : columnas) {
            // Needed because iterating a nlohmann object or a plain value does not fail: an object
            // would yield its member values as if they were choices.
            if (!columna.is_array())
                throw ErrorFormato(QStringLiteral("«lstCompuestos» debe ser una lista de listas"));
            QList<DRowArtCompuestoTablaJson> elecciones;
            for (const Json &e : columna)
                elecciones.append(DRowArtCompuestoTablaJson::fromJson(e));
            r.lstCompuestos.append(elecciones);
        }
    }
    return r;
}

// Two keys differ from those fromJson reads: lst_uds goes out as lstUds, and plato_uds as
// lstPlatoUds. Keep both spellings when renaming a member.
nlohmann::ordered_json DRowMenu::toJson() const
{
    nlohmann::ordered_json j;
    j["idRow"] = idRow;
    j["accion"] = accion;
    j["nombre"] = nombre.toStdString();
    j["idArticulo"] = idArticulo;
    j["plato"] = plato;
    j["impresora1"] = impresora1;
    j["impresora2"] = impresora2;
    j["tipoControl"] = tipoControl;
    // Created before the loop so that an empty list is still posted as [] and its key does not
    // vanish. The other two lists do the same.
    j["lstUds"] = nlohmann::ordered_json::array();
    for (double u : lstUds)
        j["lstUds"].push_back(u);
    j["lstPlatoUds"] = nlohmann::ordered_json::array();
    for (qint64 p : lstPlatoUds)
        j["lstPlatoUds"].push_back(p);
    j["lstCompuestos"] = nlohmann::ordered_json::array();
    for (const auto &columna : lstCompuestos) {
        // Starts as an array, not as the default null, so a column without choices is posted as []
        // and keeps its place.
        auto elecciones = nlohmann::ordered_json::array();
        for (const auto &e : columna)
            elecciones.push_back(e.toJson());
        j["lstCompuestos"].push_back(elecciones);
    }
    j["noImprimirComanda"] = noImprimirComanda;
    return j;
}
