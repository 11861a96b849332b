#pragma once

#include <nlohmann/json_fwd.hpp>

namespace servicio {

class Almacen;

// Places the seed's example orders ("pedidosDeEjemplo") through the waiters' own
// procedures, so that a demo kitchen has something to show from the start.
// An article is its id, or {"id": …, "plato": …} to serve it in a course (1 to 4)
// as the waiter's course picker would. An order with "cobrado": true is then closed as
// paid, so that the demo has a document to recover. Returns how many lines were placed.
int ponerPedidosDeEjemplo(Almacen &almacen, const nlohmann::json &semilla);

} // namespace servicio
