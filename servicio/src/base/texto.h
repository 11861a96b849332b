#pragma once

// Texts as requests bring them and as answers and tickets show them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace servicio {

bool esUtf8Valido(std::string_view texto);
// Characters (code points) of a valid UTF-8 text.
std::size_t largoUtf8(std::string_view texto);
// A name as messages quote it: «name».
std::string entreComillas(std::string_view texto);
// Money and quantities as the client reads them in text: "12.50".
std::string decimalTexto(double valor, int decimales = 2);
// A whole decimal number written as text, the default for any other text.
std::int64_t enteroDeTexto(const std::string &texto, std::int64_t porDefecto = 0);

} // namespace servicio
