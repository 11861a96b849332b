#pragma once

#include <nlohmann/json.hpp>

namespace SQLite {
class Database;
}

namespace servicio {

// Fills a new file with a restaurant: its settings, waiters, printers, kitchen stations,
// ways of paying, areas with their tables, and the card.
void sembrar(SQLite::Database &db, const nlohmann::json &semilla);

} // namespace servicio
