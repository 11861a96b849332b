/*
 * Reads single keys of a JSON object into Qt types and throws ErrorFormato when the form does not
 * match. The lookups go through valor, which folds a missing key and a null into one nullptr, and
 * the plain readers answer that with their default. The Requerido variants test for it first and
 * then leave the form check to the plain reader. validar runs the same readers for their
 * exceptions alone, so a checked key obeys the same rule as a stored one. objeto and lista return
 * references, so the document must outlive their use.
 */
#include "lector_json.h"

#include "numero_texto.h"


#include <optional>

namespace {

// lista returns this by reference for a missing list, so it has to outlive the call; a local array
// would leave the caller with a dangling reference.
const Json kListaVacia = Json::array();

QString nombre(const char *clave)
{
    return QStringLiteral("«%1»").arg(QString::fromUtf8(clave));
}

[[noreturn]] void malaForma(const char *clave, const char *forma)
{
    throw ErrorFormato(QStringLiteral("%1 debe ser %2").arg(nombre(clave), QString::fromUtf8(forma)));
}

[[noreturn]] void falta(const char *clave)
{
    throw ErrorFormato(QStringLiteral("falta %1").arg(nombre(clave)));
}

// The value under the key, or nullptr when it is missing or null.
const Json *valor(const Json &obj, const char *clave)
{
    // On a value that is not an object, find gives end(), so every key would look missing and
    // defaults would hide the mistake. Calling objeto first turns that into an error.
    const auto it = obj.find(clave);
    if (it == obj.end() || it->is_null())
        return nullptr;
    // The pointer leads into obj and holds only while the document is neither changed nor
    // destroyed.
    return &*it;
}

std::optional<qint64> enteroDeTexto(const QString &texto)
{
    if (!esTextoEntero(texto))
        return std::nullopt;
    // The shape check sets no limit on length, so ok is what refuses an integer outside qint64,
    // such as 9223372036854775808.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> decimalDeTexto(const QString &texto)
{
    if (!esTextoDecimal(texto))
        return std::nullopt;
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

} // namespace

const Json &LectorJson::objeto(const Json &v)
{
    if (!v.is_object())
        throw ErrorFormato(QStringLiteral("cada elemento debe ser un objeto"));
    return v;
}

qint64 LectorJson::entero(const Json &obj, const char *clave, qint64 porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    // Signed and unsigned integers both pass this test. 2.0 does not, even though its value is
    // whole.
    if (!v->is_number_integer())
        malaForma(clave, "un entero");
    return v->is_number_unsigned() ? qint64(v->get<quint64>()) : v->get<qint64>();
}

qint64 LectorJson::enteroRequerido(const Json &obj, const char *clave)
{
    if (!valor(obj, clave))
        falta(clave);
    return entero(obj, clave);
}

qint64 LectorJson::enteroEnTexto(const Json &obj, const char *clave, qint64 porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_string())
        malaForma(clave, "un entero en texto");
    // Blanks around the number are allowed: " 12 " gives 12, while "12.0" and "12a" throw.
    const auto n = enteroDeTexto(QString::fromStdString(v->get<std::string>()));
    if (!n)
        malaForma(clave, "un entero en texto");
    return *n;
}

qint64 LectorJson::enteroEnTextoLaxo(const Json &obj, const char *clave, qint64 porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_string())
        malaForma(clave, "un entero en texto");
    // Only bad text falls back to the default. A value that is not a string, such as the bare
    // number 12, has already thrown above.
    return enteroDeTexto(QString::fromStdString(v->get<std::string>())).value_or(porDefecto);
}

double LectorJson::decimalEnTexto(const Json &obj, const char *clave, double porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_string())
        malaForma(clave, "un decimal en texto");
    // "12", "12.5" and "1e3" are accepted; "12,5" throws, because only a point separates the
    // decimals.
    const auto n = decimalDeTexto(QString::fromStdString(v->get<std::string>()));
    if (!n)
        malaForma(clave, "un decimal en texto");
    return *n;
}

bool LectorJson::banderaEnTexto(const Json &obj, const char *clave, bool porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_boolean() && !v->is_string())
        malaForma(clave, "true o false, o su texto");
    // The text is not trimmed and only the one word counts as false, so "0", "no" and " false" are
    // all true.
    return textoDeValor(*v).toLower() != QLatin1String("false");
}

bool LectorJson::booleano(const Json &obj, const char *clave, bool porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_boolean())
        malaForma(clave, "true o false");
    return v->get<bool>();
}

QString LectorJson::texto(const Json &obj, const char *clave, const QString &porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_string())
        malaForma(clave, "un texto");
    return QString::fromStdString(v->get<std::string>());
}

QString LectorJson::textoRequerido(const Json &obj, const char *clave)
{
    if (!valor(obj, clave))
        falta(clave);
    return texto(obj, clave);
}

double LectorJson::numero(const Json &obj, const char *clave, double porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    // Both 2 and 2.0 are accepted here, unlike in entero and decimal, which each take one of the
    // two.
    if (!v->is_number())
        malaForma(clave, "un número");
    return v->get<double>();
}

double LectorJson::numeroRequerido(const Json &obj, const char *clave)
{
    if (!valor(obj, clave))
        falta(clave);
    return numero(obj, clave);
}

double LectorJson::decimal(const Json &obj, const char *clave, double porDefecto)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return porDefecto;
    if (!v->is_number_float())
        malaForma(clave, "un número con decimales (2.0, no 2)");
    return v->get<double>();
}

const Json &LectorJson::lista(const Json &obj, const char *clave)
{
    const Json *v = valor(obj, clave);
    if (!v)
        return kListaVacia;
    if (!v->is_array())
        malaForma(clave, "una lista");
    return *v;
}

const Json &LectorJson::listaRequerida(const Json &obj, const char *clave)
{
    if (!valor(obj, clave))
        falta(clave);
    return lista(obj, clave);
}

void LectorJson::validar(const Json &obj, const char *clave, Forma forma)
{
    // The values read are dropped, and missing or null keys pass. There is no default label: a
    // Forma added without a case here would check nothing.
    switch (forma) {
    case Forma::entero:
        entero(obj, clave);
        break;
    case Forma::enteroEnTexto:
        enteroEnTexto(obj, clave);
        break;
    case Forma::decimal:
        decimal(obj, clave);
        break;
    case Forma::decimalEnTexto:
        decimalEnTexto(obj, clave);
        break;
    case Forma::numero:
        numero(obj, clave);
        break;
    case Forma::booleano:
        booleano(obj, clave);
        break;
    case Forma::texto:
        texto(obj, clave);
        break;
    }
}

QString LectorJson::textoDeValor(const Json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // Floats go through textoNumero to keep their point: 2.0 gives "2.0", while the integer 2
    // gives "2".
    if (v.is_number_float())
        return textoNumero(v.get<double>());
    if (v.is_number_integer())
        return v.is_number_unsigned() ? QString::number(v.get<quint64>()) : QString::number(v.get<qint64>());
    if (v.is_boolean())
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Reached only when a caller passes a null directly; banderaEnTexto has already answered a
    // null with its default.
    if (v.is_null())
        return QStringLiteral("null");
    // A list or an object is never written out: one nested deep enough would take the stack.
    throw ErrorFormato(QStringLiteral("se esperaba un texto o un número, no %1").arg(v.is_array() ? QStringLiteral("una lista")
                                                                                                 : QStringLiteral("un objeto")));
}
