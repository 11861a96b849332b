/*
 * Routes the numbered GET and POST procedures and the kitchen's named actions to their handlers,
 * and holds the text, JSON, number and time helpers around them. The three public entries check
 * what the request must carry and then choose the handler; procedures 13, 14, 27 and 29 are called
 * directly, the others through ejecutar(). enTurno() runs one step under the store's lock and
 * waits for its batch after letting go of it. The session lookups at the end tie a device to the
 * document it holds. Refusals are thrown as ErrorServicio.
 */
#include "procedimientos.h"

#include "cola_trabajo.h"
#include "cuerpo_post.h"
#include "peticion_recuperacion.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace servicio {

bool esUtf8Valido(std::string_view texto)
{
    // Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
    std::size_t i = 0;
    const auto byte = [&texto](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
    while (i < texto.size()) {
        const unsigned char c = byte(i);
        std::size_t largo = 0;
        // Bounds for the second byte, narrowed for four lead bytes. After E0 anything below A0
        // would be an overlong form, and after ED anything above 9F a surrogate: ED A0 80 would be
        // U+D800. F0 and F4 do the same for overlong forms and for the U+10FFFF limit.
        unsigned char min = 0x80, max = 0xBF;
        if (c < 0x80) {
            largo = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            largo = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            largo = 3;
            if (c == 0xE0)
                min = 0xA0;
            else if (c == 0xED)
                max = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4;
            if (c == 0xF0)
                min = 0x90;
            else if (c == 0xF4)
                max = 0x8F;
        } else {
            // Stray continuation bytes, C0 and C1 (always overlong) and F5 upwards cannot start a
            // character.
            return false;
        }
        // A character cut off at the end is refused, which also keeps the reads below inside the
        // text.
        if (i + largo > texto.size())
            return false;
        for (std::size_t k = 1; k < largo; ++k) {
            const unsigned char b = byte(i + k);
            // Only the second byte has narrowed bounds; the later ones need just the 10xxxxxx
            // pattern.
            if (k == 1 ? (b < min || b > max) : (b & 0xC0) != 0x80)
                return false;
        }
        i += largo;
    }
    return true;
}

std::string entreComillas(std::string_view texto)
{
    return "«" + std::string(texto) + "»";
}

std::int64_t enteroDeObjeto(const Json &objeto, const char *clave, const std::string &donde)
{
    const auto it = objeto.find(clave);
    // An absent key and an explicit null both read as 0, so the caller cannot tell them from a
    // sent 0.
    if (it == objeto.end() || it->is_null())
        return 0;
    // A number written with a fraction, such as 3.0, is a float to the JSON library and is
    // refused.
    if (!it->is_number_integer())
        throw ErrorServicio(donde + entreComillas(clave) + " debe ser un número entero");
    return it->get<std::int64_t>();
}

Json leerDocumento(const std::string &texto, const std::string &que)
{
    try {
        return Json::parse(texto);
    } catch (const Json::exception &e) {
        // The library's exception becomes a refusal, with que naming the document at fault.
        throw ErrorServicio(que + " no es JSON válido: " + e.what());
    }
}

std::int64_t enteroDeTexto(const std::string &texto, std::int64_t porDefecto)
{
    std::int64_t valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // Never throws: empty text, trailing characters as in «12a» and numbers out of range all give
    // porDefecto.
    return error == std::errc() && fin == texto.data() + texto.size() ? valor : porDefecto;
}

std::size_t largoUtf8(std::string_view texto)
{
    std::size_t n = 0;
    // Counts the bytes that are not continuations, one per character in valid UTF-8. The «ñ» is C3
    // B1: C3 adds one and B1 adds none.
    for (const char c : texto)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Parametros::texto(const std::string &clave) const
{
    const auto it = m_valores.find(clave);
    if (it == m_valores.end())
        throw ErrorServicio("Falta el parámetro " + entreComillas(clave));
    // Stored texts come back in every later answer: a broken one would break them all.
    if (!esUtf8Valido(it->second))
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " no es texto UTF-8 válido");
    // A NUL would cut the text short wherever it is read as a C string, error texts included.
    if (it->second.find('\0') != std::string::npos)
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " contiene un carácter nulo");
    return it->second;
}

std::string Parametros::texto(const std::string &clave, std::size_t maximoCaracteres) const
{
    // The one-argument version has already refused invalid UTF-8, so the count below is exact.
    std::string t = texto(clave);
    if (largoUtf8(t) > maximoCaracteres)
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " no puede pasar de " + std::to_string(maximoCaracteres)
                            + " caracteres");
    return t;
}

std::string Parametros::textoOpcional(const std::string &clave, const std::string &porDefecto) const
{
    const auto it = m_valores.find(clave);
    return it == m_valores.end() ? porDefecto : it->second;
}

std::int64_t Parametros::entero(const std::string &clave) const
{
    const std::string t = texto(clave);
    std::int64_t valor = 0;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // from_chars skips no spaces and takes no «+», so « 5» and «+5» are refused, while «-5» is
    // read.
    if (t.empty() || error != std::errc() || fin != t.data() + t.size())
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " debe ser un número entero");
    return valor;
}

std::int64_t Parametros::enteroOpcional(const std::string &clave, std::int64_t porDefecto) const
{
    // The default covers an absent key only; a bad value still throws from entero().
    return tiene(clave) ? entero(clave) : porDefecto;
}

double Parametros::real(const std::string &clave) const
{
    const std::string t = texto(clave);
    double valor = 0;
    const auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // Exponents are accepted, so «1e3» reads as 1000; infinities and NaN parse too and are stopped
    // by isfinite().
    if (t.empty() || error != std::errc() || fin != t.data() + t.size() || !std::isfinite(valor))
        throw ErrorServicio("El parámetro " + entreComillas(clave) + " debe ser un número");
    return valor;
}

std::string decimalTexto(double valor, int decimales)
{
    char buffer[64];
    // The precision comes from decimales: 12.5 with 2 gives 12.50.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimales, valor);
    return buffer;
}

std::int64_t ahora()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string horaLocal(std::int64_t segundos, const char *formato)
{
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm partes{};
    // localtime_r fills our own struct, where localtime would share one between threads.
    localtime_r(&t, &partes);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, formato, &partes);
    return buffer;
}

std::int64_t inicioDelDia(std::int64_t segundos)
{
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm partes{};
    localtime_r(&t, &partes);
    partes.tm_hour = 0;
    partes.tm_min = 0;
    partes.tm_sec = 0;
    // Lets mktime work out whether summer time applies at midnight. On the day the clocks change,
    // the flag of the given moment could be wrong for midnight and move the result by an hour.
    partes.tm_isdst = -1;
    return std::mktime(&partes);
}

// Keeps a reference to the store, which must outlive this object. The print folder is derived from
// the database's file name.
Procedimientos::Procedimientos(Almacen &almacen)
    : m_almacen(almacen)
    , m_impresion(carpetaImpresionDe(almacen.db().getFilename()))
{
}

Json Procedimientos::camarero(const Dispositivo &d, const Parametros &p)
{
    if (d.puesto.empty())
        throw ErrorServicio("Falta el número de puesto («x»)");
    if (!p.tiene("prcs"))
        throw ErrorServicio("Falta el parámetro «prcs»");
    const std::int64_t prcs = p.entero("prcs");
    // These two are called without ejecutar(), so they must be caught before the dispatch below,
    // which does not know their numbers.
    if (prcs == 27)
        return imprimirComanda(d);
    if (prcs == 29)
        return comentarioCocina(d, p);
    return ejecutar([&] { return despacharCamarero(d, p, prcs); });
}

// If paso throws, the exception passes on to the caller and no batch is waited for.
void Procedimientos::enTurno(const std::function<void()> &paso)
{
    std::uint64_t lote = 0;
    {
        std::lock_guard<std::mutex> lock(m_almacen.cerrojo());
        try {
            paso();
        } catch (...) {
            // Still inside the lock's scope: the statements are finished before another thread can
            // enter, on this path as on the normal one.
            m_almacen.terminarSentencias();
            throw;
        }
        // Read before the lock is released, so that no other turn can come between the step and
        // its batch number.
        lote = m_almacen.loteAEsperar();
        m_almacen.terminarSentencias();
    }
    // Outside the lock, so that others join the batch while it is flushed.
    ColaTrabajo::Espera espera;
    m_almacen.esperarLote(lote);
}

// Numbers 11, 13, 14, 18 and 20 are served by enviado(), and 27 and 29 by camarero() itself; here
// they would end in the default refusal.
Json Procedimientos::despacharCamarero(const Dispositivo &d, const Parametros &p, std::int64_t prcs)
{
    switch (prcs) {
    case 0:
        return areas();
    case 1:
        return mesas(p);
    case 2:
        return abrirMesa(d, p);
    case 3:
        return documentos(p);
    case 4:
        return carta(p);
    case 5:
        return liberar(d);
    case 6:
        return lineasActuales(d);
    case 7:
        return articulo(d, p);
    case 8:
        return articuloPorPeso(d, p);
    case 9:
        return borrarLinea(d, p);
    case 16:
        return anular(d);
    case 17:
        return recuperables();
    case 21:
        return cambiarComensales(d, p);
    case 22:
        return renombrarLinea(d, p);
    case 23:
        return version(d);
    case 24:
        return "OK";
    case 25:
        return iniciarSesion(d, p);
    case 26:
        return soloFijos(p);
    case 28:
        return describirMesa(d, p);
    case 10:
        return fichaCompuesto(d, p);
    case 12:
        return datosCobro(d, p);
    case 15:
        return lineasParaDividir(d);
    case 19:
        return fichaDeMenu(d, p);
    default:
        throw ErrorServicio("Procedimiento desconocido: " + std::to_string(prcs));
    }
}

Json Procedimientos::enviado(const CuerpoPost &c)
{
    // The station and the device travel in the body.
    const Dispositivo d{c.x, c.uuid};
    // Procedure 18 asks for no station: recuperar() is given only the parsed request.
    switch (c.prcs) {
    case 11:
    case 20:
        if (d.puesto.empty())
            throw ErrorServicio("Falta el número de puesto («x»)");
        return ejecutar([&] { return c.prcs == 11 ? guardarCompuesto(d, c) : guardarMenu(d, c); });
    case 13:
    case 14:
        if (d.puesto.empty())
            throw ErrorServicio("Falta el número de puesto («x»)");
        // Each takes its own turns: printing writes its ticket between two, never under the lock.
        return c.prcs == 13 ? facturar(d, c) : imprimirCuenta(d, c);
    case 18: {
        std::string porQue;
        // Parsed before ejecutar(), so a malformed request is refused without starting a
        // procedure.
        const auto peticion = leerPeticionRecuperacion(c.json, &porQue);
        if (!peticion)
            throw ErrorServicio("La petición de recuperación no es válida: " + porQue);
        return ejecutar([&] { return recuperar(*peticion); });
    }
    default:
        throw ErrorServicio("Procedimiento desconocido por POST: " + std::to_string(c.prcs));
    }
}

Json Procedimientos::cocina(const Dispositivo &d, const Parametros &p)
{
    if (d.puesto.empty())
        throw ErrorServicio("Falta el número de puesto («x»)");
    // A missing accion is already refused by texto(), so the last throw is for unknown ones.
    const std::string accion = p.texto("accion");
    if (accion == "GetComandaVextra")
        return ejecutar([&] { return comandas(d, p); });
    if (accion == "actualizar_comanda")
        return ejecutar([&] { return marcar(p); });
    throw ErrorServicio("Acción desconocida: " + accion);
}

Procedimientos::Retenido Procedimientos::retenidoPor(const Dispositivo &d)
{
    // With inner joins, a session whose documento is null gives no row, just like a device with no
    // session, and both get the same refusal. Whether the document is open is returned, not
    // filtered, so that documentoDe() can tell a closed one apart.
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT s.documento, doc.abierto, m.nombre FROM sesiones s"
                        " JOIN documentos doc ON doc.id = s.documento JOIN mesas m ON m.id = doc.mesa"
                        " WHERE s.puesto = ? AND s.uuid = ?");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    if (!q.executeStep())
        throw ErrorServicio("Este dispositivo no tiene ningún documento abierto");
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt() != 0, q.getColumn(2).getString()};
}

std::int64_t Procedimientos::documentoDe(const Dispositivo &d)
{
    const Retenido r = retenidoPor(d);
    // A device's own leave or cancel ends its hold: a closed document it still holds
    // was closed under it by another one, and it must not go on writing blind.
    if (!r.abierto)
        throw ErrorServicio("El documento de la mesa «" + r.mesa
                            + "» ya no está abierto: otro dispositivo lo anuló o lo cerró. Vuelva a abrir la mesa");
    return r.documento;
}

bool Procedimientos::terminoElMismo(const Dispositivo &d)
{
    // Both conditions count: the session must have let go of its document and also carry an
    // anulado mark. A device with no session row gives false.
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT 1 FROM sesiones WHERE puesto = ? AND uuid = ? AND documento IS NULL AND anulado IS NOT NULL");
    q.bind(1, d.puesto);
    q.bind(2, d.uuid);
    return q.executeStep();
}

void Procedimientos::comprobarLinea(std::int64_t documento, std::int64_t linea)
{
    // Only top-level lines of this very document pass; a line with a padre is refused just like
    // one from another document.
    SQLite::Statement &q = m_almacen.sentencia( "SELECT 1 FROM lineas WHERE id = ? AND documento = ? AND padre IS NULL");
    q.bind(1, linea);
    q.bind(2, documento);
    if (!q.executeStep())
        throw ErrorServicio("La línea " + std::to_string(linea) + " no está en el documento abierto");
}

} // namespace servicio
