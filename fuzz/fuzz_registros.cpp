// Every record reader of the waiter's side, on any JSON: a malformed value may only
// raise the reader's format error. The first byte picks the reader.
#include "data_clases_gestion.h"
#include "lector_json.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace {

using Json = nlohmann::json;

void leer(std::uint8_t cual, const Json &j)
{
    switch (cual % 12) {
    case 0: DRowAreaVenta::fromJson(j); break;
    case 1: DRowMesa::fromJson(j); break;
    case 2: DRowDoc::fromJson(j); break;
    case 3: DRowCarta::fromJson(j); break;
    case 4: DRowArticuloCarta::fromJson(j); break;
    case 5: DRowArtDocActual::fromJson(j); break;
    case 6: DRowCompuesto::fromJson(j); break;
    case 7: DRowMenu::fromJson(j); break;
    case 8: DRowCobro::fromJson(j); break;
    case 9: DRowDatosCheckOut::fromJson(j); break;
    case 10: DRowDividirDoc::fromJson(j); break;
    default: DRowDocRecuperado::fromJson(j); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    if (largo < 1)
        return 0;
    const Json j = Json::parse(datos + 1, datos + largo, nullptr, false);
    if (j.is_discarded())
        return 0;
    const auto cada = [&](const Json &e) {
        try {
            leer(datos[0], e);
        } catch (const ErrorFormato &) {
        }
    };
    if (j.is_array()) {
        for (const Json &e : j)
            cada(e);
    } else {
        cada(j);
    }
    return 0;
}
