/*
 * Checks and counts UTF-8 from its lead and continuation bytes, and formats or parses the numbers
 * and names that go in messages.
 */
#include "base/texto.h"

#include <charconv>
#include <cstdio>

namespace servicio {

bool esUtf8Valido(std::string_view texto)
{
    // Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
    std::size_t i = 0;
    const auto byte = [&texto](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
    while (i < texto.size()) {
        const unsigned char c = byte(i);
        std::size_t largo = 0;
        // Bounds for the second byte only, narrowed after E0, ED, F0 and F4: E0 80 80 fails
        // because 80 is under A0.
        unsigned char min = 0x80, max = 0xBF;
        if (c < 0x80) {
            largo = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            largo = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            largo = 3;
            if (c == 0xE0)
                min = 0xA0;
            else if (c == 0xED)
                max = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4;
            if (c == 0xF0)
                min = 0x90;
            else if (c == 0xF4)
                max = 0x8F;
        } else {
            // A stray continuation byte, C0 or C1 (overlong by nature), or F5 and above.
            return false;
        }
        // Comes before the tail is read, so a text cut mid-character is refused, not read past its
        // end.
        if (i + largo > texto.size())
            return false;
        for (std::size_t k = 1; k < largo; ++k) {
            const unsigned char b = byte(i + k);
            if (k == 1 ? (b < min || b > max) : (b & 0xC0) != 0x80)
                return false;
        }
        i += largo;
    }
    return true;
}

std::size_t largoUtf8(std::string_view texto)
{
    std::size_t n = 0;
    // Skips 10xxxxxx continuation bytes: «ñ» is C3 B1 and adds 1.
    for (const char c : texto)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string entreComillas(std::string_view texto)
{
    return "«" + std::string(texto) + "»";
}

std::string decimalTexto(double valor, int decimales)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimales, valor);
    return buffer;
}

std::int64_t enteroDeTexto(const std::string &texto, std::int64_t porDefecto)
{
    std::int64_t valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // from_chars stops at the first character it cannot use, so fin must reach the end: "12a"
    // gives the default, as do "", "+5" and an overflow.
    return error == std::errc() && fin == texto.data() + texto.size() ? valor : porDefecto;
}

} // namespace servicio
