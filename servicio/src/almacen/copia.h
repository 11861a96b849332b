#pragma once

#include <string>

namespace servicio {

// Copies the database `origen` into `destino` while the service keeps using it: SQLite's
// online backup, in one step, so the copy is the database as it was at one moment, with
// every change committed before it. The copy is checked (integrity_check) and takes the
// place of `destino` only when whole; it is a single file, without a write-ahead log.
// Returns the number of pages copied; throws std::runtime_error saying why it failed.
int copiarBase(const std::string &origen, const std::string &destino);

} // namespace servicio
