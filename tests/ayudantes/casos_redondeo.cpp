/*
 * Turns a JSON table of test cases, at a path fixed when compiling, into Qt strings. Each public
 * function parses the file again and keeps nothing between calls.
 */
#include "casos_redondeo.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// A file that cannot be opened reads as empty input, on which parse() throws, so a wrong path
// cannot pass for a table without cases.
nlohmann::json tabla()
{
    std::ifstream f(COMANDAS_CASOS_REDONDEO);
    return nlohmann::json::parse(f);
}

// Throws if the key is absent or its value is not a JSON string: quantities and amounts must be
// quoted in the table, which keeps their digits exactly as written.
QString texto(const nlohmann::json &j, const char *clave)
{
    return QString::fromStdString(j.at(clave).get<std::string>());
}

} // namespace

QList<CasoRedondeo> casosRedondeo()
{
    const nlohmann::json t = tabla();
    QList<CasoRedondeo> casos;
    for (const auto &c : t.at("casos"))
        casos.push_back({texto(c, "cantidad"), texto(c, "precio"), texto(c, "importe")});
    return casos;
}

QStringList preciosImpares()
{
    const nlohmann::json t = tabla();
    QStringList precios;
    for (const auto &p : t.at("preciosImpares"))
        precios << QString::fromStdString(p.get<std::string>());
    return precios;
}

QList<DocumentoEnPartes> documentosEnPartes()
{
    const nlohmann::json t = tabla();
    QList<DocumentoEnPartes> documentos;
    for (const auto &d : t.at("documentos")) {
        DocumentoEnPartes doc;
        for (const auto &p : d.at("platos"))
            doc.platos.push_back({texto(p, "cantidad"), texto(p, "precio"), {}});
        for (const auto &f : d.at("facturas"))
            doc.facturas << QString::fromStdString(f.get<std::string>());
        doc.total = texto(d, "total");
        documentos.push_back(std::move(doc));
    }
    return documentos;
}
