#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace servicio {

class Almacen;

// The answers given to changes that devices sent with an id of their own, so that a repeat of
// one (a resend after a lost answer) is answered as the first time instead of done again.
// Each is kept at least a day; past that, or past kMaximo rows, the oldest go. Under the
// store's lock only; guardar inside the change it answers for, so both reach the disk together.
class CambiosHechos
{
public:
    static constexpr std::int64_t kVidaSegundos = 26 * 3600;
    static constexpr std::int64_t kMaximo = 500'000;

    explicit CambiosHechos(Almacen &almacen) : m_almacen(almacen) {}

    std::optional<std::string> respuesta(const std::string &puesto, const std::string &uuid, const std::string &id);
    void guardar(const std::string &puesto, const std::string &uuid, const std::string &id, const std::string &respuesta,
                 std::int64_t momento);

    struct Tamano
    {
        std::int64_t filas = 0;
        std::int64_t bytes = 0; // of what each row keeps: its keys, its answer and its moment
    };
    Tamano tamano();

private:
    void podar(std::int64_t momento);

    Almacen &m_almacen;
    std::uint64_t m_guardados = 0;
};

} // namespace servicio
