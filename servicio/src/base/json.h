#pragma once

// JSON as the service writes it (keys in a fixed order) and strict reads of posted documents.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace servicio {

using Json = nlohmann::ordered_json;

// A posted JSON document; refuses clearly one that does not parse.
Json leerDocumento(const std::string &texto, const std::string &que);
// An integer member of a posted object, 0 when missing; refuses clearly any other form.
std::int64_t enteroDeObjeto(const Json &objeto, const char *clave, const std::string &donde);

} // namespace servicio
