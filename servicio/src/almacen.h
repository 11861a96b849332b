#pragma once

#include <SQLiteCpp/Database.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <string>

namespace servicio {

// The restaurant's data in one SQLite file. One connection behind one lock: the
// server's threads take turns, and every change is a transaction that has
// committed before its answer leaves.
class Almacen
{
public:
    // Opens (or creates) the file; a new file is seeded from the seed document.
    Almacen(const std::string &fichero, const nlohmann::json &semilla);

    std::mutex &cerrojo() { return m_cerrojo; }
    SQLite::Database &db() { return m_db; }

    // A counter that grows with every change the kitchen must hear about.
    std::int64_t siguienteSecuencia();
    std::string config(const std::string &clave, const std::string &porDefecto = {});

private:
    void crearEsquema();
    void sembrar(const nlohmann::json &semilla);

    std::mutex m_cerrojo;
    SQLite::Database m_db;
};

} // namespace servicio
