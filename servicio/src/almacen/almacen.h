#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <set>
#include <unordered_map>
#include <vector>

namespace servicio {

// The restaurant's data in one SQLite file. One connection behind one lock: the
// server's threads take turns. Changes are grouped: each runs in a savepoint of the
// open batch, and a committer thread commits the batch (one disk flush for all of
// them); no answer leaves before the batch holding what it wrote or read committed.
class Almacen
{
public:
    // Opens (or creates) the file; a new file is seeded from the seed document.
    Almacen(const std::string &fichero, const nlohmann::json &semilla);
    ~Almacen();

    std::mutex &cerrojo() { return m_cerrojo; }

    SQLite::Database &db() { return m_db; }

    // A prepared statement kept for reuse, reset and unbound. Under the lock only.
    SQLite::Statement &sentencia(const std::string &sql);
    // A statement as above with its values bound in order, ready to step.
    template<class... Valores>
    SQLite::Statement &consulta(const std::string &sql, const Valores &...valores)
    {
        SQLite::Statement &q = sentencia(sql);
        [[maybe_unused]] int i = 0;
        (q.bind(++i, valores), ...);
        return q;
    }
    // Runs a statement that changes rows, with its values bound in order; returns how many it changed.
    template<class... Valores>
    int ejecutar(const std::string &sql, const Valores &...valores)
    {
        return consulta(sql, valores...).exec();
    }
    // Ends every statement still stepping, so no read holds the database open.
    void terminarSentencias();

    // One change inside the open batch; rolled back alone unless confirmed.
    class Escritura
    {
    public:
        explicit Escritura(Almacen &almacen);
        ~Escritura();
        void commit();

    private:
        Almacen &m_almacen;
        bool m_confirmada = false;
    };

    // The batch the request under the lock must see on disk before answering; 0 when none.
    // Also a batch already committed whose flush is still running: its data is visible.
    std::uint64_t loteAEsperar() const;
    // Waits, without the lock, for that batch; throws when it could not be saved.
    void esperarLote(std::uint64_t lote);
    // Batches committed and changes in them so far (for the benchmark).
    std::uint64_t lotesConfirmados() const { return m_confirmado.load(); }
    std::uint64_t escriturasTotales() const { return m_escriturasTotales; }

    // A counter that grows with every change the kitchen must hear about.
    std::int64_t siguienteSecuencia();
    std::int64_t secuenciaActual() const { return m_secuencia; }
    std::string config(const std::string &clave, const std::string &porDefecto = {});
    // This run created the file and seeded it.
    bool recienSembrada() const { return m_recienSembrada; }
    // The next flush of the log fails, as a failing disk would (fault injection).
    void fallarProximoVolcado() { m_fallarVolcado = true; }

private:
    void confirmarLotes();
    bool volcarRegistro();
    [[noreturn]] static void detenerTrasVolcadoFallido();

    std::mutex m_cerrojo;
    SQLite::Database m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_sentencias;
    // Handed out since they were last ended; only these can still be stepping.
    std::vector<SQLite::Statement *> m_usadas;

    std::condition_variable m_hayLote;
    std::uint64_t m_escriturasTotales = 0;
    std::int64_t m_secuencia = 0;
    int m_descriptorWal = -1;
    bool m_enLote = false;
    bool m_parar = false;
    std::uint64_t m_lote = 0;
    // Batches whose flush ended, behind a lock of their own: waking every waiter of a
    // batch must not have them queue for the database's lock.
    std::atomic<std::uint64_t> m_confirmado{0};
    std::mutex m_mutexLotes;
    std::condition_variable m_loteHecho;
    std::set<std::uint64_t> m_fallidos;
    std::string m_errorLote;
    bool m_recienSembrada = false;
    std::atomic<bool> m_fallarVolcado{false};
    std::thread m_confirmador;
};

} // namespace servicio
