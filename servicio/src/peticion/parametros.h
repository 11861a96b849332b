#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace servicio {

// The decoded query parameters of one request, with typed reads that refuse
// clearly instead of guessing.
class Parametros
{
public:
    explicit Parametros(std::multimap<std::string, std::string> valores) : m_valores(std::move(valores)) {}

    bool tiene(const std::string &clave) const { return m_valores.count(clave) > 0; }
    std::string texto(const std::string &clave) const;
    // A text of at most that many characters; a longer one is refused, never cut.
    std::string texto(const std::string &clave, std::size_t maximoCaracteres) const;
    std::string textoOpcional(const std::string &clave, const std::string &porDefecto = {}) const;
    std::int64_t entero(const std::string &clave) const;
    std::int64_t enteroOpcional(const std::string &clave, std::int64_t porDefecto) const;
    double real(const std::string &clave) const;
    // Every parameter but those named, as one text: two requests that differ only in those
    // give the same.
    std::string todosMenos(std::initializer_list<const char *> fuera) const;

private:
    std::multimap<std::string, std::string> m_valores;
};

} // namespace servicio
