/*
 * Builds the Opciones the service starts with, from the command line and from settings files.
 * leerOpciones walks the arguments from left to right, and leerAjustes walks a file line by line;
 * both store the options that take a value through ponerValor, so the same checks apply to either
 * source. Each value is written as soon as it is read, so the last one given wins. Whatever cannot
 * be understood ends in a std::runtime_error with a text for the user.
 */
#include "arranque/opciones.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace servicio {

// The extern declaration in the header is what makes this constant visible to other sources. The
// defaults quoted in the text repeat those of Opciones and have to change with them.
const char *const kAyuda =
    "Uso: comandas-servicio [opciones]\n"
    "Servicio de gestión de referencia: atiende a los camareros y a las pantallas de cocina\n"
    "en /WcfServiceLibraryMorlant/ y guarda los datos del restaurante en SQLite.\n\n"
    "  --direccion IP      dirección en la que escuchar (por defecto 127.0.0.1)\n"
    "  --puerto N          puerto TCP; 0 elige uno libre (por defecto 8000)\n"
    "  --base-datos FICH   fichero SQLite (por defecto comandas.sqlite); se crea si no existe\n"
    "  --semilla FICH      datos iniciales (JSON) para una base de datos nueva\n"
    "                      (por defecto el restaurante de demostración)\n"
    "  --cola-impresion CARPETA  carpeta en la que deja los tiques para la impresora\n"
    "                      (por defecto cola-impresion, junto a la base de datos)\n"
    "  --ajustes FICH      lee esos ajustes, una línea «clave = valor» por ajuste, con las\n"
    "                      claves direccion, puerto, base-datos, semilla y cola-impresion;\n"
    "                      las opciones que lo siguen en la línea de órdenes mandan sobre él\n"
    "  --permitir-fallos   acepta órdenes de inyección de fallos, solo desde esta máquina\n"
    "  --pedidos-de-ejemplo  en una base de datos nueva, pone los pedidos de ejemplo de la\n"
    "                      semilla, para que la cocina tenga algo que mostrar\n"
    "  --sin-ids-de-cambio no anuncia ni guarda los identificadores de cambio: cada petición\n"
    "                      repetida se vuelve a hacer, como en un servicio que no los conoce\n"
    "  --copia FICH        escribe en FICH una copia coherente de la base de datos (la de\n"
    "                      --base-datos) mientras el servicio sigue atendiendo, y termina\n"
    "  --version           muestra la versión y termina\n"
    "  --help              muestra esta ayuda\n\n"
    "Al arrancar escribe en una línea de la salida estándar la dirección elegida,\n"
    "por ejemplo: http://127.0.0.1:8000\n";

namespace {

// The whole text must be a number: "80a" stops before the end, "70000" is out of range, and an
// empty text is refused. 0 is valid.
int puertoDe(const std::string &texto)
{
    int puerto = -1;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), puerto);
    if (texto.empty() || error != std::errc() || fin != texto.data() + texto.size() || puerto < 0 || puerto > 65535)
        throw std::runtime_error("puerto no válido: «" + texto + "» (de 0 a 65535)");
    return puerto;
}

// The keys both the command line (as --clave) and a settings file know.
bool esClave(std::string_view clave)
{
    // Keep this list in step with ponerValor, which ignores a key it does not know: one added only
    // here would be accepted and its value lost.
    for (const std::string_view conocida : {"direccion", "puerto", "base-datos", "semilla", "cola-impresion"}) {
        if (clave == conocida)
            return true;
    }
    return false;
}

// Expects a key that esClave accepts. Only the port is checked here; the other values are stored
// as they come.
void ponerValor(std::string_view clave, const std::string &valor, Opciones &o)
{
    if (clave == "direccion")
        o.direccion = valor;
    else if (clave == "puerto")
        o.puerto = puertoDe(valor);
    else if (clave == "base-datos")
        o.baseDatos = valor;
    else if (clave == "semilla")
        o.semilla = valor;
    else if (clave == "cola-impresion")
        o.colaImpresion = valor;
}

// Also drops '\r', so files with Windows line endings read the same. Spaces inside the text stay.
std::string recortar(const std::string &texto)
{
    const auto inicio = texto.find_first_not_of(" \t\r");
    if (inicio == std::string::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(" \t\r") - inicio + 1);
}

} // namespace

// Lines before a faulty one have already been applied to `opciones` when this throws.
void leerAjustes(std::istream &entrada, const std::string &origen, Opciones &opciones)
{
    std::string linea;
    for (int numero = 1; std::getline(entrada, linea); ++numero) {
        // Without a '#', find gives npos and substr takes the whole line. The cut is made at the
        // first '#' wherever it stands, so a value cannot contain one.
        const std::string texto = recortar(linea.substr(0, linea.find('#')));
        if (texto.empty())
            continue;
        // Only the first '=' separates, so a value may contain more of them.
        const auto igual = texto.find('=');
        const std::string donde = origen + ", línea " + std::to_string(numero) + ": ";
        if (igual == std::string::npos)
            throw std::runtime_error(donde + "falta «=» entre la clave y su valor");
        const std::string clave = recortar(texto.substr(0, igual));
        const std::string valor = recortar(texto.substr(igual + 1));
        // Puts the file and line before the message, both for an unknown key and for a port that
        // puertoDe refuses.
        try {
            if (!esClave(clave))
                throw std::runtime_error("clave desconocida «" + clave + "»");
            ponerValor(clave, valor, opciones);
        } catch (const std::runtime_error &e) {
            throw std::runtime_error(donde + e.what());
        }
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells the
    // second case apart.
    if (entrada.bad())
        throw std::runtime_error("no se pudo leer " + origen);
}

Opciones leerOpciones(const std::vector<std::string> &argumentos, Opciones o)
{
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string &a = argumentos[i];
        // Moves `i` on to the value, so the loop does not take it for an option. The next argument
        // is taken whatever it looks like, even if it begins with "--".
        auto valor = [&]() -> const std::string & {
            if (i + 1 >= argumentos.size())
                throw std::runtime_error("falta el valor de " + a);
            return argumentos[++i];
        };
        if (a == "--help" || a == "-h") {
            // Reading goes on after this, so a wrong option further along still throws.
            o.ayuda = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--ajustes") {
            const std::string &fichero = valor();
            std::ifstream entrada(fichero);
            if (!entrada)
                throw std::runtime_error("no se puede abrir el fichero de ajustes " + fichero);
            leerAjustes(entrada, fichero, o);
        } else if (a == "--permitir-fallos") {
            o.fallos = true;
        } else if (a == "--pedidos-de-ejemplo") {
            o.ejemplos = true;
        } else if (a == "--sin-ids-de-cambio") {
            o.idsDeCambio = false;
        } else if (a == "--copia") {
            o.copia = valor();
        } else if (a.rfind("--", 0) == 0 && esClave(std::string_view(a).substr(2))) {
            // `a` stays bound to the option although valor() advances `i`, so the order in which
            // these arguments are evaluated does not matter.
            ponerValor(std::string_view(a).substr(2), valor(), o);
        } else {
            throw std::runtime_error("opción desconocida: " + a);
        }
    }
    return o;
}

} // namespace servicio
