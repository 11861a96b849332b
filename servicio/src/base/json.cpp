/*
 * Turns parse failures and wrongly typed members into ErrorServicio, with the caller's label in
 * front of the reason.
 */
#include "base/json.h"

#include "base/error.h"
#include "base/texto.h"

namespace servicio {

Json leerDocumento(const std::string &texto, const std::string &que)
{
    try {
        return Json::parse(texto);
    } catch (const Json::exception &e) {
        throw ErrorServicio(que + " no es JSON válido: " + e.what());
    }
}

std::int64_t enteroDeObjeto(const Json &objeto, const char *clave, const std::string &donde)
{
    const auto it = objeto.find(clave);
    if (it == objeto.end() || it->is_null())
        return 0;
    // The stored type decides, not the value: 3.0 parses as a float and is refused.
    if (!it->is_number_integer())
        throw ErrorServicio(donde + entreComillas(clave) + " debe ser un número entero");
    return it->get<std::int64_t>();
}

} // namespace servicio
