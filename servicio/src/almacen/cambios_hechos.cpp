#include "almacen/cambios_hechos.h"

#include "almacen/almacen.h"

#include <SQLiteCpp/Statement.h>

namespace servicio {

namespace {

// Pruning now and then keeps an insert cheap; the store overshoots its bound by this at most.
constexpr std::uint64_t kPodarCada = 256;

} // namespace

std::optional<std::string> CambiosHechos::respuesta(const std::string &puesto, const std::string &uuid,
                                                    const std::string &id)
{
    SQLite::Statement &q = m_almacen.consulta(
        "SELECT respuesta FROM cambios_hechos WHERE puesto = ? AND uuid = ? AND id = ?", puesto, uuid, id);
    if (!q.executeStep())
        return std::nullopt;
    return q.getColumn(0).getString();
}

void CambiosHechos::guardar(const std::string &puesto, const std::string &uuid, const std::string &id,
                            const std::string &respuesta, std::int64_t momento)
{
    m_almacen.ejecutar("INSERT INTO cambios_hechos(puesto, uuid, id, respuesta, momento) VALUES(?, ?, ?, ?, ?)", puesto,
                       uuid, id, respuesta, momento);
    if (++m_guardados % kPodarCada == 0)
        podar(momento);
}

void CambiosHechos::podar(std::int64_t momento)
{
    m_almacen.ejecutar("DELETE FROM cambios_hechos WHERE momento < ?", momento - kVidaSegundos);
    m_almacen.ejecutar("DELETE FROM cambios_hechos WHERE momento < (SELECT momento FROM cambios_hechos"
                       " ORDER BY momento DESC LIMIT 1 OFFSET ?)",
                       kMaximo);
}

CambiosHechos::Tamano CambiosHechos::tamano()
{
    SQLite::Statement &q = m_almacen.consulta(
        "SELECT COUNT(*), COALESCE(SUM(length(puesto) + length(uuid) + length(id) + length(respuesta) + 8), 0)"
        " FROM cambios_hechos");
    q.executeStep();
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

} // namespace servicio
