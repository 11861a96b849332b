#include "peticion/parametros.h"

#include "base/error.h"
#include "base/texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace servicio {

std::string Parametros::texto(const std::string &clave) const
{
    const auto it = m_valores.find(clave);
    if (it == m_valores.end())
        throw ErrorServicio("Falta el parámetro " + entreComillas(clave));
    // Stored texts come back in every later answer: a broken one would break them all.
    if (!esUtf8Valido(it->second))
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " no es texto UTF-8 válido");
    // A NUL would cut the text short wherever it is read as a C string, error texts included.
    if (it->second.find('\0') != std::string::npos)
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " contiene un carácter nulo");
    return it->second;
}

std::string Parametros::texto(const std::string &clave, std::size_t maximoCaracteres) const
{
    std::string t = texto(clave);
    // The limit counts characters, not bytes: «año» takes 4 bytes but counts as 3.
    if (largoUtf8(t) > maximoCaracteres)
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " no puede pasar de " + std::to_string(maximoCaracteres)
                            + " caracteres");
    return t;
}

std::string Parametros::textoOpcional(const std::string &clave, const std::string &porDefecto) const
{
    const auto it = m_valores.find(clave);
    // The default stands only for an absent key; one sent empty gives the empty text.
    return it == m_valores.end() ? porDefecto : it->second;
}

std::int64_t Parametros::entero(const std::string &clave) const
{
    const std::string t = texto(clave);
    std::int64_t valor = 0;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // The end must be reached too: «12a» parses as 12 but stops at the «a». A number too big for
    // 64 bits sets error.
    if (t.empty() || error != std::errc() || fin != t.data() + t.size())
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " debe ser un número entero");
    return valor;
}

std::int64_t Parametros::enteroOpcional(const std::string &clave, std::int64_t porDefecto) const
{
    // A key that is present but malformed still throws; it does not fall back.
    return tiene(clave) ? entero(clave) : porDefecto;
}

double Parametros::real(const std::string &clave) const
{
    const std::string t = texto(clave);
    double valor = 0;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // from_chars also accepts «inf» and «nan», which isfinite() turns away.
    if (t.empty() || error != std::errc() || fin != t.data() + t.size() || !std::isfinite(valor))
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " debe ser un número");
    return valor;
}

// The map iterates in key order, so the order in which different keys were sent does not matter.
// Key «a» with value «1b» gives «1:a2:1b».
std::string Parametros::todosMenos(std::initializer_list<const char *> fuera) const
{
    std::string todo;
    for (const auto &par : m_valores) {
        const std::string &clave = par.first;
        const std::string &valor = par.second;
        if (std::find_if(fuera.begin(), fuera.end(), [&clave](const char *f) { return clave == f; }) != fuera.end())
            continue;
        // Lengths first: no text can pass for two others joined.
        todo += std::to_string(clave.size()) + ':' + clave + std::to_string(valor.size()) + ':' + valor;
    }
    return todo;
}

} // namespace servicio
