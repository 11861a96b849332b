/*
 * Reads and writes a request body that resembles a JavaScript object, with its keys in a fixed
 * order and its payloads unescaped. leer takes the eight simple values front to back with Lector,
 * then cuts the rest from the end backwards: the optional idCambio, jsonCheckOut, jsonDivDoc, and
 * what remains is json. escribirCuerpoPost produces the same layout, so a change to one needs the
 * same change in the other. A body that does not fit gives no result, only a reason in words.
 */
#include "peticion/cuerpo_post.h"

#include <array>
#include <charconv>
#include <system_error>

namespace servicio {

namespace {

// The order is part of the format: Lector finds a key by its index here and leer passes those
// indices as plain numbers, so moving or inserting an entry means renumbering its calls.
constexpr std::array<std::string_view, 11> kClaves = {
    "x", "idArticulo", "av", "tipoDoc", "uuid", "prcs",
    "accion", "modo", "json", "jsonDivDoc", "jsonCheckOut",
};

// Payload delimiters: searched from the end because payloads are not escaped.
constexpr std::string_view kAntesDeDivDoc = "', jsonDivDoc: '";
constexpr std::string_view kAntesDeCheckOut = "', jsonCheckOut: '";
constexpr std::string_view kAntesDeIdCambio = "', idCambio: '";
constexpr std::size_t kLargoIdCambio = 64;

bool esBlanco(char c)
{
    // Unlike std::isspace, this does not depend on the locale and accepts a negative char, such as
    // a byte of an accented letter.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view recortar(std::string_view s)
{
    while (!s.empty() && esBlanco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && esBlanco(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string comillas(std::string_view clave)
{
    std::string r = "«";
    r += clave;
    r += "»";
    return r;
}

int indiceDe(std::string_view clave)
{
    for (std::size_t i = 0; i < kClaves.size(); ++i)
        if (kClaves[i] == clave)
            return int(i);
    return -1;
}

// Reads the body front to back; every failure leaves its reason in `error`.
class Lector
{
public:
    // Keeps a view and not a copy, so the text must outlive the reader; the values that desnudo
    // gives out point into it too.
    explicit Lector(std::string_view texto) : m_texto(texto) {}

    std::string error;

    std::size_t posicion() const { return m_pos; }

    // Expects "clave: " at the cursor; `indice` is its place in the fixed order.
    bool clave(int indice)
    {
        const std::string_view esperada = kClaves[std::size_t(indice)];
        const std::string_view resto = m_texto.substr(m_pos);
        // The size test makes sure that both characters of ": " are there. Comparing them as well
        // keeps "json" from matching the start of "jsonDivDoc".
        if (resto.size() > esperada.size() + 1 && resto.starts_with(esperada)
            && resto.substr(esperada.size(), 2) == ": ") {
            m_pos += esperada.size() + 2;
            return true;
        }
        return fallarClave(esperada, indice, resto);
    }

    // Expects ", " and the next key.
    bool separadorYClave(int indice)
    {
        const std::string_view resto = m_texto.substr(m_pos);
        if (resto.starts_with(", ")) {
            m_pos += 2;
            return clave(indice);
        }
        // A body that ends here lacks the key; anything else is a wrong separator. The index must
        // be 1 or more, as the second message names the key before it.
        if (resto.empty() || resto == "}")
            return fallar("falta la clave " + comillas(kClaves[std::size_t(indice)]));
        return fallar("tras " + comillas(kClaves[std::size_t(indice - 1)]) + " se esperaba «, »");
    }

    // Bare value up to the next comma: the station or an integer.
    bool desnudo(std::string_view nombre, int siguiente, std::string_view &valor)
    {
        const std::size_t coma = m_texto.find(',', m_pos);
        if (coma == std::string_view::npos)
            return fallar("falta la clave " + comillas(kClaves[std::size_t(siguiente)]) + " tras "
                          + comillas(nombre));
        valor = m_texto.substr(m_pos, coma - m_pos);
        // The cursor stays on the comma, which separadorYClave expects to find next.
        m_pos = coma;
        return true;
    }

    bool puesto(std::string &destino)
    {
        std::string_view valor;
        if (!desnudo("x", 1, valor))
            return false;
        // Kept as text, so leading zeros survive. A value with no characters passes and leaves
        // destino empty.
        for (char c : valor)
            if (c < '0' || c > '9')
                return fallar("«x» no es un número de puesto");
        destino.assign(valor);
        return true;
    }

    bool entero(int indice, long long &destino)
    {
        const std::string_view nombre = kClaves[std::size_t(indice)];
        std::string_view valor;
        if (!desnudo(nombre, indice + 1, valor))
            return false;
        // from_chars takes no '+' nor blanks and reports overflow, which is what we want.
        const char *fin = valor.data() + valor.size();
        const auto [ptr, ec] = std::from_chars(valor.data(), fin, destino);
        // Stopping short of the end means there was something after the digits: "12a" stops at the
        // "a", and "12 " at the blank.
        if (valor.empty() || ec != std::errc() || ptr != fin)
            return fallar(comillas(nombre) + " no es un entero");
        return true;
    }

    // Simple quoted value: never contains a quote, so it ends at the next one.
    bool textoSimple(int indice, std::string &destino)
    {
        const std::string_view nombre = kClaves[std::size_t(indice)];
        if (!abrirComilla(nombre))
            return false;
        const std::size_t cierre = m_texto.find('\'', m_pos);
        if (cierre == std::string_view::npos)
            return fallar("falta la comilla de cierre de " + comillas(nombre));
        destino.assign(m_texto.substr(m_pos, cierre - m_pos));
        // Past the closing quote, so that the cursor is where the next separator must start.
        m_pos = cierre + 1;
        return true;
    }

    bool abrirComilla(std::string_view nombre)
    {
        // Steps over the opening quote only. For json that is all leer needs, since the end of
        // that payload is searched from the back.
        if (m_pos < m_texto.size() && m_texto[m_pos] == '\'') {
            ++m_pos;
            return true;
        }
        return fallar(comillas(nombre) + " no va entre comillas simples");
    }

    bool fallar(std::string motivo)
    {
        error = std::move(motivo);
        return false;
    }

private:
    bool fallarClave(std::string_view esperada, int indice, std::string_view resto)
    {
        // Name the key that is there instead, if any, so the reason points at the fault.
        std::size_t n = 0;
        // Only letters, and 64 at most, so that a reason does not drag a long piece of the body
        // along.
        while (n < resto.size() && n < 64
               && ((resto[n] >= 'a' && resto[n] <= 'z') || (resto[n] >= 'A' && resto[n] <= 'Z')))
            ++n;
        const std::string_view encontrada = resto.substr(0, n);
        const bool pareceClave = n > 0 && n < resto.size() && resto[n] == ':';
        if (!pareceClave)
            return fallar("falta la clave " + comillas(esperada));
        // The right key without its blank, as in "av:3", gets here, because clave asks for ": " in
        // full.
        if (encontrada == esperada)
            return fallar("tras la clave " + comillas(esperada) + " se esperaba «: »");
        const int otra = indiceDe(encontrada);
        if (otra < 0)
            return fallar("clave desconocida " + comillas(encontrada) + " (se esperaba "
                          + comillas(esperada) + ")");
        // With "av" expected, finding "uuid", which comes later, means that "av" is missing;
        // finding "idArticulo", which comes earlier, means a repeated or misplaced key.
        if (otra > indice)
            return fallar("falta la clave " + comillas(esperada) + " antes de "
                          + comillas(encontrada));
        return fallar("la clave " + comillas(encontrada) + " está repetida o fuera de orden (se esperaba "
                      + comillas(esperada) + ")");
    }

    std::string_view m_texto;
    std::size_t m_pos = 0;
};

bool leer(std::string_view cuerpo, CuerpoPost &c, std::string &error)
{
    const std::string_view texto = recortar(cuerpo);
    if (texto.empty()) {
        error = "el cuerpo está vacío";
        return false;
    }
    if (texto.front() != '{') {
        error = "el cuerpo no empieza por «{»";
        return false;
    }

    Lector l(texto.substr(1));
    // The chain stops at the first failure, so l.error holds the reason for that one and nothing
    // after it is read.
    const bool cabecera = l.clave(0) && l.puesto(c.x)
        && l.separadorYClave(1) && l.entero(1, c.idArticulo)
        && l.separadorYClave(2) && l.entero(2, c.av)
        && l.separadorYClave(3) && l.entero(3, c.tipoDoc)
        && l.separadorYClave(4) && l.textoSimple(4, c.uuid)
        && l.separadorYClave(5) && l.entero(5, c.prcs)
        && l.separadorYClave(6) && l.textoSimple(6, c.accion)
        && l.separadorYClave(7) && l.textoSimple(7, c.modo)
        && l.separadorYClave(8) && l.abrirComilla("json");
    if (!cabecera) {
        error = std::move(l.error);
        return false;
    }

    // Everything between the opening quote of json and the final quote holds the payloads.
    const std::size_t inicio = 1 + l.posicion();
    if (!texto.ends_with("'}")) {
        error = "el cuerpo no termina en «'}»";
        return false;
    }
    const std::size_t fin = texto.size() - 2;
    // Happens when the quote that opens json is also the last one, as in "json: '}": fin is then
    // the place of that quote and inicio the one after it.
    if (fin < inicio) {
        error = "el cuerpo se corta dentro de «json»";
        return false;
    }
    std::string_view cargas = texto.substr(inicio, fin - inicio);
    // A change id closes the body when there is one; what follows its key can only be an id.
    const std::size_t antesId = cargas.rfind(kAntesDeIdCambio);
    // Checking the id keeps a payload that happens to contain this delimiter whole: "a-1" is taken
    // as an id, but text with braces or quotes stays in jsonCheckOut.
    if (antesId != std::string_view::npos && esIdCambio(cargas.substr(antesId + kAntesDeIdCambio.size()))) {
        c.idCambio.assign(cargas.substr(antesId + kAntesDeIdCambio.size()));
        cargas = cargas.substr(0, antesId);
    }

    // The last occurrence counts, so the same text inside json does not cut that payload short.
    const std::size_t antesCheckOut = cargas.rfind(kAntesDeCheckOut);
    if (antesCheckOut == std::string_view::npos) {
        error = "falta la clave «jsonCheckOut»";
        return false;
    }
    const std::string_view hastaCheckOut = cargas.substr(0, antesCheckOut);
    // Searched only in what comes before jsonCheckOut, which is where the order of the keys puts
    // it.
    const std::size_t antesDivDoc = hastaCheckOut.rfind(kAntesDeDivDoc);
    if (antesDivDoc == std::string_view::npos) {
        // A delimiter found beyond the cut means that the key is present but in the wrong place,
        // which deserves a different reason from a missing one.
        error = cargas.find(kAntesDeDivDoc, antesCheckOut) != std::string_view::npos
            ? "la clave «jsonDivDoc» debe ir antes de «jsonCheckOut»"
            : "falta la clave «jsonDivDoc»";
        return false;
    }

    c.json.assign(hastaCheckOut.substr(0, antesDivDoc));
    c.jsonDivDoc.assign(hastaCheckOut.substr(antesDivDoc + kAntesDeDivDoc.size()));
    c.jsonCheckOut.assign(cargas.substr(antesCheckOut + kAntesDeCheckOut.size()));
    return true;
}

} // namespace

bool esIdCambio(std::string_view id)
{
    // From 1 to 64 letters, digits or hyphens. As neither quotes nor blanks are allowed, an id
    // cannot contain a delimiter.
    if (id.empty() || id.size() > kLargoIdCambio)
        return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
            return false;
    return true;
}

std::optional<CuerpoPost> leerCuerpoPost(std::string_view cuerpo, std::string *error)
{
    // Filled locally and returned only when complete, so the caller does not see a body half read.
    CuerpoPost c;
    std::string motivo;
    if (!leer(cuerpo, c, motivo)) {
        if (error)
            *error = std::move(motivo);
        return std::nullopt;
    }
    // Emptied on success, so that a string used for several calls does not keep an earlier reason.
    if (error)
        error->clear();
    return c;
}

std::string escribirCuerpoPost(const CuerpoPost &c)
{
    std::string r;
    // The reserve only spares reallocations; a longer result still fits, as the string grows by
    // itself.
    r.reserve(176 + c.idCambio.size() + c.x.size() + c.uuid.size() + c.accion.size() + c.modo.size() + c.json.size()
              + c.jsonDivDoc.size() + c.jsonCheckOut.size());
    // Nothing is checked or escaped here. For leerCuerpoPost to read the result back, x must hold
    // only digits, and uuid, accion and modo no single quote.
    r += "{x: ";
    r += c.x;
    r += ", idArticulo: ";
    r += std::to_string(c.idArticulo);
    r += ", av: ";
    r += std::to_string(c.av);
    r += ", tipoDoc: ";
    r += std::to_string(c.tipoDoc);
    r += ", uuid: '";
    r += c.uuid;
    r += "', prcs: ";
    r += std::to_string(c.prcs);
    r += ", accion: '";
    r += c.accion;
    r += "', modo: '";
    r += c.modo;
    r += "', json: '";
    r += c.json;
    r += kAntesDeDivDoc;
    r += c.jsonDivDoc;
    r += kAntesDeCheckOut;
    r += c.jsonCheckOut;
    // An empty id writes no key: leer does not accept an empty one as an id, and would leave the
    // key's text at the end of jsonCheckOut.
    if (!c.idCambio.empty()) {
        r += kAntesDeIdCambio;
        r += c.idCambio;
    }
    // Closes whichever value came last, the id or jsonCheckOut, and is the ending that leer
    // demands.
    r += "'}";
    return r;
}

} // namespace servicio
