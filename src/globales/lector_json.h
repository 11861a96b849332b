#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>

using Json = nlohmann::json;

// An answer that does not have the form a record expects. Thrown by the readers
// below and caught by the operation that asked, never further.
class ErrorFormato final : public std::runtime_error
{
public:
    explicit ErrorFormato(const QString &mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString mensaje() const { return QString::fromStdString(what()); }
};

// Typed reads of one key of a JSON object. A missing key or a null gives the
// default; a value of another form throws ErrorFormato naming the key and the form.
namespace LectorJson {

// The object itself, or ErrorFormato when the value is something else.
const Json &objeto(const Json &valor);

qint64 entero(const Json &obj, const char *clave, qint64 porDefecto = 0);
qint64 enteroRequerido(const Json &obj, const char *clave);
// A string holding a decimal integer, read strictly.
qint64 enteroEnTexto(const Json &obj, const char *clave, qint64 porDefecto = 0);
// A string holding a decimal integer; any other text gives the default.
qint64 enteroEnTextoLaxo(const Json &obj, const char *clave, qint64 porDefecto = 0);
// A string holding a decimal number with a point.
double decimalEnTexto(const Json &obj, const char *clave, double porDefecto = 0.0);
// A boolean or a string; everything but "false" in any letter case is true.
bool banderaEnTexto(const Json &obj, const char *clave, bool porDefecto = true);
bool booleano(const Json &obj, const char *clave, bool porDefecto = false);
QString texto(const Json &obj, const char *clave, const QString &porDefecto = {});
QString textoRequerido(const Json &obj, const char *clave);
// Any JSON number.
double numero(const Json &obj, const char *clave, double porDefecto = 0.0);
double numeroRequerido(const Json &obj, const char *clave);
// Only a number written with a fraction part: 2 is not accepted where 2.0 is meant.
double decimal(const Json &obj, const char *clave, double porDefecto = 0.0);
// An array (empty when missing or null).
const Json &lista(const Json &obj, const char *clave);
const Json &listaRequerida(const Json &obj, const char *clave);

// Keys that are checked but not kept.
enum class Forma { entero, enteroEnTexto, decimal, decimalEnTexto, numero, booleano, texto };
void validar(const Json &obj, const char *clave, Forma forma);

// The text form of a scalar: strings as they are, numbers as written by the service.
QString textoDeValor(const Json &valor);

} // namespace LectorJson
