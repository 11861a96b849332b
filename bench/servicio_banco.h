#pragma once

// A reference service of a benchmark run, in a process of its own on a database of its own,
// keeping change ids or not; the devices' changes carry one only when it does.
#include "servicio_externo.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace carga {

struct ServicioBanco
{
    ServicioBanco(const std::filesystem::path &dir, const char *nombre, bool ids,
                  const std::string &semilla = COMANDAS_SEMILLA_DEMO)
        : proceso((dir / nombre).string(), semilla,
                  ids ? std::vector<std::string>{} : std::vector<std::string>{"--sin-ids-de-cambio"})
        , idsDeCambio(ids)
    {
    }

    int puerto() const { return proceso.puerto(); }
    const std::string &fichero() const { return proceso.fichero(); }

    // A new change's id; empty when the service keeps none.
    std::string nuevoId() { return idsDeCambio ? "banco-" + std::to_string(++ids) : std::string(); }
    // A change's query, with its id when the service keeps them.
    std::string cambio(std::string ruta)
    {
        if (idsDeCambio)
            ruta += "&idCambio=" + nuevoId();
        return ruta;
    }

    ServicioExterno proceso;
    bool idsDeCambio;
    std::atomic<long long> ids{0};
};

} // namespace carga
