// The service's readers of POST bodies on any bytes, the body and the recovery request
// it may carry: an answer or a reason, nothing else.
#include "peticion/cuerpo_post.h"
#include "peticion/peticion_recuperacion.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    const std::string texto(reinterpret_cast<const char *>(datos), largo);
    std::string porQue;
    if (const auto cuerpo = servicio::leerCuerpoPost(texto, &porQue))
        servicio::leerPeticionRecuperacion(cuerpo->json, &porQue);
    servicio::leerPeticionRecuperacion(texto, &porQue);
    return 0;
}
