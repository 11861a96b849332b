/*
 * Turns the JSON a device posts at checkout into typed payments and split lines, and weighs the
 * payments against the document's total. The readers stop at the first malformed row with an
 * ErrorServicio that gives its position, counted from 1. comprobarCobro works on what
 * leerDocumentoCobro returns, where no payment method appears twice and the leftover is already
 * apart from the payments. Negative amounts get through the reader and are refused by the check.
 * Nothing is kept between calls.
 */
#include "reglas/cobro.h"

#include "base/error.h"
#include "base/json.h"
#include "base/texto.h"

#include <algorithm>
#include <set>
#include <utility>

namespace servicio {

namespace {

// More rows than any document holds: a body crafted to make the service work for nothing.
constexpr std::size_t kFilasMaximas = 5000;
constexpr double kCantidadMaxima = 1e9;

// Returns the very reference it was given, so the caller's Json must outlive the result. The size
// is checked before any row is looked at.
const Json &filas(const Json &j, const std::string &que)
{
    if (!j.is_array())
        throw ErrorServicio(que + " debe ser una lista");
    if (j.size() > kFilasMaximas)
        throw ErrorServicio(que + " tiene más de " + std::to_string(kFilasMaximas) + " filas");
    return j;
}

// "Fila 2 del documento de cobro: "
std::string filaDe(std::size_t n, const std::string &deQue)
{
    return "Fila " + std::to_string(n + 1) + " " + deQue + ": ";
}

// `donde` already ends in a colon and a space, as filaDe builds it, so the messages here and below
// are appended straight to it.
const Json &objeto(const Json &fila, const std::string &donde)
{
    if (!fila.is_object())
        throw ErrorServicio(donde + "debe ser un objeto");
    return fila;
}

std::int64_t enteroRequerido(const Json &o, const char *clave, const std::string &donde)
{
    // An explicit null counts as missing, the same as in numero.
    if (!o.contains(clave) || o.at(clave).is_null())
        throw ErrorServicio(donde + "falta " + entreComillas(clave));
    return enteroDeObjeto(o, clave, donde);
}

// A number of the row, 0 when missing.
double numero(const Json &o, const char *clave, const std::string &donde, bool requerido)
{
    const auto it = o.find(clave);
    if (it == o.end() || it->is_null()) {
        if (requerido)
            throw ErrorServicio(donde + "falta " + entreComillas(clave));
        return 0;
    }
    // A number sent as text, such as "12.5" in quotes, is refused and not converted.
    if (!it->is_number())
        throw ErrorServicio(donde + entreComillas(clave) + " debe ser un número");
    return it->get<double>();
}

// Both limits are checked on the double, before aMilesimas converts it.
Milesimas cantidad(const Json &o, const char *clave, const std::string &donde, bool requerida)
{
    const double valor = numero(o, clave, donde, requerida);
    if (valor < 0)
        throw ErrorServicio(donde + entreComillas(clave) + " no puede ser negativo");
    if (valor > kCantidadMaxima)
        throw ErrorServicio(donde + entreComillas(clave) + " es demasiado grande");
    return aMilesimas(valor);
}

} // namespace

DocumentoCobro leerDocumentoCobro(const std::string &texto)
{
    const Json j = leerDocumento(texto, "El documento de cobro");
    DocumentoCobro cobro;
    bool conSobrante = false;
    std::set<std::int64_t> formas;
    const Json &lista = filas(j, "El documento de cobro");
    for (std::size_t n = 0; n < lista.size(); ++n) {
        const std::string donde = filaDe(n, "del documento de cobro");
        const Json &o = objeto(lista[n], donde);
        const std::int64_t forma = enteroRequerido(o, "id_fpago", donde);
        const std::int64_t tipoCambio = enteroDeObjeto(o, "tipoCambio", donde);
        // An amount that is not whole cents, such as 12.345, comes back empty and is refused, not
        // rounded. The sign is not looked at here.
        const auto importe = centimosExactos(numero(o, "importe", donde, true));
        if (!importe)
            throw ErrorServicio(donde + "«importe» debe ser un importe con dos decimales como mucho");
        // Any id but 0 is a payment, and the `tipoCambio` of its row has no effect.
        if (forma != 0) {
            if (!formas.insert(forma).second)
                throw ErrorServicio("La forma de pago " + std::to_string(forma) + " aparece dos veces en el documento de cobro");
            cobro.pagos.push_back({forma, *importe});
            continue;
        }
        // exchange sets the flag and returns its earlier value, so a second entry of id 0 fails
        // even when the first one held 0.
        if (std::exchange(conSobrante, true))
            throw ErrorServicio("El documento de cobro tiene más de una entrada de cambio («id_fpago» 0)");
        // A service may hand out 0 for the kind of leftover; it is change until chosen otherwise.
        if (tipoCambio != 0 && tipoCambio != kCambio && tipoCambio != kPropina)
            throw ErrorServicio(donde + "«tipoCambio» debe ser 1 (cambio) o 3 (propina)");
        cobro.tipoCambio = tipoCambio == kPropina ? kPropina : kCambio;
        cobro.cambio = *importe;
    }
    // Without a leftover entry the defaults stand, change of 0, which comprobarCobro accepts only
    // when the payments add up to exactly the total.
    return cobro;
}

// The first check that fails decides the message, so moving one changes what the user reads.
// Example in cents: a total of 2000 paid with 1500 in cash and 1000 by card leaves 500, which must
// be the posted leftover and, as change, fits in the 1500 of cash.
void comprobarCobro(const DocumentoCobro &cobro, Centimos total, const std::vector<FormaPago> &formas,
                    std::int64_t puedeFacturar, bool facturando)
{
    Centimos efectivo = 0, otros = 0;
    bool negativo = cobro.cambio < 0;
    for (const Pago &p : cobro.pagos) {
        const auto forma = std::find_if(formas.begin(), formas.end(), [&p](const FormaPago &f) { return f.id == p.formaPago; });
        if (forma == formas.end())
            throw ErrorServicio("La forma de pago " + std::to_string(p.formaPago) + " no existe");
        (forma->efectivo ? efectivo : otros) += p.importe;
        // Only noted here and refused after the loop, so an unknown payment method is reported
        // before a negative amount.
        negativo = negativo || p.importe < 0;
    }
    const Centimos suma = efectivo + otros;
    if (negativo)
        throw ErrorServicio("No puede haber importes negativos");
    // The sales area's right matters only when invoicing; printing the bill passes with any value.
    if (facturando && puedeFacturar == 2)
        throw ErrorServicio("Este dispositivo no tiene permiso para facturar");
    if (facturando && puedeFacturar == 1 && efectivo != 0)
        throw ErrorServicio("Este dispositivo no puede cobrar en efectivo");
    // A total of 0 needs no payment: the sum is 0 and, with no leftover, every later check passes.
    if (suma <= 0 && total > 0)
        throw ErrorServicio("Debe elegir algún método de pago");
    if (suma < total)
        throw ErrorServicio("El importe de los cobros es menor que el total.");
    if (cobro.tipoCambio == kPropina && cobro.cambio != 0 && efectivo != 0)
        throw ErrorServicio("No se puede elegir propina cuando el pago es en efectivo.");
    if (cobro.tipoCambio == kCambio && cobro.cambio != 0 && otros != 0 && efectivo == 0)
        throw ErrorServicio("No se puede elegir cambio si no se paga nada en efectivo.");
    // A device that read the total before someone else changed the document sends a leftover
    // worked out from the old one.
    if (cobro.cambio != suma - total)
        throw ErrorServicio("Lo que sobra de los cobros es " + textoImporte(suma - total) + ", no "
                            + textoImporte(cobro.cambio) + ": el total del documento es " + textoImporte(total)
                            + ". Vuelva a abrir el cobro");
    // The check above for change without any cash misses a mixed payment with too little of it:
    // 300 in cash and 2200 by card for a total of 2000 leave 500, more than the cash, and end
    // here.
    if (cobro.tipoCambio == kCambio && cobro.cambio > efectivo)
        throw ErrorServicio("El cambio (" + textoImporte(cobro.cambio) + ") no puede ser mayor que lo pagado en efectivo ("
                            + textoImporte(efectivo) + ")");
}

// Checks only the form of the rows; whether they match lines of the document, or move more than it
// has, is not looked at here.
std::vector<LineaDividida> leerDivision(const std::string &texto)
{
    const Json j = leerDocumento(texto, "La división");
    const Json &lista = filas(j, "La división");
    if (lista.empty())
        throw ErrorServicio("No se han seleccionado unidades");
    std::vector<LineaDividida> lineas;
    for (std::size_t n = 0; n < lista.size(); ++n) {
        const std::string donde = filaDe(n, "de la división");
        const Json &o = objeto(lista[n], donde);
        LineaDividida l;
        l.idArticulo = enteroRequerido(o, "ID_Articulo", donde);
        l.idArticuloCompuesto = enteroDeObjeto(o, "ID_ArticuloCompuesto", donde);
        l.numeroCompuesto = enteroDeObjeto(o, "NumeroCompuesto", donde);
        l.idArticuloMenu = enteroDeObjeto(o, "ID_ArticuloMenu", donde);
        l.numeroMenu = enteroDeObjeto(o, "NumeroMenu", donde);
        // The units moved must be present, while gift units and weight may be left out and then
        // count as 0.
        l.udsTotal = cantidad(o, "UdsTotal", donde, true);
        l.udsRegalo = cantidad(o, "UdsRegalo", donde, false);
        l.peso = cantidad(o, "Peso", donde, false);
        lineas.push_back(l);
    }
    return lineas;
}

} // namespace servicio
