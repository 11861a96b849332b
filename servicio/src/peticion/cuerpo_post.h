#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace servicio {

// The record the client sends in every POST, written as unescaped "map text":
// {x: 89, idArticulo: 1234, av: 0, tipoDoc: 0, uuid: 'ID', prcs: 11, accion: '',
//  modo: 'MODO_TABLA', json: 'P', jsonDivDoc: '', jsonCheckOut: ''}
// A client that knows the service keeps change ids adds the change's own last:
//  ..., jsonCheckOut: '', idCambio: '6f1c…'}
struct CuerpoPost {
    std::string x; // station, as sent (digits, may be empty)
    long long idArticulo = 0, av = 0, tipoDoc = 0, prcs = 0;
    std::string uuid, accion, modo, json, jsonDivDoc, jsonCheckOut;
    std::string idCambio; // empty when not sent

    bool operator==(const CuerpoPost &) const = default;
};

// Parses the body. On failure returns std::nullopt and, if error is given, a short
// Spanish reason; on success *error is cleared. Never throws on malformed input.
// The payloads are not escaped, so they are split at the LAST "', jsonDivDoc: '" and
// "', jsonCheckOut: '": json may contain anything, jsonDivDoc and jsonCheckOut must
// not contain their own delimiter (no reading could tell those apart).
std::optional<CuerpoPost> leerCuerpoPost(std::string_view cuerpo, std::string *error = nullptr);

// A change id as devices make them: 1 to 64 letters, digits and dashes.
bool esIdCambio(std::string_view id);

// The inverse, byte for byte as the client writes it.
std::string escribirCuerpoPost(const CuerpoPost &c);

} // namespace servicio
