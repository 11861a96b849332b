/*
 * Reads sales areas, tables, open documents, the menu card and the lines of the current document
 * from JSON, and answers what the user may change on a table. The rights methods combine the
 * table's own state with the current sales area held in GBL::rowAV, so their answer changes when
 * that global does, and it must be set before they are asked.
 */
#include "data_clases_gestion.h"

#include "app_controler.h"
#include "lector_json.h"

using namespace LectorJson;

DRowAreaVenta DRowAreaVenta::fromJson(const Json &j)
{
    objeto(j);
    DRowAreaVenta r;
    r.morlantID = enteroEnTexto(j, "morlantID");
    r.nombre = texto(j, "Nombre");
    r.numMesas = enteroEnTexto(j, "NumMesas");
    r.gestionComensales = enteroEnTexto(j, "GestionComensales");
    r.puedeFacturar = enteroEnTexto(j, "PuedeFacturar");
    r.puedeCambiarPrecios = banderaEnTexto(j, "PuedeCambiarPrecios");
    // The last argument repeats the member's initial value, 1, which means asking for confirmation
    // first. The next line does the same for billing.
    r.preguntarImprimir = enteroEnTexto(j, "PreguntarImprimir", 1);
    r.preguntarFacturar = enteroEnTexto(j, "PreguntarFacturar", 1);
    r.numColsMesas = enteroEnTexto(j, "NumColsMesas");
    r.numDecUds = enteroEnTexto(j, "NumDecUds");
    r.puedeQuitarArtImpCocina = banderaEnTexto(j, "PuedeQuitarArtImpCocina");
    r.puedeQuitarArtImpDocCli = banderaEnTexto(j, "PuedeQuitarArtImpDocCli");
    r.puedeModificarDocImpDocCli = banderaEnTexto(j, "PuedeModificarDocImpDocCli");
    r.porDefectoImprimirComanda = banderaEnTexto(j, "PorDefectoImprimirComanda");
    r.mensajesAccionCocina = texto(j, "MensajesAccionCocina");
    r.mensajesPredefinidosCocina = texto(j, "MensajesPredefinidosCocina");
    // These two keys are checked for their form but not stored.
    validar(j, "GestionCocina", Forma::enteroEnTexto);
    validar(j, "NombreCorto", Forma::texto);
    return r;
}

DRowMesa DRowMesa::fromJson(const Json &j)
{
    objeto(j);
    DRowMesa r;
    r.idMesa = entero(j, "ID_Mesa");
    r.idDocHotel = entero(j, "ID_DocHotel");
    r.comensales = entero(j, "Comensales");
    r.colorInt = entero(j, "ColorInt");
    r.estadoMesa = enteroEnTextoLaxo(j, "EstadoMesa");
    r.mesa = texto(j, "Mesa");
    r.color = texto(j, "Color");
    r.descripcion = texto(j, "Descripcion");
    return r;
}

// The kitchen right is required in every state. In state 1, occupied and nothing more, it is
// enough; any other state also needs both rights that apply after the customer's ticket. State 3,
// occupied with the ticket printed, is not equal to 1 and so needs all three, and so does state 0.
bool DRowMesa::usrPuedeQuitarUdsBorrar() const
{
    const DRowAreaVenta &av = GBL::rowAV;
    return av.puedeQuitarArtImpCocina
           && (estadoMesa == 1 || (av.puedeModificarDocImpDocCli && av.puedeQuitarArtImpDocCli));
}

bool DRowMesa::usrNoPodeCambiarNada() const
{
    // States 0 and 1 never block changes. Any value above 1 carries a further bit, such as 2 for a
    // printed ticket or 8 for a recovered document, and blocks them unless the area allows changes
    // after the ticket.
    return !GBL::rowAV.puedeModificarDocImpDocCli && estadoMesa > 1;
}

DRowDoc DRowDoc::fromJson(const Json &j)
{
    objeto(j);
    DRowDoc r;
    r.mesa = texto(j, "Mesa");
    r.color = texto(j, "Color");
    r.fecha = texto(j, "Fecha");
    r.importe = numero(j, "Importe");
    // The ids and the state are only checked; the record keeps just what identifies the document
    // by table name, colour, date and amount.
    validar(j, "ID_Mesa", Forma::entero);
    validar(j, "ID_DocHotel", Forma::entero);
    validar(j, "EstadoMesa", Forma::entero);
    return r;
}

DRowArticuloCarta DRowArticuloCarta::fromJson(const Json &j)
{
    objeto(j);
    DRowArticuloCarta r;
    r.idArticulo = entero(j, "ID_Articulo");
    r.nombre = texto(j, "Nombre");
    r.esCompuesto = booleano(j, "EsCompuesto");
    r.esMenu = booleano(j, "EsMenu");
    r.platoDefecto = entero(j, "PlatoDefecto");
    r.soloPeso = booleano(j, "SoloPeso");
    r.decUdsVentas = entero(j, "DecUdsVentas");
    validar(j, "ID_GrupoCarta", Forma::entero);
    validar(j, "PedirSecciones", Forma::booleano);
    return r;
}

DRowCarta DRowCarta::fromJson(const Json &j)
{
    objeto(j);
    DRowCarta r;
    r.idCarta = entero(j, "ID_Carta");
    r.nombre = texto(j, "Nombre");
    // Articles keep the order of the JSON list. The group's seleccionado flag is not read and
    // starts false.
    for (const Json &a : lista(j, "Articulos"))
        r.articulos.append(DRowArticuloCarta::fromJson(a));
    return r;
}

DRowArtDocActual DRowArtDocActual::fromJson(const Json &j)
{
    objeto(j);
    DRowArtDocActual r;
    r.morlantID = entero(j, "morlantID");
    r.nombre = texto(j, "Nombre");
    r.tipoLinea = entero(j, "TipoLinea");
    r.fichaCompuestos = booleano(j, "FichaCompuestos");
    r.fichaMenu = booleano(j, "FichaMenu");
    r.uds = numero(j, "Uds");
    r.udsRegalo = numero(j, "UdsRegalo");
    r.udsPlato1 = entero(j, "UdsPlato1");
    r.udsPlato2 = entero(j, "UdsPlato2");
    r.udsPlato3 = entero(j, "UdsPlato3");
    r.udsPlato4 = entero(j, "UdsPlato4");
    // Passes true to match the member's initial value.
    r.gestionaPlatos = booleano(j, "GestionaPlatos", true);
    r.importe = decimalEnTexto(j, "Importe");
    r.precio = decimalEnTexto(j, "Precio");
    r.decUdsVentas = entero(j, "DecUdsVentas");
    // These amounts belong to the whole document and are repeated on each line, so take them from
    // one line and do not add them up.
    r.facturado = leerFacturado(j);
    return r;
}
