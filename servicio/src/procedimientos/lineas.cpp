// The lines of the document a device has open.
#include "procedimientos/procedimientos.h"

#include "base/texto.h"
#include "base/tiempo.h"
#include "procedimientos/lecturas.h"
#include "reglas/articulo.h"
#include "reglas/compuestos.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace servicio {

namespace {

constexpr double kUdsMaximas = 100000;
constexpr double kUdsMinimas = 0.001;
constexpr double kPrecioMaximo = 1000000;

// Units per course as the line editor sends them: up to four whole counts, course 1 first.
std::array<std::int64_t, 4> platosPorCurso(const std::string &lista, double uds)
{
    std::array<std::int64_t, 4> platos{};
    std::stringstream partes(lista);
    std::string parte;
    std::size_t n = 0;
    std::int64_t suma = 0;
    while (std::getline(partes, parte, ',')) {
        if (n == 4)
            throw ErrorServicio("«platos» tiene más de cuatro platos");
        if (parte.empty() || parte.size() > 6 || parte.find_first_not_of("0123456789") != std::string::npos)
            throw ErrorServicio("«platos» debe ser una lista de unidades por plato separadas por comas");
        platos[n] = std::stoll(parte);
        suma += platos[n++];
    }
    if (double(suma) > std::ceil(uds) + 1e-9)
        throw ErrorServicio("Hay más platos que unidades en la línea");
    return platos;
}

// A card article added with a typed quantity names one course for the whole line.
std::int64_t platoUnico(const std::string &texto)
{
    if (texto.size() != 1 || texto[0] < '0' || texto[0] > '4')
        throw ErrorServicio("«platos» debe ser un número de plato de 0 a 4");
    return texto[0] - '0';
}

// Fewer units than courses: the last courses give way first.
std::array<std::int64_t, 4> platosQueCaben(std::array<std::int64_t, 4> platos, double uds)
{
    std::int64_t sobran = platos[0] + platos[1] + platos[2] + platos[3] - std::int64_t(std::ceil(uds - 1e-9));
    for (int i = 3; i >= 0 && sobran > 0; --i) {
        const std::int64_t quita = std::min(sobran, platos[std::size_t(i)]);
        platos[std::size_t(i)] -= quita;
        sobran -= quita;
    }
    return platos;
}

void comprobarCantidades(double uds, double regalo, double precio)
{
    // A thousandth is the smallest quantity a scale or a line can mean; less is a typing slip
    // or a number crafted to vanish in every sum.
    if (uds < kUdsMinimas || uds > kUdsMaximas)
        throw ErrorServicio("Las unidades deben ser mayores que cero (al menos 0.001) y no pasar de 100000");
    if (regalo < 0 || regalo > uds)
        throw ErrorServicio("Las unidades de regalo deben estar entre 0 y las unidades de la línea");
    if (precio < 0 || precio > kPrecioMaximo)
        throw ErrorServicio("El precio debe estar entre 0 y 1000000");
}

// The price a device sent, if it sent one. A third decimal would be rounded one way on the
// ticket and another on the invoice. (A price already stored is not the device's to answer for.)
std::optional<double> precioEnviado(const Parametros &p)
{
    if (!p.tiene("precio"))
        return std::nullopt;
    const double precio = p.real("precio");
    // Out of range it is refused as such below.
    if (precio >= 0 && precio <= kPrecioMaximo && !centimosExactos(precio))
        throw ErrorServicio("El precio debe ser un importe en céntimos, con dos decimales como mucho: "
                            + Json(precio).dump() + " no lo es");
    return precio;
}

void comprobarDecimales(const Articulo &a, std::int64_t decimales, double uds)
{
    if (!a.soloPeso && decimales == 0 && std::floor(uds) != uds)
        throw ErrorServicio("«" + a.nombre + "» no admite unidades con decimales");
}

} // namespace

void Procedimientos::tocarLineaCocina(std::int64_t linea, bool reiniciarEdad)
{
    SQLite::Statement &l = m_almacen.sentencia(
                        "SELECT l.uds, l.impresora, a.solo_peso, l.clase FROM lineas l JOIN articulos a ON a.id = l.articulo"
                        " WHERE l.id = ?");
    l.bind(1, linea);
    // A compound's or a menu's own line is a heading: its parts are what the kitchen cooks.
    if (!l.executeStep() || l.getColumn(1).getInt64() <= 0 || l.getColumn(3).getInt64() != kLineaSimple)
        return;
    // A weighed dish is one plate for the kitchen, whatever it weighs.
    const double total = l.getColumn(2).getInt() != 0 ? 1.0 : l.getColumn(0).getDouble();
    const std::int64_t secuencia = m_almacen.siguienteSecuencia();
    m_almacen.ejecutar(
        "INSERT INTO uds_cocina(linea, uds_total, cambio_camarero, secuencia) VALUES(?, ?, ?, ?)"
        " ON CONFLICT(linea) DO UPDATE SET uds_total = excluded.uds_total,"
        " uds_preparadas = MIN(uds_preparadas, excluded.uds_total),"
        " uds_en_preparacion = MIN(uds_en_preparacion, excluded.uds_total - MIN(uds_preparadas, excluded.uds_total)),"
        " cambio_camarero = CASE WHEN ? THEN excluded.cambio_camarero ELSE cambio_camarero END,"
        " secuencia = excluded.secuencia", linea, total, ahora(), secuencia, reiniciarEdad ? 1 : 0);
}

Json Procedimientos::lineasActuales(const Dispositivo &d)
{
    // Right after its own cancel or invoice the device reads its document once more: it is empty.
    if (terminoElMismo(d))
        return Json::array();
    const std::int64_t documento = documentoDe(d);
    // What invoices have billed is no longer the table's to pay: only the rest shows.
    SQLite::Statement &q = m_almacen.sentencia(
                        "SELECT l.id, l.nombre, l.uds - l.facturadas, l.uds_regalo - l.regalo_facturado, l.plato1, l.plato2,"
                        " l.plato3, l.plato4, l.precio, a.dec_uds_ventas, l.impresora, l.clase"
                        " FROM lineas l JOIN articulos a ON a.id = l.articulo"
                        " WHERE l.documento = ? AND l.padre IS NULL AND l.uds - l.facturadas > 0.0005 ORDER BY l.id");
    q.bind(1, documento);
    const FacturadoAntes antes = facturadoAntes(m_almacen, documento);
    Json lista = Json::array();
    while (q.executeStep()) {
        const double uds = q.getColumn(2).getDouble();
        const double regalo = std::max(0.0, q.getColumn(3).getDouble());
        const double precio = q.getColumn(8).getDouble();
        std::array<std::int64_t, 4> platos{};
        for (int i = 0; i < 4; ++i)
            platos[std::size_t(i)] = q.getColumn(4 + i).getInt64();
        platos = platosQueCaben(platos, uds);
        Json l;
        l["morlantID"] = q.getColumn(0).getInt64();
        l["Nombre"] = q.getColumn(1).getString();
        l["TipoLinea"] = 1;
        const std::int64_t clase = q.getColumn(11).getInt64();
        l["FichaCompuestos"] = clase == kLineaCompuesto;
        l["FichaMenu"] = clase == kLineaMenu;
        l["Uds"] = uds;
        l["UdsRegalo"] = regalo;
        for (int i = 0; i < 4; ++i)
            l["UdsPlato" + std::to_string(i + 1)] = platos[std::size_t(i)];
        // A compound's or a menu's courses are chosen unit by unit on its sheet.
        l["GestionaPlatos"] = q.getColumn(10).getInt64() > 0 && clase == kLineaSimple;
        // Rounded as an invoice of it would be: 0.355 kg at 65.00 is 23.08 here and on paper.
        SumaExacta importe;
        importe.sumar(std::max<Milesimas>(0, aMilesimas(uds) - aMilesimas(regalo)), aCentimos(precio));
        l["Importe"] = textoImporte(importe.centimos());
        l["Precio"] = decimalTexto(precio);
        l["DecUdsVentas"] = q.getColumn(9).getInt64();
        anadirFacturado(l, antes);
        lista.push_back(std::move(l));
    }
    return lista;
}

Json Procedimientos::articulo(const Dispositivo &d, const Parametros &p)
{
    const std::string accion = p.texto("accion");
    if (accion != "NUEVO" && accion != "MODIFICAR")
        throw ErrorServicio("Acción desconocida para una línea: " + accion);
    const std::int64_t id = p.entero("id_articulo");
    const std::int64_t documento = documentoDe(d);

    if (accion == "MODIFICAR")
        return modificarLinea(documento, id, p);

    const std::int64_t invitar = p.enteroOpcional("flag_invitar", 0);
    const std::int64_t plato = p.enteroOpcional("plato_cocina", 0);
    const Articulo a = leerArticulo(m_almacen, id);
    // A compound without a sheet is ordered as it comes; the others are put together on theirs.
    if (a.compuesto && !sinFicha(a))
        throw ErrorServicio("«" + a.nombre + "» es un artículo compuesto: elija sus componentes en su ficha");
    if (a.menu)
        throw ErrorServicio("«" + a.nombre + "» es un menú: elija sus platos en su ficha");
    if (a.soloPeso)
        throw ErrorServicio("«" + a.nombre + "» se vende al peso: indique la cantidad");
    if (plato < 0 || plato > 4)
        throw ErrorServicio("Plato " + std::to_string(plato) + " fuera de rango (0 a 4)");

    Almacen::Escritura t(m_almacen);
    // Another unit of a line not yet sent to the kitchen, at the same price and course, joins it.
    std::int64_t linea = 0;
    if (invitar == 0) {
        SQLite::Statement &igual = m_almacen.sentencia(
                                "SELECT id, uds, plato1, plato2, plato3, plato4 FROM lineas WHERE documento = ? AND padre IS NULL"
                                " AND articulo = ? AND enviada = 0 AND uds_regalo = 0 AND precio = ? ORDER BY id DESC");
        igual.bind(1, documento);
        igual.bind(2, id);
        igual.bind(3, a.precio);
        while (linea == 0 && igual.executeStep()) {
            const double uds = igual.getColumn(1).getDouble();
            bool mismoPlato = true;
            for (int i = 1; i <= 4; ++i) {
                const double enPlato = double(igual.getColumn(1 + i).getInt64());
                mismoPlato = mismoPlato && enPlato == (plato == i ? uds : 0.0);
            }
            if (mismoPlato)
                linea = igual.getColumn(0).getInt64();
        }
    }

    if (linea != 0) {
        m_almacen.ejecutar("UPDATE lineas SET uds = uds + 1, plato1 = plato1 + (?1 = 1), plato2 = plato2 + (?1 = 2),"
                           " plato3 = plato3 + (?1 = 3), plato4 = plato4 + (?1 = 4) WHERE id = ?2",
                           plato, linea);
    } else {
        m_almacen.ejecutar("INSERT INTO lineas(documento, articulo, nombre, uds, uds_regalo, precio, plato1, plato2,"
                           " plato3, plato4, impresora) VALUES(?1, ?2, ?3, 1, ?4, ?5, ?6 = 1, ?6 = 2, ?6 = 3, ?6 = 4, ?7)",
                           documento, id, a.nombre, invitar != 0 ? 1.0 : 0.0, a.precio, plato, a.impresora);
        linea = m_almacen.db().getLastInsertRowid();
    }
    tocarLineaCocina(linea);
    t.commit();
    return "OK";
}

Json Procedimientos::modificarLinea(std::int64_t documento, std::int64_t id, const Parametros &p)
{
    comprobarLinea(documento, id);
    // Units already invoiced stay as they are: the device sees and changes the rest.
    SQLite::Statement &actual = m_almacen.sentencia(
        "SELECT uds - facturadas, uds_regalo - regalo_facturado, precio, plato1, plato2, plato3, plato4, articulo, clase,"
        " nombre, facturadas, regalo_facturado FROM lineas WHERE id = ?");
    actual.bind(1, id);
    actual.executeStep();
    const double udsAntes = actual.getColumn(0).getDouble();
    const double regaloAntes = actual.getColumn(1).getDouble();
    const double facturadas = actual.getColumn(10).getDouble();
    const double regaloFacturado = actual.getColumn(11).getDouble();
    std::array<std::int64_t, 4> platos{};
    for (int i = 0; i < 4; ++i)
        platos[std::size_t(i)] = actual.getColumn(3 + i).getInt64();
    const double uds = p.tiene("uds") ? p.real("uds") : udsAntes;
    const double regalo = p.tiene("uds_reg") ? p.real("uds_reg") : regaloAntes;
    const double precio = precioEnviado(p).value_or(actual.getColumn(2).getDouble());
    const Articulo a = leerArticulo(m_almacen, actual.getColumn(7).getInt64());
    const bool cabecera = actual.getColumn(8).getInt64() != kLineaSimple;
    const std::string nombre = actual.getColumn(9).getString();
    comprobarCantidades(uds, regalo, precio);
    comprobarDecimales(a, a.decimales, uds);
    const auto platosAntes = platos;
    if (cabecera) {
        // Its units are the columns of its sheet, each with its own course: only the price is the line's.
        if (uds != udsAntes || regalo != regaloAntes)
            throw ErrorServicio("Las unidades de «" + nombre + "» se cambian en su ficha");
        if (p.tiene("platos") && platosPorCurso(p.texto("platos"), uds) != std::array<std::int64_t, 4>{})
            throw ErrorServicio("Los platos de «" + nombre + "» se eligen en su ficha");
    } else if (p.tiene("platos")) {
        platos = platosPorCurso(p.texto("platos"), uds + facturadas);
    } else {
        platos = platosQueCaben(platos, uds + facturadas);
    }
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "UPDATE lineas SET uds = ?, uds_regalo = ?, precio = ?, plato1 = ?, plato2 = ?, plato3 = ?, plato4 = ?"
        " WHERE id = ?",
        uds + facturadas, regalo + regaloFacturado, precio, platos[0], platos[1], platos[2], platos[3], id);
    // Price or gift changes are none of the kitchen's business.
    if (uds != udsAntes || platos != platosAntes)
        tocarLineaCocina(id, uds > udsAntes);
    t.commit();
    return "OK";
}

Json Procedimientos::articuloPorPeso(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t id = p.entero("id_articulo");
    const double uds = p.real("uds");
    const double regalo = p.tiene("uds_reg") ? p.real("uds_reg") : 0.0;
    const std::int64_t documento = documentoDe(d);
    const Articulo a = leerArticulo(m_almacen, id);
    const double precio = precioEnviado(p).value_or(a.precio);
    comprobarCantidades(uds, regalo, precio);
    comprobarDecimales(a, a.decimales, uds);
    if (a.compuesto || a.menu)
        throw ErrorServicio("«" + a.nombre + "» no se puede pedir por cantidad");
    // The whole line goes in one course: a weighed dish is one plate, else every unit.
    const std::int64_t plato = p.tiene("platos") ? platoUnico(p.texto("platos")) : a.platoDefecto;
    std::array<std::int64_t, 4> platos{};
    if (plato >= 1 && plato <= 4)
        platos[std::size_t(plato - 1)] = a.soloPeso ? 1 : std::max<std::int64_t>(1, std::int64_t(std::floor(uds)));

    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar(
        "INSERT INTO lineas(documento, articulo, nombre, uds, uds_regalo, precio, plato1, plato2, plato3, plato4,"
        " impresora) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        documento, id, a.nombre, uds, regalo, precio, platos[0], platos[1], platos[2], platos[3], a.impresora);
    tocarLineaCocina(m_almacen.db().getLastInsertRowid());
    t.commit();
    return "OK";
}

Json Procedimientos::borrarLinea(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t id = p.entero("id_articulo");
    const std::int64_t documento = documentoDe(d);
    comprobarLinea(documento, id);
    SQLite::Statement &facturada = m_almacen.sentencia("SELECT facturadas > 0, clase, nombre FROM lineas WHERE id = ?");
    facturada.bind(1, id);
    facturada.executeStep();
    const bool conFacturadas = facturada.getColumn(0).getInt() != 0;
    if (conFacturadas && facturada.getColumn(1).getInt64() != kLineaSimple)
        throw ErrorServicio("Ya se facturaron unidades de «" + facturada.getColumn(2).getString() + "»: no se puede borrar");
    Almacen::Escritura t(m_almacen);
    if (conFacturadas) {
        // What was invoiced stays on the document: only the rest goes.
        m_almacen.ejecutar("UPDATE lineas SET uds = facturadas, uds_regalo = regalo_facturado WHERE id = ?", id);
        tocarLineaCocina(id, false);
    } else {
        m_almacen.siguienteSecuencia();
        m_almacen.ejecutar("DELETE FROM lineas WHERE id = ?", id);
    }
    t.commit();
    return "OK";
}

Json Procedimientos::renombrarLinea(const Dispositivo &d, const Parametros &p)
{
    const std::int64_t id = p.entero("id_articulo");
    const std::string nombre = p.texto("nombre", kLargoMaximoTexto);
    if (nombre.empty())
        throw ErrorServicio("El nombre de la línea no puede quedar vacío");
    const std::int64_t documento = documentoDe(d);
    comprobarLinea(documento, id);
    Almacen::Escritura t(m_almacen);
    m_almacen.ejecutar("UPDATE lineas SET nombre = ? WHERE id = ?", nombre, id);
    tocarLineaCocina(id, false);
    t.commit();
    return "OK";
}

} // namespace servicio
