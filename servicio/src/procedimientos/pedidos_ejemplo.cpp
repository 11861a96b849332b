/*
 * Replays the seed's example orders by calling camarero with the parameters a waiter's device
 * would send, so the demo's rows come from the ordinary procedures and not from inserts of its
 * own. Each order runs on its own device, and its calls depend on their order: the table comes
 * first, then one call per article, then the two closing calls. An order marked as paid ends with
 * a fresh read of the area's tables, which gives the document to close.
 */
#include "procedimientos/pedidos_ejemplo.h"

#include "procedimientos/procedimientos.h"

#include <nlohmann/json.hpp>

namespace servicio {

namespace {

// The open document of a table, from the tables of its area as a waiter reads them.
std::int64_t documentoDeMesa(const Json &mesas, std::int64_t mesa)
{
    for (const auto &m : mesas) {
        if (m.at("ID_Mesa").get<std::int64_t>() == mesa)
            return m.at("ID_DocHotel").get<std::int64_t>();
    }
    // mesas also gives 0 for a free table, so 0 means no open document in both cases.
    return 0;
}

} // namespace

int ponerPedidosDeEjemplo(Almacen &almacen, const nlohmann::json &semilla)
{
    Procedimientos procedimientos(almacen);
    int lineas = 0;
    int n = 0;
    for (const auto &pedido : semilla.value("pedidosDeEjemplo", nlohmann::json::array())) {
        // One device per table, as if a different waiter had taken each order.
        const Dispositivo d{"89", "ejemplo-" + std::to_string(++n)};
        const auto llamar = [&](std::multimap<std::string, std::string> p) {
            return procedimientos.camarero(d, Parametros(std::move(p)));
        };
        const std::string area = std::to_string(pedido.at("area").get<int>());
        const std::int64_t mesa = pedido.at("mesa").get<int>();
        llamar({{"prcs", "2"},
                {"av", area},
                {"id_mesa", std::to_string(mesa)},
                {"comensales", std::to_string(pedido.value("comensales", 2))}});
        for (const auto &a : pedido.at("articulos")) {
            // A plain 12 gives id 12 and plato 0; {"id": 12, "plato": 2} gives id 12 and plato 2.
            const bool conPlato = a.is_object();
            const int id = conPlato ? a.at("id").get<int>() : a.get<int>();
            const int plato = conPlato ? a.value("plato", 0) : 0;
            llamar({{"prcs", "7"}, {"accion", "NUEVO"}, {"id_articulo", std::to_string(id)},
                    {"flag_invitar", "0"}, {"plato_cocina", std::to_string(plato)}});
            ++lineas;
        }
        llamar({{"prcs", "27"}});
        llamar({{"prcs", "5"}});
        if (pedido.value("cobrado", false))
            procedimientos.cerrarCobrado(documentoDeMesa(llamar({{"prcs", "1"}, {"av", area}}), mesa));
    }
    return lineas;
}

} // namespace servicio
