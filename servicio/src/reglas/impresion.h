#pragma once

#include "base/dinero.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace servicio {

// What heads every kitchen ticket.
struct CabeceraTicket
{
    std::string area;
    std::string mesa;
    std::string descripcion;
    std::string camarero;
    std::int64_t comensales = 0;
    std::int64_t momento = 0;
};

struct LineaTicket
{
    std::string nombre;
    double uds = 0;
    double peso = 0; // a weighed dish is one plate of this weight
    std::array<std::int64_t, 4> platos{};
};

struct GrupoTicket
{
    std::string impresora;
    std::vector<LineaTicket> lineas;
};

// The kitchen order of a document as it is printed: its lines by printer, then the
// comments that asked to be printed, oldest first.
struct ComandaTicket
{
    CabeceraTicket cabecera;
    std::vector<GrupoTicket> grupos;
    std::vector<std::string> comentarios;
};

// One entry of a customer's bill: units of a line, or units of a compound or a set menu
// with what each of them holds.
struct LineaCuenta
{
    std::string nombre;
    Milesimas uds = 0;
    Milesimas regalo = 0; // given away, among uds
    Centimos importe = 0;
    std::vector<std::string> detalle;
};

struct CobroCuenta
{
    std::string nombre;
    Centimos importe = 0;
};

// A customer's bill: what it charges, the tax the prices include, and how it is paid.
struct CuentaTicket
{
    CabeceraTicket cabecera;
    std::string titulo;
    std::string documento; // the kind of document it will be invoiced as, and its series
    std::vector<LineaCuenta> lineas;
    // What the total differs from the lines' amounts by, each rounded on its own.
    Centimos redondeo = 0;
    Centimos total = 0;
    std::string impuesto; // none when empty
    std::int64_t porcentaje = 0;
    std::vector<CobroCuenta> cobros;
    std::string sobrante; // "Cambio" or "Propina"
    Centimos cambio = 0;
};

inline constexpr std::size_t kAnchoTicket = 42;

std::string textoComanda(const ComandaTicket &comanda);
std::string textoCuenta(const CuentaTicket &cuenta);
std::string textoComentario(const CabeceraTicket &cabecera, const std::string &comentario);
// The text cut into lines of at most `ancho` characters, between words where it can.
std::vector<std::string> partirEnLineas(std::string_view texto, std::size_t ancho);

} // namespace servicio
