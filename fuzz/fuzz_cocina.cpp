// The kitchen's records on any JSON: only the reader's format error may come out.
#include "data_clases_zelmora.h"
#include "lector_json.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    const nlohmann::json j = nlohmann::json::parse(datos, datos + largo, nullptr, false);
    if (j.is_discarded() || !j.is_array())
        return 0;
    for (const nlohmann::json &e : j) {
        try {
            DRowComanda::fromJson(e);
        } catch (const ErrorFormato &) {
        }
    }
    return 0;
}
