// The service's reader of POST bodies on any bytes: an answer or a reason, nothing else.
#include "cuerpo_post.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    std::string porQue;
    servicio::leerCuerpoPost(std::string(reinterpret_cast<const char *>(datos), largo), &porQue);
    return 0;
}
