#pragma once

// A reference service in the benchmark's process, on a database of its own seeded with the
// demo, keeping change ids or not; the devices' changes carry one only when it does.
#include "almacen/almacen.h"
#include "http/servidor.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace carga {

struct ServicioBanco
{
    ServicioBanco(const std::filesystem::path &dir, const char *nombre, bool ids)
        : fichero((dir / nombre).string()), idsDeCambio(ids)
    {
        std::ifstream semilla(COMANDAS_SEMILLA_DEMO);
        almacen = std::make_unique<servicio::Almacen>(fichero, nlohmann::json::parse(semilla));
        servidor = std::make_unique<servicio::Servidor>(*almacen, servicio::OpcionesServidor{.idsDeCambio = ids});
        puerto = servidor->enlazar("127.0.0.1", 0);
        servidor->atenderEnHilo();
    }

    // A new change's id; empty when the service keeps none.
    std::string nuevoId() { return idsDeCambio ? "banco-" + std::to_string(++ids) : std::string(); }
    // A change's query, with its id when the service keeps them.
    std::string cambio(std::string ruta)
    {
        if (idsDeCambio)
            ruta += "&idCambio=" + nuevoId();
        return ruta;
    }
    // Stops serving and keeps the store's figures; the file can then be read alone.
    void parar()
    {
        servidor->parar();
        escrituras = almacen->escriturasTotales();
        lotes = almacen->lotesConfirmados();
        servidor.reset();
        almacen.reset();
    }

    std::string fichero;
    bool idsDeCambio;
    std::unique_ptr<servicio::Almacen> almacen;
    std::unique_ptr<servicio::Servidor> servidor;
    int puerto = 0;
    std::atomic<long long> ids{0};
    std::uint64_t escrituras = 0;
    std::uint64_t lotes = 0;
};

} // namespace carga
