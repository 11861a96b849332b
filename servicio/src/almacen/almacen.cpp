#include "almacen/almacen.h"

#include "almacen/esquema.h"
#include "almacen/semilla.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace servicio {

Almacen::Almacen(const std::string &fichero, const nlohmann::json &semilla)
    // Every use of the connection is under the store's lock: SQLite's own locking on each
    // call would only be paid twice.
    : m_db(fichero, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOMUTEX)
{
    m_db.exec("PRAGMA journal_mode=WAL");
    // Commits are made durable by the committer's own flush of the log (see confirmarLotes),
    // outside the lock; SQLite still syncs before every checkpoint.
    m_db.exec("PRAGMA synchronous=NORMAL");
    m_db.exec("PRAGMA foreign_keys=ON");
    m_db.setBusyTimeout(5000);
    crearEsquema(m_db);
    {
        SQLite::Statement sembrada(m_db, "SELECT COUNT(*) FROM areas");
        sembrada.executeStep();
        if (sembrada.getColumn(0).getInt() == 0) {
            sembrar(m_db, semilla);
            m_recienSembrada = true;
        }
    }
    // The change counter lives in memory; on start it continues from what was stored, or a
    // screen's mark would be ahead of the next changes and they would not ring.
    std::string maximos = "COALESCE((SELECT MAX(secuencia) FROM uds_cocina), 0),"
                          " COALESCE((SELECT MAX(secuencia) FROM comentarios), 0),"
                          " COALESCE((SELECT MAX(secuencia) FROM sondeos_dispositivo), 0)";
    if (m_db.tableExists("sondeos"))
        maximos += ", COALESCE((SELECT MAX(secuencia) FROM sondeos), 0)";
    SQLite::Statement secuencia(m_db, "SELECT MAX(" + maximos + ")");
    secuencia.executeStep();
    m_secuencia = secuencia.getColumn(0).getInt64();
    m_confirmador = std::thread([this] { confirmarLotes(); });
}

Almacen::~Almacen()
{
    {
        std::lock_guard<std::mutex> lock(m_cerrojo);
        m_parar = true;
    }
    m_hayLote.notify_all();
    m_confirmador.join();
    m_sentencias.clear();
    if (m_descriptorWal >= 0)
        ::close(m_descriptorWal);
}

SQLite::Statement &Almacen::sentencia(const std::string &sql)
{
    auto &s = m_sentencias[sql];
    if (!s)
        s = std::make_unique<SQLite::Statement>(m_db, sql);
    // A statement whose last step failed reports it again on reset; that is not news here.
    s->tryReset();
    s->clearBindings();
    m_usadas.push_back(s.get());
    return *s;
}

void Almacen::terminarSentencias()
{
    for (SQLite::Statement *s : m_usadas)
        s->tryReset();
    m_usadas.clear();
}

std::uint64_t Almacen::loteAEsperar() const
{
    if (m_enLote)
        return m_lote;
    return m_lote > m_confirmado.load() ? m_lote : 0;
}

Almacen::Escritura::Escritura(Almacen &almacen) : m_almacen(almacen)
{
    if (!m_almacen.m_enLote) {
        m_almacen.m_db.exec("BEGIN IMMEDIATE");
        m_almacen.m_enLote = true;
        ++m_almacen.m_lote;
    }
    ++m_almacen.m_escriturasTotales;
    try {
        m_almacen.sentencia("SAVEPOINT escritura").exec();
    } catch (...) {
        // The batch is open: the committer must close it even if this change never starts.
        m_almacen.m_hayLote.notify_one();
        throw;
    }
}

Almacen::Escritura::~Escritura()
{
    if (m_confirmada)
        return;
    try {
        m_almacen.sentencia("ROLLBACK TO escritura").exec();
        m_almacen.sentencia("RELEASE escritura").exec();
    } catch (...) {
        // The batch itself will fail to commit and tell its waiters.
    }
    // A refused change still leaves its batch open: the committer must close it.
    m_almacen.m_hayLote.notify_one();
}

void Almacen::Escritura::commit()
{
    m_almacen.sentencia("RELEASE escritura").exec();
    m_confirmada = true;
    m_almacen.m_hayLote.notify_one();
}

void Almacen::confirmarLotes()
{
    std::unique_lock<std::mutex> lock(m_cerrojo);
    for (;;) {
        m_hayLote.wait(lock, [this] { return m_enLote || m_parar; });
        if (m_enLote) {
            terminarSentencias();
            const std::uint64_t lote = m_lote;
            std::string error;
            try {
                m_db.exec("COMMIT");
            } catch (const std::exception &e) {
                error = e.what();
                try {
                    m_db.exec("ROLLBACK");
                } catch (...) {
                }
            }
            m_enLote = false;
            // The commit is in the log file; making it durable needs no lock, so the
            // next batch works meanwhile. Answers wait for this flush.
            lock.unlock();
            // A commit whose flush failed may or may not be on disk: no answer can say either,
            // so the service stops (devices re-read once it is back).
            if (error.empty() && !volcarRegistro())
                detenerTrasVolcadoFallido();
            {
                std::lock_guard<std::mutex> lotes(m_mutexLotes);
                if (!error.empty()) {
                    m_errorLote = error;
                    m_fallidos.insert(lote);
                }
                m_confirmado = lote;
            }
            m_loteHecho.notify_all();
            lock.lock();
        }
        if (m_parar && !m_enLote)
            return;
    }
}

void Almacen::detenerTrasVolcadoFallido()
{
    const int error = errno;
    std::fprintf(stderr,
                 "comandas-servicio: no se pudo volcar el registro de escritura a disco (%s): lo último confirmado"
                 " puede estar guardado o no, y el servicio se detiene para no contestar en falso\n",
                 std::strerror(error));
    std::fflush(stderr);
    std::abort();
}

bool Almacen::volcarRegistro()
{
    if (m_fallarVolcado.exchange(false)) {
        errno = EIO;
        return false;
    }
    if (m_descriptorWal < 0)
        m_descriptorWal = ::open((m_db.getFilename() + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    return m_descriptorWal >= 0 && ::fdatasync(m_descriptorWal) == 0;
}

void Almacen::esperarLote(std::uint64_t lote)
{
    if (lote == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutexLotes);
    m_loteHecho.wait(lock, [this, lote] { return m_confirmado.load() >= lote; });
    if (m_fallidos.count(lote))
        throw std::runtime_error("no se pudieron guardar los datos: " + m_errorLote);
}



std::int64_t Almacen::siguienteSecuencia()
{
    return ++m_secuencia;
}

std::string Almacen::config(const std::string &clave, const std::string &porDefecto)
{
    SQLite::Statement &q = sentencia("SELECT valor FROM config WHERE clave = ?");
    q.bind(1, clave);
    const std::string valor = q.executeStep() ? q.getColumn(0).getString() : porDefecto;
    q.reset();
    return valor;
}

} // namespace servicio
