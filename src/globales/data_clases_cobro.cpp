/*
 * Converts billing, bill-splitting and recovery records between the service's JSON and plain
 * structs. Each fromJson starts with objeto, fills a fresh record key by key through the
 * LectorJson readers and returns it by value, so a reader that throws leaves no half-filled record
 * behind. Nested payment rows go through DRowCobro, and the amounts already invoiced through
 * leerFacturado, which lines of the current document use too. In the other direction the toJson
 * methods build ordered objects, and DocRecJson also flattens its own into unquoted text.
 */
#include "data_clases_gestion.h"

#include "lector_json.h"
#include "numero_texto.h"

#include <nlohmann/json.hpp>

using namespace LectorJson;

DRowCobro DRowCobro::fromJson(const Json &j)
{
    objeto(j);
    DRowCobro r;
    r.idFpago = entero(j, "ID_Fpago");
    r.nombre = texto(j, "Nombre");
    r.esEfectivo = booleano(j, "EsEfectivo");
    r.importe = numeroRequerido(j, "Importe");
    // The same key is read a second time as text, so the keypad can start from the received
    // amount. at() throws when the key is missing, so keep this after the required read above.
    r.importeTxt = textoDeValor(j.at("Importe"));
    return r;
}

DRowDatosCheckOut DRowDatosCheckOut::fromJson(const Json &j)
{
    objeto(j);
    DRowDatosCheckOut r;
    r.tipoStr = texto(j, "TipoStr");
    r.tipoDoc = entero(j, "TipoDoc", 1);
    r.fecha = texto(j, "Fecha");
    r.serie = texto(j, "Serie");
    r.numero = entero(j, "Numero");
    r.total = decimalEnTexto(j, "Total");
    r.diferencia = numeroRequerido(j, "Diferencia");
    r.tipoCambio = entero(j, "TipoCambio");
    r.cambio = decimalEnTexto(j, "Cambio");
    // Not taken from the JSON: the label starts as "Cambio" even when tipoCambio is 3, a tip.
    r.cambioTxt = QStringLiteral("Cambio");
    for (const Json &c : listaRequerida(j, "Cobros"))
        r.cobros.append(DRowCobro::fromJson(c));
    return r;
}

nlohmann::ordered_json CheckOutJson::toJson() const
{
    // Every inner pair begins with a string, which is what makes nlohmann build an object here
    // instead of an array of arrays.
    return {{"id_fpago", idFpago}, {"tipoCambio", tipoCambio}, {"importe", importe}};
}

nlohmann::ordered_json DividirCheckOutJson::toJson() const
{
    return {{"ID_Articulo", idArticulo},   {"ID_ArticuloCompuesto", idArticuloCompuesto},
            {"NumeroCompuesto", numeroCompuesto}, {"ID_ArticuloMenu", idArticuloMenu},
            {"NumeroMenu", numeroMenu},     {"UdsTotal", udsTotal},
            {"UdsRegalo", udsRegalo},       {"Peso", peso}};
}

// The braces fill Facturado by position: first the exact amount, then the one in cents. The order
// of the keys in the JSON plays no part, but swapping the two arguments would.
Dinero::Facturado leerFacturado(const Json &j)
{
    return {Dinero::exactoDeImporte(decimalEnTexto(j, "FacturadoExacto")), Dinero::centimos(decimalEnTexto(j, "Facturado"))};
}

DRowDividirDoc DRowDividirDoc::fromJson(const Json &j)
{
    objeto(j);
    DRowDividirDoc r;
    r.idArticulo = enteroRequerido(j, "ID_Articulo");
    r.idArticuloCompuesto = enteroRequerido(j, "ID_ArticuloCompuesto");
    r.idArticuloMenu = enteroRequerido(j, "ID_ArticuloMenu");
    r.nombre = textoRequerido(j, "Nombre");
    r.udsTotal = decimalEnTexto(j, "UdsTotal");
    r.udsOrigen = decimalEnTexto(j, "UdsOrigen");
    r.udsDestino = decimalEnTexto(j, "UdsDestino");
    r.peso = decimalEnTexto(j, "Peso");
    r.uds = decimalEnTexto(j, "Uds");
    r.udsRegalo = decimalEnTexto(j, "UdsRegalo");
    r.precioLinea = decimalEnTexto(j, "PrecioLinea");
    // The flag arrives as a number and only 1 counts as true; a 2, for instance, gives false.
    // EsMenu below follows the same rule.
    r.esCompuesto = entero(j, "EsCompuesto") == 1;
    r.numeroCompuesto = enteroRequerido(j, "NumeroCompuesto");
    r.esMenu = entero(j, "EsMenu") == 1;
    r.numeroMenu = enteroRequerido(j, "NumeroMenu");
    r.precioPadre = decimalEnTexto(j, "PrecioPadre");
    // Checked for its form only; the value is not kept in the record.
    validar(j, "ImporteLinea", Forma::decimalEnTexto);
    r.facturado = leerFacturado(j);
    return r;
}

DRowDocRecuperado DRowDocRecuperado::fromJson(const Json &j)
{
    objeto(j);
    DRowDocRecuperado r;
    r.morlantID = entero(j, "morlantID");
    r.idCliente = entero(j, "ID_Cliente");
    r.ocupantes = entero(j, "Ocupantes");
    r.numeroDocDiario = entero(j, "NumeroDocDiario");
    r.idMesa = entero(j, "ID_Mesa");
    r.mesa = texto(j, "Mesa");
    r.fechaYHora = texto(j, "FechaYHora");
    r.idUsuario = entero(j, "ID_Usuario");
    r.idPuesto = entero(j, "ID_Puesto");
    r.idAlmacen = entero(j, "ID_Almacen");
    r.idTarifa = entero(j, "ID_Tarifa");
    r.opcionesCalculo = entero(j, "OpcionesCalculo");
    r.totalImporte = numeroRequerido(j, "TotalImporte");
    validar(j, "Hora", Forma::texto);
    return r;
}

// The document's own names are not the request's: morlantID goes out as ID_Recuperado, and most of
// the others gain the suffix Doc. The table name and the date are not sent.
nlohmann::ordered_json DocRecJson::toJson() const
{
    return nlohmann::ordered_json{{"ID_Recuperado", doc.morlantID},      {"ID_Cliente", doc.idCliente},
                                  {"Ocupantes", doc.ocupantes},          {"NumeroDocDiario", doc.numeroDocDiario},
                                  {"ID_Mesa", doc.idMesa},               {"ID_UsuarioDoc", doc.idUsuario},
                                  {"ID_PuestoDoc", doc.idPuesto},        {"ID_AlmacenDoc", doc.idAlmacen},
                                  {"ID_TarifaDoc", doc.idTarifa},        {"OpcionesCalculoDoc", doc.opcionesCalculo},
                                  {"TotalImporteDoc", doc.totalImporte}};
}

QString DocRecJson::texto() const
{
    QStringList entradas;
    // items() only points into the map: it must outlive the loop.
    const nlohmann::ordered_json mapa = toJson();
    for (const auto &[clave, valor] : mapa.items()) {
        // Relies on toJson holding nothing but numbers: totalImporte is the one floating value and
        // the rest are qint64. A text added there would make get<qint64>() throw.
        const QString numero = valor.is_number_float() ? textoNumero(valor.get<double>()) : textoNumero(valor.get<qint64>());
        entradas.append(QString::fromStdString(clave) + QStringLiteral(": ") + numero);
    }
    // Entries keep the order in which toJson lists them, because ordered_json preserves insertion
    // order.
    return QLatin1Char('{') + entradas.join(QStringLiteral(", ")) + QLatin1Char('}');
}
