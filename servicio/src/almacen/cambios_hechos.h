#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

namespace servicio {

class Almacen;

// How long and how much the store of change ids keeps.
struct LimitesCambios
{
    std::int64_t vidaSegundos = 26 * 3600;
    std::int64_t filas = 500'000;
    std::int64_t bytes = 256LL * 1024 * 1024;
};

// The answers given to changes that devices sent with an id of their own, so that a repeat of
// one (a resend after a lost answer) is answered as the first time instead of done again.
// Each is kept a day and some hours; past that, or past kMaximo rows or kMaximoBytes of what
// the rows keep, the oldest go. Under the store's lock only; guardar inside the change it
// answers for, so both reach the disk together.
//
// Rows are appended in the order they happen and found through an index in memory, read from
// the file on first use: a batch of changes then writes one page of them, not one per change.
class CambiosHechos
{
public:
    static constexpr std::int64_t kVidaSegundos = LimitesCambios{}.vidaSegundos;
    static constexpr std::int64_t kMaximo = LimitesCambios{}.filas;
    static constexpr std::int64_t kMaximoBytes = LimitesCambios{}.bytes;

    explicit CambiosHechos(Almacen &almacen, LimitesCambios limites = {}) : m_almacen(almacen), m_limites(limites) {}

    // What was kept for an id: the answer, and what the request asked for besides its id
    // (empty for rows kept before that was).
    struct Hecho
    {
        std::string respuesta;
        std::string huella;
    };
    std::optional<Hecho> hecho(const std::string &puesto, const std::string &uuid, const std::string &id);
    void guardar(const std::string &puesto, const std::string &uuid, const std::string &id, const Hecho &hecho,
                 std::int64_t momento);

    struct Tamano
    {
        std::int64_t filas = 0;
        std::int64_t bytes = 0; // of what each row keeps: its keys, its answer and its moment
    };
    Tamano tamano();

private:
    struct Entrada
    {
        std::int64_t fila = 0;
        std::int64_t momento = 0;
        std::uint64_t clave = 0;
        std::int64_t bytes = 0;
    };
    static std::uint64_t clave(const std::string &puesto, const std::string &uuid, const std::string &id);
    void cargar();
    void podar(std::int64_t momento);

    Almacen &m_almacen;
    const LimitesCambios m_limites;
    bool m_cargado = false;
    std::uint64_t m_guardados = 0;
    std::int64_t m_bytes = 0;
    // By the hash of (station, device, id); a row found is checked against its key.
    std::unordered_map<std::uint64_t, std::int64_t> m_filas;
    std::deque<Entrada> m_orden;
};

} // namespace servicio
