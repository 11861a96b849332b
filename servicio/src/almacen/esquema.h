#pragma once

namespace SQLite {
class Database;
}

namespace servicio {

// Creates the tables of a new file, and brings a file made by an earlier version up to
// date: its missing columns and indexes, and what they change for rows already there.
void crearEsquema(SQLite::Database &db);

} // namespace servicio
