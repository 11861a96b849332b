/*
 * Lays out kitchen orders, kitchen comments and customer bills as plain text for paper
 * kAnchoTicket characters wide. Each public function gathers finished lines in a vector, starting
 * with anadirCabecera, and unir joins them at the end. Free text goes through partirEnLineas,
 * which blanks control characters and wraps, by way of anadirConPrefijo or, where an amount stands
 * at the right, anadirConImporte. Widths are counted in characters and not in bytes, so that
 * accented letters do not shift the columns.
 */
#include "reglas/impresion.h"

#include "base/texto.h"
#include "base/tiempo.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace servicio {

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. The cast avoids the
// sign of char.
bool esContinuacion(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Tabs, carriage returns and the like would break the columns, and a printer may take
// them for commands: each is a blank on paper.
std::string sinControles(std::string_view texto)
{
    std::string limpio(texto);
    for (char &c : limpio) {
        // Compared unsigned, the bytes of accented letters are 0x80 or more and stay untouched.
        // Line feeds are kept because partirEnLineas splits paragraphs on them.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\n') || b == 0x7F)
            c = ' ';
    }
    return limpio;
}

std::vector<std::string> palabras(std::string_view parrafo)
{
    std::vector<std::string> lista;
    std::size_t i = 0;
    while (i < parrafo.size()) {
        // Without a further blank find gives npos, which min turns into the end of the text. Runs
        // of blanks yield no empty words, so they shrink to one when the words are joined again.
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
    std::size_t bytes = 0;
    for (std::size_t caracteres = 0; bytes < palabra.size() && caracteres < n; ++caracteres) {
        // Takes a character's first byte and then its continuation bytes, so a cut never falls
        // inside a character. With `n` of at least 1 and a word that is not empty it advances,
        // which the cutting loop in partirParrafo needs to end.
        ++bytes;
        while (bytes < palabra.size() && esContinuacion(palabra[bytes]))
            ++bytes;
    }
    return {palabra.substr(0, bytes), palabra.substr(bytes)};
}

void partirParrafo(std::string_view parrafo, std::size_t ancho, std::vector<std::string> &lineas)
{
    std::string actual;
    for (std::string palabra : palabras(parrafo)) {
        // The 1 is the blank between words: at width 10, "sopa de" and "ajo" would need 7 + 1 + 3
        // = 11, so "ajo" starts a new line.
        if (!actual.empty() && largoUtf8(actual) + 1 + largoUtf8(palabra) <= ancho) {
            actual += ' ' + palabra;
            continue;
        }
        if (!actual.empty())
            lineas.push_back(std::exchange(actual, {}));
        // A word longer than a line is cut where the line ends.
        while (largoUtf8(palabra) > ancho) {
            auto [cabe, resto] = cortarPalabra(palabra, ancho);
            lineas.push_back(std::move(cabe));
            palabra = std::move(resto);
        }
        // The rest of a cut word opens the next line, and following words may still join it.
        actual = std::move(palabra);
    }
    // Pushed even when empty: a blank paragraph keeps its line, and callers get at least one line
    // for any text.
    lineas.push_back(std::move(actual));
}

// The text after `prefijo`, wrapped, with the lines after the first under the text.
void anadirConPrefijo(std::vector<std::string> &salida, const std::string &prefijo, std::string_view texto)
{
    // The width left is an unsigned subtraction, so the prefix must be shorter than the paper.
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
    // Turns "1.500" into "1.5" and "2.000" into "2". The decimal point stops the loop, so "10.000"
    // gives "10" and not "1"; this depends on decimalTexto writing the decimals.
    while (texto.back() == '0')
        texto.pop_back();
    if (texto.back() == '.')
        texto.pop_back();
    return texto;
}

void anadirCabecera(std::vector<std::string> &salida, const std::string &titulo, const CabeceraTicket &c)
{
    salida.push_back(regla('='));
    // The title is put down as it comes, without wrapping, so it has to fit on one line.
    salida.push_back(titulo);
    anadirConPrefijo(salida, "Mesa: ", c.mesa + " (" + c.area + ")");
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
    if (l.peso > 0)
        nombre += " Peso: " + cantidadTexto(l.peso);
    anadirConPrefijo(salida, cantidadTexto(l.uds) + " x ", nombre);
    std::string platos;
    for (std::size_t i = 0; i < l.platos.size(); ++i) {
        // Courses without units are left out: counts of 1, 0, 2, 0 print "Plato 1: 1  Plato 3: 2".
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
    // The column where the amount starts: a figure of 5 characters starts after 37. The text is
    // wrapped to one less, so at least one blank always separates them. The prefix and the figure
    // together must leave room for text.
    const std::size_t columna = kAnchoTicket - cifra.size();
    const std::vector<std::string> partes = partirEnLineas(texto, columna - 1 - sangria);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        std::string linea = (i == 0 ? prefijo : std::string(sangria, ' ')) + partes[i];
        if (i == 0)
            linea += std::string(columna - largoUtf8(linea), ' ') + cifra;
        salida.push_back(std::move(linea));
    }
}

std::string unir(const std::vector<std::string> &lineas)
{
    std::string texto;
    for (const std::string &l : lineas) {
        // Trailing blanks are dropped, so a label with an empty text, such as "Mesa: ", ends at
        // its colon.
        std::string_view sinFinal(l);
        while (!sinFinal.empty() && sinFinal.back() == ' ')
            sinFinal.remove_suffix(1);
        texto.append(sinFinal);
        texto += '\n';
    }
    return texto;
}

} // namespace

std::vector<std::string> partirEnLineas(std::string_view texto, std::size_t ancho)
{
    const std::string limpio = sinControles(texto);
    std::vector<std::string> lineas;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fin = std::min(limpio.find('\n', inicio), limpio.size());
        // A width of 0 is raised to 1, as cutting a long word to 0 characters would never finish.
        partirParrafo(std::string_view(limpio).substr(inicio, fin - inicio), std::max<std::size_t>(ancho, 1), lineas);
        if (fin == limpio.size())
            return lineas;
        // A line feed at the very end leaves one more empty paragraph: "a" and a line feed give
        // "a" and an empty line.
        inicio = fin + 1;
    }
}

std::string textoComanda(const ComandaTicket &comanda)
{
    std::vector<std::string> salida;
    anadirCabecera(salida, "COMANDA", comanda.cabecera);
    for (const GrupoTicket &g : comanda.grupos) {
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
    // Printed just when the caller gives a difference, so that the amounts above can be added up
    // to the total; it is not worked out or checked here.
    if (cuenta.redondeo != 0)
        anadirConImporte(salida, "", "Redondeo", cuenta.redondeo);
    anadirConImporte(salida, "", "TOTAL", cuenta.total);
    if (!cuenta.impuesto.empty()) {
        // The tax is taken out of the total and the base is what remains, so both add up to the
        // total to the cent.
        const Centimos cuota = cuotaIncluida(cuenta.total, cuenta.porcentaje);
        anadirConImporte(salida, "", "Base imponible", cuenta.total - cuota);
        anadirConImporte(salida, "", cuenta.impuesto + " " + std::to_string(cuenta.porcentaje) + "% (incluido)", cuota);
    }
    if (!cuenta.cobros.empty()) {
        salida.push_back(regla('-'));
        for (const CobroCuenta &c : cuenta.cobros)
            anadirConImporte(salida, "", c.nombre, c.importe);
        // The leftover belongs to the payments: without any payment listed it is not printed,
        // whatever its value.
        if (cuenta.cambio != 0)
            anadirConImporte(salida, "", cuenta.sobrante, cuenta.cambio);
    }
    salida.push_back(regla('='));
    return unir(salida);
}

} // namespace servicio
