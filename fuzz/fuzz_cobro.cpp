// The service's readers of what a checkout posts, on any bytes: the payments, checked as an
// invoice would check them, and the split; an answer or a refusal, nothing else.
#include "base/error.h"
#include "reglas/cobro.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    const std::string texto(reinterpret_cast<const char *>(datos), largo);
    try {
        const servicio::DocumentoCobro cobro = servicio::leerDocumentoCobro(texto);
        const std::vector<servicio::FormaPago> formas{{1, "Efectivo", true}, {2, "Tarjeta", false}};
        for (const std::int64_t puedeFacturar : {0, 1, 2})
            try {
                servicio::comprobarCobro(cobro, 1950, formas, puedeFacturar, true);
            } catch (const servicio::ErrorServicio &) {
            }
    } catch (const servicio::ErrorServicio &) {
    }
    try {
        servicio::leerDivision(texto);
    } catch (const servicio::ErrorServicio &) {
    }
    return 0;
}
