#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

namespace servicio {

class Almacen;

// The answers given to changes that devices sent with an id of their own, so that a repeat of
// one (a resend after a lost answer) is answered as the first time instead of done again.
// Each is kept at least a day; past that, or past kMaximo rows, the oldest go. Under the
// store's lock only; guardar inside the change it answers for, so both reach the disk together.
//
// Rows are appended in the order they happen and found through an index in memory, read from
// the file on first use: a batch of changes then writes one page of them, not one per change.
class CambiosHechos
{
public:
    static constexpr std::int64_t kVidaSegundos = 26 * 3600;
    static constexpr std::int64_t kMaximo = 300'000;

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
    struct Entrada
    {
        std::int64_t fila = 0;
        std::int64_t momento = 0;
        std::uint64_t clave = 0;
    };
    static std::uint64_t clave(const std::string &puesto, const std::string &uuid, const std::string &id);
    void cargar();
    void podar(std::int64_t momento);

    Almacen &m_almacen;
    bool m_cargado = false;
    std::uint64_t m_guardados = 0;
    // By the hash of (station, device, id); a row found is checked against its key.
    std::unordered_map<std::uint64_t, std::int64_t> m_filas;
    std::deque<Entrada> m_orden;
};

} // namespace servicio
