/*
 * Lays out kitchen orders, comments and bills as text of kAnchoTicket columns and leaves texts as
 * files in a queue folder. Each texto function gathers lines in a vector, starting with the shared
 * header, and unir joins them; wrapping goes through partirEnLineas, which cuts between UTF-8
 * characters and not inside them. ColaImpresion::escribir writes the text under a partial name,
 * syncs it and only then links it to its final name, so whoever reads the queue finds whole files
 * under the final names.
 */
#include "impresion.h"

#include "procedimientos.h"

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

bool esContinuacion(char c)
{
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx: "ó" is C3 B3, and
    // only B3 passes.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Tabs, carriage returns and the like would break the columns, and a printer may take
// them for commands: each is a blank on paper.
std::string sinControles(std::string_view texto)
{
    std::string limpio(texto);
    for (char &c : limpio) {
        const auto b = static_cast<unsigned char>(c);
        // The newline stays because partirEnLineas splits on it. The test uses the unsigned byte:
        // as a signed char, the bytes of an accented letter would be negative and be blanked too.
        if ((b < 0x20 && c != '\n') || b == 0x7F)
            c = ' ';
    }
    return limpio;
}

std::vector<std::string> palabras(std::string_view parrafo)
{
    // Runs of blanks yield no empty words: "a  b" gives two words, and a paragraph of blanks gives
    // an empty list.
    std::vector<std::string> lista;
    std::size_t i = 0;
    while (i < parrafo.size()) {
        const std::size_t fin = std::min(parrafo.find(' ', i), parrafo.size());
        if (fin > i)
            lista.emplace_back(parrafo.substr(i, fin - i));
        i = fin + 1;
    }
    return lista;
}

// The first `n` characters of a word and the rest.
std::pair<std::string, std::string> cortarPalabra(const std::string &palabra, std::size_t n)
{
    // Each round takes a first byte and then its continuation bytes, so no character is split:
    // "años" with n = 2 is cut after 3 bytes, into "añ" and "os".
    std::size_t bytes = 0;
    for (std::size_t caracteres = 0; bytes < palabra.size() && caracteres < n; ++caracteres) {
        ++bytes;
        while (bytes < palabra.size() && esContinuacion(palabra[bytes]))
            ++bytes;
    }
    return {palabra.substr(0, bytes), palabra.substr(bytes)};
}

void partirParrafo(std::string_view parrafo, std::size_t ancho, std::vector<std::string> &lineas)
{
    // Words are added while they fit, counting the blank between them. With a width of 10, "uno
    // dos tres" gives "uno dos" and "tres", as 7 + 1 + 4 is over 10.
    std::string actual;
    for (std::string palabra : palabras(parrafo)) {
        if (!actual.empty() && largoUtf8(actual) + 1 + largoUtf8(palabra) <= ancho) {
            actual += ' ' + palabra;
            continue;
        }
        if (!actual.empty())
            lineas.push_back(std::exchange(actual, {}));
        // A word longer than a line is cut where the line ends.
        while (largoUtf8(palabra) > ancho) {
            // The width is at least 1, as partirEnLineas sees to, so every cut takes a character
            // or more and the loop ends.
            auto [cabe, resto] = cortarPalabra(palabra, ancho);
            lineas.push_back(std::move(cabe));
            palabra = std::move(resto);
        }
        // What is left of a cut word opens the next line, and the following words may still join
        // it.
        actual = std::move(palabra);
    }
    // Pushed even when empty: a blank paragraph stays as an empty line, and partirEnLineas returns
    // one line at least, so that a prefix is printed even with no text after it.
    lineas.push_back(std::move(actual));
}

// The text after `prefijo`, wrapped, with the lines after the first under the text.
void anadirConPrefijo(std::vector<std::string> &salida, const std::string &prefijo, std::string_view texto)
{
    // Measured in characters, not bytes: "Descripción: " takes 13 columns but 14 bytes. The prefix
    // must be shorter than kAnchoTicket, as the subtraction below is unsigned.
    const std::size_t sangria = largoUtf8(prefijo);
    const std::vector<std::string> partes = partirEnLineas(texto, kAnchoTicket - sangria);
    for (std::size_t i = 0; i < partes.size(); ++i)
        salida.push_back((i == 0 ? prefijo : std::string(sangria, ' ')) + partes[i]);
}

std::string regla(char c)
{
    return std::string(kAnchoTicket, c);
}

std::string cantidadTexto(double uds)
{
    std::string texto = decimalTexto(uds, 3);
    // "1.500" becomes "1.5" and "2.000" becomes "2". The zeros stop at the decimal point, so
    // decimalTexto has to give one: without it, "10" would turn into "1".
    while (texto.back() == '0')
        texto.pop_back();
    if (texto.back() == '.')
        texto.pop_back();
    return texto;
}

void anadirCabecera(std::vector<std::string> &salida, const std::string &titulo, const CabeceraTicket &c)
{
    salida.push_back(regla('='));
    salida.push_back(titulo);
    anadirConPrefijo(salida, "Mesa: ", c.mesa + " (" + c.area + ")");
    // Optional data leaves no line at all: an empty description here, and a number of diners of
    // zero or less below.
    if (!c.descripcion.empty())
        anadirConPrefijo(salida, "Descripción: ", c.descripcion);
    if (c.comensales > 0)
        salida.push_back("Comensales: " + std::to_string(c.comensales));
    anadirConPrefijo(salida, "Camarero: ", c.camarero);
    salida.push_back("Fecha: " + horaLocal(c.momento, "%d/%m/%Y %H:%M"));
    salida.push_back(regla('='));
}

void anadirLinea(std::vector<std::string> &salida, const LineaTicket &l)
{
    std::string nombre = l.nombre;
    // The weight joins the name before wrapping, so a long name pushes it to the next line instead
    // of past the edge.
    if (l.peso > 0)
        nombre += " Peso: " + cantidadTexto(l.peso);
    anadirConPrefijo(salida, cantidadTexto(l.uds) + " x ", nombre);
    std::string platos;
    for (std::size_t i = 0; i < l.platos.size(); ++i) {
        // The position gives the course number, counted from 1, and courses without units are left
        // out: {2, 0, 1} prints "Plato 1: 2  Plato 3: 1".
        if (l.platos[i] > 0)
            platos += (platos.empty() ? "" : "  ") + ("Plato " + std::to_string(i + 1) + ": ") + std::to_string(l.platos[i]);
    }
    if (!platos.empty())
        anadirConPrefijo(salida, "    ", platos);
}

// The text wrapped after `prefijo`, with the amount at the right end of its first line.
void anadirConImporte(std::vector<std::string> &salida, const std::string &prefijo, std::string_view texto,
                      Centimos importe)
{
    const std::string cifra = textoImporte(importe);
    const std::size_t sangria = largoUtf8(prefijo);
    const std::size_t columna = kAnchoTicket - cifra.size();
    // Leaves a blank column between text and amount. If the ticket had 40 columns, an amount of 5
    // would start after column 35, and with a prefix of 4 the text would wrap at 30. Every line
    // uses this width, so the later ones stay clear of the amounts too.
    const std::vector<std::string> partes = partirEnLineas(texto, columna - 1 - sangria);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        std::string linea = (i == 0 ? prefijo : std::string(sangria, ' ')) + partes[i];
        // The first line is at most columna - 1 characters long, so the padding is at least one
        // blank and the amount ends at the right edge.
        if (i == 0)
            linea += std::string(columna - largoUtf8(linea), ' ') + cifra;
        salida.push_back(std::move(linea));
    }
}

std::string unir(const std::vector<std::string> &lineas)
{
    std::string texto;
    for (const std::string &l : lineas) {
        // Blanks at the end of a line are dropped here for every ticket, so an indented line
        // without text comes out empty. The last line ends in a newline as well.
        std::string_view sinFinal(l);
        while (!sinFinal.empty() && sinFinal.back() == ' ')
            sinFinal.remove_suffix(1);
        texto.append(sinFinal);
        texto += '\n';
    }
    return texto;
}

// UTC, so that names sort by time across a change of the clocks.
std::string marcaDeTiempo()
{
    const auto ahora = std::chrono::system_clock::now();
    const std::time_t segundos = std::chrono::system_clock::to_time_t(ahora);
    // Taken from the same reading of the clock as the seconds, so the two agree when a second
    // turns. Three fixed digits, 42 ms as "042", keep the order of the names right.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
    std::tm partes{};
    gmtime_r(&segundos, &partes);
    char fecha[32];
    std::strftime(fecha, sizeof fecha, "%Y%m%dT%H%M%S", &partes);
    char texto[48];
    std::snprintf(texto, sizeof texto, "%s.%03dZ", fecha, int(ms));
    return texto;
}

// The error comes as a value so that a caller can save errno before its clean-up, which may change
// it.
[[noreturn]] void fallar(const std::string &que, int error)
{
    throw std::runtime_error(que + ": " + std::strerror(error));
}

void escribirTodo(int fd, const std::string &texto, const std::filesystem::path &fichero)
{
    std::size_t escrito = 0;
    while (escrito < texto.size()) {
        // A write may take only part of the text: if 4096 bytes of 10000 go out, the next call
        // starts at byte 4096.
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
        // The content has to reach the disk before escribir gives the file its final name;
        // otherwise a power cut could leave a ticket in the queue that is empty or cut short.
        if (::fsync(fd) != 0)
            fallar("no se pudo guardar " + fichero.string(), errno);
    } catch (...) {
        ::close(fd);
        ::unlink(fichero.c_str());
        // With the partial file gone, a failed write leaves nothing in the folder, and the caller
        // still gets the original reason.
        throw;
    }
    // Some file systems report a failed write only on closing, so the file does not count as
    // written until this succeeds.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(fichero.c_str());
        fallar("no se pudo cerrar " + fichero.string(), error);
    }
    return true;
}

void sincronizarCarpeta(const std::filesystem::path &carpeta)
{
    // Syncing a file does not save its entry in the folder. The folder needs its own fsync, or the
    // new name could be lost in a power cut.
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

std::vector<std::string> partirEnLineas(std::string_view texto, std::size_t ancho)
{
    // Blank lines are kept: "a\n\nb" gives three lines, "a\n" gives two with the second empty, and
    // an empty text gives one empty line. A width of 0 counts as 1.
    const std::string limpio = sinControles(texto);
    std::vector<std::string> lineas;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fin = std::min(limpio.find('\n', inicio), limpio.size());
        partirParrafo(std::string_view(limpio).substr(inicio, fin - inicio), std::max<std::size_t>(ancho, 1), lineas);
        if (fin == limpio.size())
            return lineas;
        inicio = fin + 1;
    }
}

std::string textoComanda(const ComandaTicket &comanda)
{
    std::vector<std::string> salida;
    anadirCabecera(salida, "COMANDA", comanda.cabecera);
    for (const GrupoTicket &g : comanda.grupos) {
        // With an empty prefix, anadirConPrefijo simply wraps the text over the full width.
        anadirConPrefijo(salida, "", g.impresora);
        salida.push_back(regla('-'));
        for (const LineaTicket &l : g.lineas)
            anadirLinea(salida, l);
        salida.push_back(regla('='));
    }
    if (!comanda.comentarios.empty()) {
        salida.push_back("Comentarios:");
        for (const std::string &c : comanda.comentarios)
            anadirConPrefijo(salida, "- ", c);
        salida.push_back(regla('='));
    }
    return unir(salida);
}

std::string textoComentario(const CabeceraTicket &cabecera, const std::string &comentario)
{
    std::vector<std::string> salida;
    anadirCabecera(salida, "COMENTARIO PARA COCINA", cabecera);
    anadirConPrefijo(salida, "", comentario);
    salida.push_back(regla('='));
    return unir(salida);
}

std::string textoCuenta(const CuentaTicket &cuenta)
{
    std::vector<std::string> salida;
    anadirCabecera(salida, cuenta.titulo, cuenta.cabecera);
    anadirConPrefijo(salida, "", cuenta.documento);
    salida.push_back(regla('-'));
    for (const LineaCuenta &l : cuenta.lineas) {
        anadirConImporte(salida, textoCantidadCorta(l.uds) + " x ", l.nombre, l.importe);
        if (l.regalo > 0)
            salida.push_back("    Invitación: " + textoCantidadCorta(l.regalo));
        for (const std::string &d : l.detalle)
            anadirConPrefijo(salida, "    ", d);
    }
    salida.push_back(regla('-'));
    // A rounding of either sign is printed; only zero leaves no line.
    if (cuenta.redondeo != 0)
        anadirConImporte(salida, "", "Redondeo", cuenta.redondeo);
    anadirConImporte(salida, "", "TOTAL", cuenta.total);
    if (!cuenta.impuesto.empty()) {
        const Centimos cuota = cuotaIncluida(cuenta.total, cuenta.porcentaje);
        // The base is what remains of the total, not a second rounded calculation, so both lines
        // always add up to it: with a total of 1100 cents and a tax of 100, the base is 1000.
        anadirConImporte(salida, "", "Base imponible", cuenta.total - cuota);
        anadirConImporte(salida, "", cuenta.impuesto + " " + std::to_string(cuenta.porcentaje) + "% (incluido)", cuota);
    }
    if (!cuenta.cobros.empty()) {
        salida.push_back(regla('-'));
        for (const CobroCuenta &c : cuenta.cobros)
            anadirConImporte(salida, "", c.nombre, c.importe);
        // Change is printed only below a list of payments, with the label that the caller set in
        // sobrante.
        if (cuenta.cambio != 0)
            anadirConImporte(salida, "", cuenta.sobrante, cuenta.cambio);
    }
    salida.push_back(regla('='));
    return unir(salida);
}

std::filesystem::path ColaImpresion::escribir(std::string_view clase, const std::string &texto) const
{
    std::error_code error;
    std::filesystem::create_directories(m_carpeta, error);
    if (error)
        throw std::runtime_error("no se pudo crear la carpeta " + m_carpeta.string() + ": " + error.message());
    // One counter for the whole process: names differ even within a millisecond.
    static std::atomic<std::uint64_t> contador{0};
    // A name already taken, partial or final, is no error: the next round makes another with a
    // higher number. It can happen when another process, with a counter of its own, writes to the
    // same folder.
    for (;;) {
        char numero[24];
        // Padding to six digits keeps tickets of the same millisecond in the order of their
        // numbers.
        std::snprintf(numero, sizeof numero, "%06llu", static_cast<unsigned long long>(++contador));
        const std::string nombre = marcaDeTiempo() + "-" + numero + "-" + std::string(clase) + ".txt";
        const std::filesystem::path final = m_carpeta / nombre;
        // The leading dot and the other ending let a reader that looks for .txt files pass over a
        // ticket still being written.
        const std::filesystem::path parcial = m_carpeta / ("." + nombre + ".parcial");
        if (!crearConTexto(parcial, texto))
            continue;
        // Giving the written file its name refuses, unlike a rename, to replace another.
        const int enlazado = ::link(parcial.c_str(), final.c_str());
        // Saved before the unlink, which may change errno. The partial name goes in either case;
        // after a successful link the file lives on under its final name.
        const int fallo = errno;
        ::unlink(parcial.c_str());
        if (enlazado != 0 && fallo == EEXIST)
            continue;
        if (enlazado != 0)
            fallar("no se pudo dejar " + final.string() + " en la cola", fallo);
        // Comes after both the link and the unlink, so that one sync saves the two changes to the
        // folder.
        sincronizarCarpeta(m_carpeta);
        return final;
    }
}

std::filesystem::path carpetaImpresionDe(const std::string &baseDatos)
{
    // Made absolute first, so the folder stays the same if the working directory changes later: a
    // bare file name has no parent path and would give a relative folder.
    return std::filesystem::absolute(baseDatos).parent_path() / "cola-impresion";
}

} // namespace servicio
