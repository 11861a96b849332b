// The service's reading of query parameters: any key and value, read as every form.
#include "procedimientos/procedimientos.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Splits the input into pairs, then reads each stored key in five ways. A refusal shows up as
// ErrorServicio and is swallowed; anything else that escapes ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    // "clave=valor&clave=valor", as the server hands them over once decoded.
    const std::string consulta(reinterpret_cast<const char *>(datos), largo);
    std::multimap<std::string, std::string> valores;
    std::size_t desde = 0;
    // The bound is inclusive so that empty input, or a final '&', still yields one empty pair. For
    // "a=1&b" the pairs are "a=1" and "b"; desde then becomes 6, past the size of 5, and the loop
    // ends.
    while (desde <= consulta.size()) {
        const std::size_t fin = std::min(consulta.find('&', desde), consulta.size());
        const std::string par = consulta.substr(desde, fin - desde);
        const std::size_t igual = par.find('=');
        valores.emplace(par.substr(0, igual), igual == std::string::npos ? std::string() : par.substr(igual + 1));
        desde = fin + 1;
    }
    const servicio::Parametros p(valores);
    for (const auto &[clave, valor] : valores) {
        for (int forma = 0; forma < 5; ++forma) {
            // Caught per form, so one refusal does not skip the remaining ones.
            try {
                switch (forma) {
                case 0: p.texto(clave); break;
                case 1: p.entero(clave); break;
                case 2: p.real(clave); break;
                case 3: p.texto(clave, servicio::kLargoMaximoTexto); break;
                default: p.enteroOpcional(clave, 0); break;
                }
            } catch (const servicio::ErrorServicio &) {
            }
        }
    }
    return 0;
}
