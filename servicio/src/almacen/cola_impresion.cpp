/*
 * Puts each ticket on disk as a new file in the spool folder, so that a reader of the folder finds
 * either a complete ticket or none under its final name. The text is first written and synced
 * under a dotted partial name, then hard-linked to its final name, and the folder is synced last.
 * Failed system calls in the helpers become std::runtime_error with the errno text, while a name
 * already taken leads to another try.
 */
#include "almacen/cola_impresion.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace servicio {

namespace {

// UTC, so that names sort by time across a change of the clocks.
std::string marcaDeTiempo()
{
    const auto ahora = std::chrono::system_clock::now();
    const std::time_t segundos = std::chrono::system_clock::to_time_t(ahora);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
    std::tm partes{};
    gmtime_r(&segundos, &partes);
    char fecha[32];
    std::strftime(fecha, sizeof fecha, "%Y%m%dT%H%M%S", &partes);
    char texto[48];
    // The milliseconds are zero-padded so that text order matches time order: 7 ms gives ".007",
    // which sorts before ".012".
    std::snprintf(texto, sizeof texto, "%s.%03dZ", fecha, int(ms));
    return texto;
}

[[noreturn]] void fallar(const std::string &que, int error)
{
    throw std::runtime_error(que + ": " + std::strerror(error));
}

void escribirTodo(int fd, const std::string &texto, const std::filesystem::path &fichero)
{
    // A write may accept only part of the text. If 4096 of 5000 bytes go through, the next call
    // starts at offset 4096 with the remaining 904.
    std::size_t escrito = 0;
    while (escrito < texto.size()) {
        const ssize_t n = ::write(fd, texto.data() + escrito, texto.size() - escrito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fallar("no se pudo escribir " + fichero.string(), errno);
        escrito += std::size_t(n);
    }
}

// Writes the whole text to a file that did not exist; false when it did.
bool crearConTexto(const std::filesystem::path &fichero, const std::string &texto)
{
    const int fd = ::open(fichero.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST)
        return false;
    if (fd < 0)
        fallar("no se pudo crear " + fichero.string(), errno);
    try {
        escribirTodo(fd, texto, fichero);
        if (::fsync(fd) != 0)
            fallar("no se pudo guardar " + fichero.string(), errno);
    } catch (...) {
        ::close(fd);
        ::unlink(fichero.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(fichero.c_str());
        fallar("no se pudo cerrar " + fichero.string(), error);
    }
    return true;
}

void sincronizarCarpeta(const std::filesystem::path &carpeta)
{
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fallar("no se pudo abrir " + carpeta.string(), errno);
    const int resultado = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (resultado != 0)
        fallar("no se pudo guardar " + carpeta.string(), error);
}

} // namespace

std::filesystem::path ColaImpresion::escribir(std::string_view clase, const std::string &texto) const
{
    std::error_code error;
    std::filesystem::create_directories(m_carpeta, error);
    if (error)
        throw std::runtime_error("no se pudo crear la carpeta " + m_carpeta.string() + ": " + error.message());
    // One counter for the whole process: names differ even within a millisecond.
    static std::atomic<std::uint64_t> contador{0};
    // Each turn takes a fresh counter value, so a collision on either the partial or the final
    // name is retried under a different one.
    for (;;) {
        char numero[24];
        std::snprintf(numero, sizeof numero, "%06llu", static_cast<unsigned long long>(++contador));
        const std::string nombre = marcaDeTiempo() + "-" + numero + "-" + std::string(clase) + ".txt";
        const std::filesystem::path final = m_carpeta / nombre;
        const std::filesystem::path parcial = m_carpeta / ("." + nombre + ".parcial");
        if (!crearConTexto(parcial, texto))
            continue;
        // Giving the written file its name refuses, unlike a rename, to replace another.
        const int enlazado = ::link(parcial.c_str(), final.c_str());
        const int fallo = errno;
        ::unlink(parcial.c_str());
        if (enlazado != 0 && fallo == EEXIST)
            continue;
        if (enlazado != 0)
            fallar("no se pudo dejar " + final.string() + " en la cola", fallo);
        // The file's own fsync covers its contents, not its directory entry; syncing the folder
        // makes the new name last through a power cut.
        sincronizarCarpeta(m_carpeta);
        return final;
    }
}

std::filesystem::path carpetaImpresionDe(const std::string &baseDatos)
{
    // Made absolute first, because a bare "datos.db" has an empty parent path; "/srv/datos.db"
    // gives "/srv/cola-impresion".
    return std::filesystem::absolute(baseDatos).parent_path() / "cola-impresion";
}

} // namespace servicio
