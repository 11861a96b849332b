// Printing: the kitchen order of a document and the comments sent to it, and the
// customer's bill.
#include "procedimientos/procedimientos.h"

#include "base/texto.h"
#include "base/tiempo.h"
#include "peticion/cuerpo_post.h"
#include "procedimientos/lecturas.h"
#include "reglas/division.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <utility>

namespace servicio {

namespace {

// A ticket that could not be written is an error the waiter sees; the client shows
// "no se pudo imprimir" as a failed print.
void imprimir(const ColaImpresion &cola, std::string_view clase, const std::string &texto, const std::string &que)
{
    // Callers print between two turns, so an error thrown here stops them before the second one,
    // and nothing is marked as sent or printed.
    try {
        cola.escribir(clase, texto);
    } catch (const std::exception &e) {
        throw ErrorServicio("No se pudo imprimir " + que + ": " + e.what());
    }
}

} // namespace

CabeceraTicket Procedimientos::cabeceraTicket(const Dispositivo &d, std::int64_t documento)
{
    // Callers pass the id that documentoDe gave them in the same turn, so the row is there to
    // read.
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT a.nombre, m.nombre, m.descripcion, doc.comensales"
        " FROM documentos doc JOIN mesas m ON m.id = doc.mesa JOIN areas a ON a.id = m.area WHERE doc.id = ?");
    q.bind(1, documento);
    q.executeStep();
    CabeceraTicket c;
    c.area = q.getColumn(0).getString();
    c.mesa = q.getColumn(1).getString();
    c.descripcion = q.getColumn(2).getString();
    c.comensales = q.getColumn(3).getInt64();
    // The signed-in waiter, else the station that asks.
    c.camarero = nombreUsuario(d);
    if (c.camarero.empty())
        c.camarero = "Puesto " + d.puesto;
    c.momento = ahora();
    return c;
}

// Leaves in lineas the ids of exactly the lines put on the ticket, so that the later turn marks
// those and not one added while it was printing. The query does not look at enviada: lines sent
// before are printed again.
ComandaTicket Procedimientos::comandaParaImprimir(const Dispositivo &d, std::vector<std::int64_t> &lineas)
{
    const std::int64_t documento = documentoDe(d);
    ComandaTicket comanda;
    comanda.cabecera = cabeceraTicket(d, documento);
    // Only what goes to a kitchen printer; drinks and the like have none.
    SQLite::Statement &q = m_almacen.sentencia(
        "SELECT l.id, l.nombre, l.uds, l.plato1, l.plato2, l.plato3, l.plato4, l.impresora, i.nombre, a.solo_peso"
        " FROM lineas l JOIN articulos a ON a.id = l.articulo LEFT JOIN impresoras i ON i.numero = l.impresora"
        " WHERE l.documento = ? AND l.impresora > 0 ORDER BY l.impresora, l.id");
    q.bind(1, documento);
    std::int64_t impresora = 0;
    while (q.executeStep()) {
        // One group for each printer, which works because the rows come ordered by printer: lines
        // for 1, 1 and 3 make two groups.
        if (comanda.grupos.empty() || q.getColumn(7).getInt64() != impresora) {
            impresora = q.getColumn(7).getInt64();
            // The LEFT JOIN keeps lines whose printer has no row in impresoras; they go under its
            // number, as in "Impresora 3".
            comanda.grupos.push_back({q.getColumn(8).isNull() ? "Impresora " + std::to_string(impresora)
                                                              : q.getColumn(8).getString(),
                                      {}});
        }
        LineaTicket l;
        l.nombre = q.getColumn(1).getString();
        const bool peso = q.getColumn(9).getInt() != 0;
        // For an article sold by weight, uds holds the weight: 0.35 becomes one unit weighing
        // 0.35.
        l.uds = peso ? 1.0 : q.getColumn(2).getDouble();
        l.peso = peso ? q.getColumn(2).getDouble() : 0.0;
        for (int i = 0; i < 4; ++i)
            l.platos[std::size_t(i)] = q.getColumn(3 + i).getInt64();
        comanda.grupos.back().lineas.push_back(std::move(l));
        lineas.push_back(q.getColumn(0).getInt64());
    }
    SQLite::Statement &c = m_almacen.sentencia(
        "SELECT texto FROM comentarios WHERE documento = ? AND imprimir = 1 ORDER BY id");
    c.bind(1, documento);
    while (c.executeStep())
        comanda.comentarios.push_back(c.getColumn(0).getString());
    return comanda;
}

Json Procedimientos::imprimirComanda(const Dispositivo &d, const IdCambio &id)
{
    // Filled by the first turn and read by the last one, since the lock is free while the ticket
    // is written.
    std::vector<std::int64_t> lineas;
    std::optional<Json> hecho;
    // Declared out here so that what the first turn puts in it lasts through the ticket and the
    // last turn.
    std::optional<ImpresionEnCurso> enCurso;
    const ComandaTicket comanda =
        primerTurnoDeImpresion(d, id, hecho, enCurso, [&] { return comandaParaImprimir(d, lineas); });
    // An answer already there is given back before anything is printed, so a repeated request
    // makes no second ticket.
    if (hecho)
        return std::move(*hecho);
    // Returns without the last turn: no line is marked and no answer is passed to recordar.
    if (comanda.grupos.empty() && comanda.comentarios.empty()) {
        Json aviso;
        aviso["info"] = "No hay nada que imprimir para cocina";
        return aviso;
    }
    imprimir(m_impresion, "comanda", textoComanda(comanda), "la comanda");
    // Only what reached the paper counts as sent.
    return ejecutar([&] {
        Almacen::Escritura t(m_almacen);
        SQLite::Statement &q = m_almacen.sentencia("UPDATE lineas SET enviada = 1 WHERE id = ?");
        for (const std::int64_t linea : lineas) {
            q.bind(1, linea);
            q.exec();
            // Needed before the next bind, which SQLite refuses on a statement that has been
            // stepped and not reset.
            q.reset();
        }
        const Json respuesta("OK");
        // Before the commit, so that the remembered answer and the enviada marks are kept together
        // or not at all. Marks without the answer would let a retry print the order again.
        recordar(d, id, respuesta);
        t.commit();
        return respuesta;
    });
}

Json Procedimientos::comentarioCocina(const Dispositivo &d, const Parametros &p, const IdCambio &id)
{
    const std::string texto = p.texto("msg");
    const bool imprimirlo = p.enteroOpcional("imprimir", 0) != 0;
    if (texto.empty())
        throw ErrorServicio("El comentario para cocina está vacío");
    // With no paper involved, one turn is enough to keep it.
    if (!imprimirlo)
        return unaVez(d, id, [&] { return guardarComentario(d, texto, false); });
    // Printed first: a comment that failed to print is not kept, so sending it again
    // does not show it twice.
    std::optional<Json> hecho;
    // Outlives the first turn, as in imprimirComanda.
    std::optional<ImpresionEnCurso> enCurso;
    const CabeceraTicket cabecera =
        primerTurnoDeImpresion(d, id, hecho, enCurso, [&] { return cabeceraTicket(d, documentoDe(d)); });
    if (hecho)
        return std::move(*hecho);
    imprimir(m_impresion, "comentario", textoComentario(cabecera, texto), "el comentario");
    return unaVez(d, id, [&] { return guardarComentario(d, texto, true); });
}

Json Procedimientos::guardarComentario(const Dispositivo &d, const std::string &texto, bool imprimir)
{
    // Asked again even after printing: the lock was free meanwhile, and another device may have
    // closed the document.
    const std::int64_t documento = documentoDe(d);
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "INSERT INTO comentarios(documento, texto, imprimir, creado, secuencia) VALUES(?, ?, ?, ?, ?)",
        documento, texto, imprimir ? 1 : 0, ahora(), m_almacen.siguienteSecuencia());
    t.commit();
    return "OK";
}

// Makes one bill line for each movement of the selection, except that units of one compound or
// menu in a row share a line. Runs inside a turn, as it reads the header, the tax and the payment
// forms from the store.
CuentaTicket Procedimientos::cuentaDe(const Dispositivo &d, std::int64_t documento, const Seleccion &s,
                                      const DocumentoCobro &cobro)
{
    CuentaTicket cuenta;
    cuenta.cabecera = cabeceraTicket(d, documento);
    cuenta.titulo = s.parcial ? "CUENTA PARCIAL" : "CUENTA";
    cuenta.total = s.total;
    std::int64_t grupoAnterior = 0;
    for (const Movimiento &m : s.movimientos) {
        const FilaDivision &f = s.filas[m.fila];
        const Centimos importe = f.importe(m.destino).centimos();
        // Rows other than units get 0, which never groups, so two neighbouring simple lines stay
        // apart.
        const std::int64_t grupo = f.clase == ClaseFila::unidad ? f.linea : 0;
        // The units of one compound or menu go together, under its name.
        if (std::exchange(grupoAnterior, grupo) == grupo && grupo != 0) {
            LineaCuenta &grupo = cuenta.lineas.back();
            grupo.uds += kUnaUnidad;
            grupo.regalo += f.regalo;
            grupo.importe += importe;
            grupo.detalle.push_back(f.nombre);
            continue;
        }
        // As the invoice of it keeps it: a weighed plate by its weight and the weight given away.
        LineaCuenta l;
        l.nombre = f.nombreFactura;
        l.uds = f.unidadesFacturadas(m.destino);
        l.regalo = f.regaloFacturado(m.destino);
        l.importe = importe;
        if (f.clase == ClaseFila::unidad)
            l.detalle.push_back(f.nombre);
        cuenta.lineas.push_back(std::move(l));
    }
    Centimos lineas = 0;
    for (const LineaCuenta &l : cuenta.lineas)
        lineas += l.importe;
    // The lines are summed in whole cents while the total comes from the selection, so they may
    // differ: three lines of 333 against a total of 1000 leave 1, shown as rounding.
    cuenta.redondeo = cuenta.total - lineas;
    const Impuesto i = impuesto();
    cuenta.impuesto = i.nombre;
    cuenta.porcentaje = i.porcentaje;
    const std::vector<FormaPago> formas = formasPago();
    for (const Pago &p : cobro.pagos) {
        const auto forma = std::find_if(formas.begin(), formas.end(), [&p](const FormaPago &f) { return f.id == p.formaPago; });
        // Forms paid with nothing, or not known to the store, are left off the bill.
        if (p.importe > 0 && forma != formas.end())
            cuenta.cobros.push_back({forma->nombre, p.importe});
    }
    // Both kinds share the one amount in cambio; only the label tells a tip from change.
    cuenta.sobrante = cobro.tipoCambio == kPropina ? "Propina" : "Cambio";
    cuenta.cambio = cobro.cambio;
    return cuenta;
}

Json Procedimientos::imprimirCuenta(const Dispositivo &d, const CuerpoPost &c)
{
    // The posted JSON is read before the first turn, so an unreadable body fails without holding
    // the lock.
    const DocumentoCobro cobro = leerDocumentoCobro(c.jsonCheckOut);
    // The presence of a division is all that makes the bill partial; without one, seleccionDe gets
    // a null pointer.
    const bool parcial = !c.jsonDivDoc.empty();
    const std::vector<LineaDividida> division = parcial ? leerDivision(c.jsonDivDoc) : std::vector<LineaDividida>{};
    const IdCambio id = idCambio(c);
    // Set in the first turn and used in the last one to mark the same document.
    std::int64_t documento = 0;
    std::optional<Json> hecho;
    std::optional<ImpresionEnCurso> enCurso;
    const CuentaTicket cuenta = primerTurnoDeImpresion(d, id, hecho, enCurso, [&] {
        documento = documentoDe(d);
        const TipoDocumento tipo = tipoDocumento(c.tipoDoc, ahora());
        // The selection is worked out from the store again, and the payment the device sent is
        // checked against that total before anything is printed.
        const Seleccion s = seleccionDe(m_almacen, documento, parcial ? &division : nullptr);
        // A bill may be printed where invoicing is not allowed: the area's right is not asked.
        comprobarCobro(cobro, s.total, formasPago(), 0, false);
        CuentaTicket t = cuentaDe(d, documento, s, cobro);
        t.documento = tipo.nombre + ", serie " + tipo.serie;
        return t;
    });
    if (hecho)
        return std::move(*hecho);
    imprimir(m_impresion, "cuenta", textoCuenta(cuenta), "la cuenta");
    // A share changes no state, and without an id there is no answer to remember, so the last turn
    // is skipped. A share with an id still takes it, to remember its answer.
    if (parcial && id.vacio())
        return "OK";
    return unaVez(d, id, [&] {
        // The table shows the customer holds the bill; a share of it printed for one diner does not count.
        if (!parcial) {
            Almacen::Escritura t(m_almacen);
            // The document may have been closed while the bill was printing: then no row changes
            // and the answer is still OK. The OR keeps the other flags, such as kEstadoRecuperado.
            m_almacen.ejecutar(
                "UPDATE documentos SET estado = estado | ? WHERE id = ? AND abierto = 1", kEstadoImpreso, documento);
            t.commit();
        }
        return Json("OK");
    });
}

} // namespace servicio
