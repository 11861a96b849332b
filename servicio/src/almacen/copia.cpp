#include "almacen/copia.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace servicio {

namespace {

SQLite::Database abrirCopia(const std::string &fichero)
{
    try {
        return SQLite::Database(fichero, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception &e) {
        throw std::runtime_error("no se puede crear la copia " + fichero + ": " + e.what());
    }
}

} // namespace

int copiarBase(const std::string &origen, const std::string &destino)
{
    namespace fs = std::filesystem;
    if (!fs::exists(origen))
        throw std::runtime_error("no existe la base de datos " + origen);
    // Written beside its place and moved there once checked: a copy cut half-way never
    // stands where the last good one was.
    const std::string provisional = destino + ".parcial";
    fs::remove(provisional);
    int paginas = 0;
    {
        SQLite::Database fuente(origen, SQLite::OPEN_READONLY);
        fuente.setBusyTimeout(5000);
        SQLite::Database copia = abrirCopia(provisional);
        SQLite::Backup respaldo(copia, fuente);
        // All pages in one step: one read transaction, one moment. Busy or locked only while
        // the service checkpoints; then try again.
        for (int intentos = 0;; ++intentos) {
            const int r = respaldo.executeStep(-1);
            if (r == SQLITE_DONE)
                break;
            if ((r != SQLITE_BUSY && r != SQLITE_LOCKED) || intentos >= 100)
                throw std::runtime_error("no se pudo copiar la base de datos (código " + std::to_string(r) + ")");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        paginas = respaldo.getTotalPageCount();
        copia.exec("PRAGMA journal_mode=DELETE");
        SQLite::Statement integridad(copia, "PRAGMA integrity_check");
        if (!integridad.executeStep() || integridad.getColumn(0).getString() != "ok")
            throw std::runtime_error("la copia no pasa integrity_check");
    }
    fs::rename(provisional, destino);
    return paginas;
}

} // namespace servicio
