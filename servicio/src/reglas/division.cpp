#include "reglas/division.h"

#include "base/error.h"
#include "reglas/partes.h"

#include <algorithm>
#include <map>

namespace servicio {

namespace {

// A simple line keeps its units; a weighed one becomes a single unit whose price comes from peso.
// In a weighed row uds counts plates while regalo is a weight, so the two must not be subtracted
// from each other.
FilaDivision filaSimple(const LineaDocumento &l)
{
    FilaDivision f;
    f.linea = l.id;
    f.idArticulo = l.id;
    f.precioLinea = l.precio;
    f.nombreFactura = l.nombre;
    if (!l.pesada) {
        f.nombre = l.nombre;
        f.uds = l.uds;
        f.regalo = l.regalo;
        f.udsTotal = l.uds + l.regalo;
        return f;
    }
    // One plate charged by what is paid of its weight; all of it given away charges nothing.
    f.clase = ClaseFila::pesada;
    f.nombre = l.nombre + " " + textoCantidadCorta(l.uds);
    f.uds = kUnaUnidad;
    f.pesoLinea = l.uds;
    // A gift larger than the weight is cut down to it, so the paid weight below cannot go
    // negative.
    f.pesoRegalo = std::min(l.regalo, l.uds);
    f.regalo = f.pesoRegalo;
    // With a weight of 500 and a gift of 200, peso is 300 and udsTotal one unit, so pagadas gives
    // one unit and the plate is charged by 300. With a gift of 500, peso stays 500 but udsTotal is
    // two units, pagadas gives 0 and nothing is charged.
    const Milesimas pagado = l.uds - f.pesoRegalo;
    f.peso = pagado > 0 ? pagado : l.uds;
    f.udsTotal = pagado > 0 ? kUnaUnidad : 2 * kUnaUnidad;
    return f;
}

// The units of a compound or a menu not yet billed, each named by what it holds; gift units
// are the last ones.
std::vector<FilaDivision> filasDeGrupo(const LineaDocumento &l)
{
    const bool menu = l.clase == kLineaMenu;
    // Ordered by unit number, so the rows come out in that order whatever the order of the parts.
    std::map<std::int64_t, FilaDivision> porUnidad;
    for (const ParteDeUnidad &parte : l.partes) {
        const std::int64_t unidad = parte.unidad;
        if (l.unidadesFacturadas.count(unidad))
            continue;
        // The first part seen of a unit creates its row and lends it its id; later parts just add
        // their name, as in "2: Sopa, Pan".
        auto [it, nueva] = porUnidad.try_emplace(unidad);
        FilaDivision &f = it->second;
        if (nueva) {
            f.clase = ClaseFila::unidad;
            f.linea = l.id;
            f.unidad = unidad;
            f.idArticulo = parte.id;
            (menu ? f.idArticuloMenu : f.idArticuloCompuesto) = l.id;
            (menu ? f.numeroMenu : f.numeroCompuesto) = unidad;
            f.nombre = std::to_string(unidad) + ":";
            f.cabecera = l.nombre;
            f.nombreFactura = l.nombre;
            f.uds = kUnaUnidad;
            // Counted over all the units of the line, billed ones too: with 5 units and 2 gifts,
            // units 4 and 5 are free even when the first ones were billed earlier.
            f.regalo = unidad > l.unidades - l.unidadesRegalo ? kUnaUnidad : 0;
            f.udsTotal = f.uds + f.regalo;
            f.precioPadre = l.precio;
        }
        f.nombre += (nueva ? " " : ", ") + parte.nombre;
    }
    // A line without open units gives no rows at all, not even its own.
    if (porUnidad.empty())
        return {};

    FilaDivision cabecera;
    cabecera.clase = ClaseFila::cabecera;
    cabecera.linea = l.id;
    cabecera.idArticulo = l.id;
    cabecera.nombre = l.nombre;
    cabecera.nombreFactura = l.nombre;
    cabecera.precioLinea = l.precio;
    cabecera.menu = menu;
    std::vector<FilaDivision> grupo{cabecera};
    for (auto &[unidad, f] : porUnidad) {
        // The line's own row sums the open units. Of 5 units with 2 gifts and unit 1 billed, uds
        // is 4, regalo 2 and udsTotal 6, in units, which leaves 2 paid.
        grupo.front().uds += f.uds;
        grupo.front().regalo += f.regalo;
        grupo.push_back(std::move(f));
    }
    grupo.front().udsTotal = grupo.front().uds + grupo.front().regalo;
    return grupo;
}

bool esDeGrupo(const FilaDivision &f)
{
    return f.numeroCompuesto > 0 || f.numeroMenu > 0;
}

// The check that the devices make, whose limit is the units of the row that are paid for.
Milesimas pagadas(const FilaDivision &f)
{
    // As udsTotal is uds plus the gifts, this is uds less the gifts: 3 units with 1 gift give 2 *
    // 3 - 4 = 2. The floor of 0 covers gifts that exceed the units.
    return std::max<Milesimas>(0, 2 * f.uds - f.udsTotal);
}

[[noreturn]] void cambiada(const FilaDivision &f)
{
    throw ErrorServicio("La división no corresponde al documento tal como está ahora («" + f.nombre
                        + "» ha cambiado): vuelva a abrir la división");
}

} // namespace

SumaExacta FilaDivision::importe(Milesimas destino) const
{
    SumaExacta suma;
    if (destino <= 0)
        return suma;
    const Milesimas c = pagadas(*this);
    // Moves past the paid units are charged for the paid ones alone: of 3 units with 1 gift,
    // moving 2 or 3 costs the same. Within them, a weighed plate is charged by its weight instead
    // of its one unit.
    const Milesimas d = destino > c ? c : (peso > 0 ? peso : destino);
    const bool gratis = esDeGrupo(*this) && regalo > 0;
    // A simple or weighed row has just precioLinea and a unit row just precioPadre; the other is
    // 0, so adding both never charges twice.
    suma.sumar(d, gratis ? 0 : precioLinea);
    suma.sumar(d, gratis ? 0 : precioPadre);
    return suma;
}

// Converts a move back to the measure of the document line: a weighed plate moves as one unit but
// bills its whole weight. The line's own row bills nothing, since its units do.
Milesimas FilaDivision::unidadesFacturadas(Milesimas destino) const
{
    switch (clase) {
    case ClaseFila::pesada:
        return pesoLinea;
    case ClaseFila::unidad:
        return kUnaUnidad;
    case ClaseFila::simple:
        return destino;
    case ClaseFila::cabecera:
        break;
    }
    return 0;
}

Milesimas FilaDivision::regaloFacturado(Milesimas destino) const
{
    switch (clase) {
    case ClaseFila::pesada:
        return pesoRegalo;
    case ClaseFila::unidad:
        return regalo;
    case ClaseFila::simple:
        // The gifts are what is moved beyond the paid units: of 3 with 1 gift, moving 2 bills no
        // gift and moving 3 bills one.
        return destino - std::min(destino, pagadas(*this));
    case ClaseFila::cabecera:
        break;
    }
    return 0;
}

Json FilaDivision::json() const
{
    Json j;
    j["ID_Articulo"] = idArticulo;
    j["ID_ArticuloCompuesto"] = idArticuloCompuesto;
    j["ID_ArticuloMenu"] = idArticuloMenu;
    j["Nombre"] = nombre;
    j["UdsTotal"] = textoCantidad(udsTotal);
    j["UdsOrigen"] = textoCantidad(uds);
    j["UdsDestino"] = textoCantidad(0);
    j["Peso"] = textoCantidad(clase == ClaseFila::pesada ? peso : 0);
    j["Uds"] = textoCantidad(uds);
    j["UdsRegalo"] = textoCantidad(regalo);
    j["PrecioLinea"] = textoImporte(precioLinea);
    j["EsCompuesto"] = clase == ClaseFila::cabecera && !menu ? 1 : 0;
    j["NumeroCompuesto"] = numeroCompuesto;
    j["EsMenu"] = clase == ClaseFila::cabecera && menu ? 1 : 0;
    j["NumeroMenu"] = numeroMenu;
    j["PrecioPadre"] = textoImporte(precioPadre);
    // A compound's or a menu's own row does not move: it shows what its units add up to.
    j["ImporteLinea"] = textoImporte(importe(uds).centimos());
    return j;
}

std::vector<FilaDivision> filasDeDivision(const std::vector<LineaDocumento> &lineas)
{
    std::vector<FilaDivision> filas;
    for (const LineaDocumento &l : lineas) {
        // A line with nothing left to bill offers no row.
        if (l.uds <= 0)
            continue;
        if (l.clase == kLineaSimple) {
            filas.push_back(filaSimple(l));
            continue;
        }
        for (FilaDivision &f : filasDeGrupo(l))
            filas.push_back(std::move(f));
    }
    return filas;
}

std::vector<Movimiento> todoElDocumento(const std::vector<FilaDivision> &filas)
{
    std::vector<Movimiento> todo;
    for (std::size_t i = 0; i < filas.size(); ++i)
        if (filas[i].movible())
            todo.push_back({i, filas[i].uds});
    return todo;
}

std::vector<Movimiento> movimientosDe(const std::vector<FilaDivision> &filas, const std::vector<LineaDividida> &division)
{
    std::map<std::int64_t, std::size_t> porId;
    // emplace keeps the first row when an id repeats, so a later row with the same id cannot be
    // reached from a split.
    for (std::size_t i = 0; i < filas.size(); ++i)
        porId.emplace(filas[i].idArticulo, i);
    std::vector<Movimiento> movimientos;
    std::set<std::size_t> vistas;
    for (const LineaDividida &l : division) {
        const auto it = porId.find(l.idArticulo);
        if (it == porId.end())
            throw ErrorServicio("La división no corresponde al documento tal como está ahora (no queda nada por facturar"
                                " de su fila " + std::to_string(l.idArticulo) + "): vuelva a abrir la división");
        const FilaDivision &f = filas[it->second];
        if (!f.movible())
            throw ErrorServicio("«" + f.nombre + "» se factura por unidades: elija cuáles");
        // Each row may be moved once; loMueveTodo relies on it, since a repeated row could make up
        // for one left behind.
        if (!vistas.insert(it->second).second)
            throw ErrorServicio("«" + f.nombre + "» aparece dos veces en la división");
        // The devices send a weighed plate by its weight, and the gift of it so too.
        const Milesimas regaloEnviado = f.peso > 0 && f.regalo > 0 ? f.peso : f.regalo;
        // What the device sent back must equal the row as it is now; any difference means the
        // document changed after the split was opened.
        if (l.idArticuloCompuesto != f.idArticuloCompuesto || l.numeroCompuesto != f.numeroCompuesto
            || l.idArticuloMenu != f.idArticuloMenu || l.numeroMenu != f.numeroMenu || l.peso != f.peso
            || l.udsRegalo != regaloEnviado)
            cambiada(f);
        Milesimas destino = l.udsTotal;
        // A weighed plate arrives as its weight and is turned into its one unit here, before the
        // range check below, which compares units.
        if (f.clase == ClaseFila::pesada) {
            if (l.udsTotal != f.peso)
                cambiada(f);
            destino = f.uds;
        } else if (f.clase == ClaseFila::unidad && l.udsTotal != f.uds) {
            throw ErrorServicio("Cada unidad de «" + f.cabecera + "» se factura entera");
        }
        if (destino <= 0 || destino > f.uds)
            throw ErrorServicio("De «" + f.nombre + "» quedan " + textoCantidadCorta(f.uds) + " unidades por facturar, no "
                                + textoCantidadCorta(destino));
        movimientos.push_back({it->second, destino});
    }
    return movimientos;
}

bool loMueveTodo(const std::vector<FilaDivision> &filas, const std::vector<Movimiento> &movimientos)
{
    // Holds as a test because movimientosDe keeps each move within its row and takes no row twice:
    // the remainder reaches 0 just when every row is emptied.
    Milesimas quedan = 0;
    for (const FilaDivision &f : filas)
        quedan += f.movible() ? f.uds : 0;
    for (const Movimiento &m : movimientos)
        quedan -= m.destino;
    return quedan == 0;
}

SumaExacta importeDe(const std::vector<FilaDivision> &filas, const std::vector<Movimiento> &movimientos)
{
    SumaExacta suma;
    for (const Movimiento &m : movimientos)
        suma.sumar(filas[m.fila].importe(m.destino));
    return suma;
}

Seleccion seleccionar(std::vector<FilaDivision> filas, const std::vector<LineaDividida> *division,
                      const FacturadoAntes &antes)
{
    Seleccion s;
    s.filas = std::move(filas);
    if (s.filas.empty())
        throw ErrorServicio("No queda nada por cobrar en este documento");
    // A null `division` bills everything left; a non-null one is a split, even when its list is
    // empty.
    s.parcial = division != nullptr;
    s.movimientos = s.parcial ? movimientosDe(s.filas, *division) : todoElDocumento(s.filas);
    if (s.parcial && loMueveTodo(s.filas, s.movimientos))
        throw ErrorServicio("No se pueden seleccionar todos los artículos");
    s.exacto = importeDe(s.filas, s.movimientos);
    s.total = aFacturar(antes, s.exacto);
    return s;
}

Centimos aFacturar(const FacturadoAntes &antes, const SumaExacta &parte)
{
    // Rounding the running total carries the fractions over: with rounding to the nearest cent,
    // two parts of 100.4 cents bill 100 and then 201 - 100 = 101, not 100 twice.
    SumaExacta hastaAqui = antes.exacto;
    hastaAqui.sumar(parte);
    return std::max<Centimos>(0, hastaAqui.centimos() - antes.total);
}

} // namespace servicio
