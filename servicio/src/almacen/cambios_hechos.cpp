#include "almacen/cambios_hechos.h"

#include "almacen/almacen.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <functional>

namespace servicio {

namespace {

// Pruning now and then keeps an insert cheap; the store overshoots its bound by this at most.
constexpr std::uint64_t kPodarCada = 256;
// What a row costs: its texts and its two numbers.
// (length() of a text counts characters: as blobs, bytes.)
constexpr const char *kBytesFila = "length(CAST(puesto AS BLOB)) + length(CAST(uuid AS BLOB)) + length(CAST(id AS BLOB))"
                                   " + length(CAST(respuesta AS BLOB)) + length(CAST(huella AS BLOB)) + 16";

std::int64_t bytesDe(const std::string &puesto, const std::string &uuid, const std::string &id,
                     const CambiosHechos::Hecho &hecho)
{
    return std::int64_t(puesto.size() + uuid.size() + id.size() + hecho.respuesta.size() + hecho.huella.size() + 16);
}

} // namespace

std::uint64_t CambiosHechos::clave(const std::string &puesto, const std::string &uuid, const std::string &id)
{
    return std::hash<std::string>{}(puesto + '\n' + uuid + '\n' + id);
}

void CambiosHechos::cargar()
{
    if (m_cargado)
        return;
    m_cargado = true;
    // Sized once for the most it keeps: growing it on the way would stall a request now and then.
    m_filas.reserve(std::size_t(std::min<std::int64_t>(m_limites.filas, kMaximo)) + kPodarCada);
    SQLite::Statement &q = m_almacen.sentencia("SELECT fila, momento, puesto, uuid, id, " + std::string(kBytesFila)
                                               + " FROM cambios_hechos ORDER BY fila");
    while (q.executeStep()) {
        const Entrada e{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                        clave(q.getColumn(2).getString(), q.getColumn(3).getString(), q.getColumn(4).getString()),
                        q.getColumn(5).getInt64()};
        m_filas[e.clave] = e.fila;
        m_orden.push_back(e);
        m_bytes += e.bytes;
    }
}

std::optional<CambiosHechos::Hecho> CambiosHechos::hecho(const std::string &puesto, const std::string &uuid,
                                                         const std::string &id)
{
    cargar();
    const auto it = m_filas.find(clave(puesto, uuid, id));
    if (it == m_filas.end())
        return std::nullopt;
    // The row itself says whether it is this change: a batch that failed to commit, or two
    // keys of one hash, leave an entry that is not.
    SQLite::Statement &q =
        m_almacen.consulta("SELECT respuesta, huella FROM cambios_hechos WHERE fila = ? AND puesto = ? AND uuid = ? AND id = ?",
                           it->second, puesto, uuid, id);
    if (!q.executeStep())
        return std::nullopt;
    return Hecho{q.getColumn(0).getString(), q.getColumn(1).getString()};
}

void CambiosHechos::guardar(const std::string &puesto, const std::string &uuid, const std::string &id,
                            const Hecho &hecho, std::int64_t momento)
{
    cargar();
    m_almacen.ejecutar("INSERT INTO cambios_hechos(puesto, uuid, id, respuesta, huella, momento) VALUES(?, ?, ?, ?, ?, ?)",
                       puesto, uuid, id, hecho.respuesta, hecho.huella, momento);
    const Entrada e{m_almacen.db().getLastInsertRowid(), momento, clave(puesto, uuid, id),
                    bytesDe(puesto, uuid, id, hecho)};
    m_filas[e.clave] = e.fila;
    m_orden.push_back(e);
    m_bytes += e.bytes;
    if (++m_guardados % kPodarCada == 0)
        podar(momento);
}

void CambiosHechos::podar(std::int64_t momento)
{
    std::int64_t hasta = 0;
    while (!m_orden.empty()
           && (m_orden.front().momento < momento - m_limites.vidaSegundos
               || std::int64_t(m_orden.size()) > m_limites.filas || m_bytes > m_limites.bytes)) {
        const Entrada &e = m_orden.front();
        m_bytes -= e.bytes;
        const auto it = m_filas.find(e.clave);
        if (it != m_filas.end() && it->second == e.fila)
            m_filas.erase(it);
        hasta = e.fila;
        m_orden.pop_front();
    }
    if (hasta > 0)
        m_almacen.ejecutar("DELETE FROM cambios_hechos WHERE fila <= ?", hasta);
}

CambiosHechos::Tamano CambiosHechos::tamano()
{
    SQLite::Statement &q = m_almacen.consulta("SELECT COUNT(*), COALESCE(SUM(" + std::string(kBytesFila)
                                              + "), 0) FROM cambios_hechos");
    q.executeStep();
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

} // namespace servicio
