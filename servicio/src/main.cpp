// comandas-servicio: the reference management service.
#include "almacen/almacen.h"
#include "almacen/copia.h"
#include "procedimientos/pedidos_ejemplo.h"
#include "http/servidor.h"
#include "version.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr const char *kAyuda =
    "Uso: comandas-servicio [opciones]\n"
    "Servicio de gestión de referencia: atiende a los camareros y a las pantallas de cocina\n"
    "en /WcfServiceLibraryMorlant/ y guarda los datos del restaurante en SQLite.\n\n"
    "  --direccion IP      dirección en la que escuchar (por defecto 127.0.0.1)\n"
    "  --puerto N          puerto TCP; 0 elige uno libre (por defecto 8000)\n"
    "  --base-datos FICH   fichero SQLite (por defecto comandas.sqlite); se crea si no existe\n"
    "  --semilla FICH      datos iniciales (JSON) para una base de datos nueva\n"
    "                      (por defecto el restaurante de demostración)\n"
    "  --permitir-fallos   acepta órdenes de inyección de fallos, solo desde esta máquina\n"
    "  --pedidos-de-ejemplo  en una base de datos nueva, pone los pedidos de ejemplo de la\n"
    "                      semilla, para que la cocina tenga algo que mostrar\n"
    "  --sin-ids-de-cambio no anuncia ni guarda los identificadores de cambio: cada petición\n"
    "                      repetida se vuelve a hacer, como en un servicio que no los conoce\n"
    "  --copia FICH        escribe en FICH una copia coherente de la base de datos (la de\n"
    "                      --base-datos) mientras el servicio sigue atendiendo, y termina\n"
    "  --version           muestra la versión y termina\n"
    "  --help              muestra esta ayuda\n\n"
    "Al arrancar escribe en una línea de la salida estándar la dirección elegida,\n"
    "por ejemplo: http://127.0.0.1:8000\n";

struct Opciones
{
    std::string direccion = "127.0.0.1";
    int puerto = 8000;
    std::string baseDatos = "comandas.sqlite";
    std::string semilla = COMANDAS_SEMILLA_POR_DEFECTO;
    bool fallos = false;
    bool ejemplos = false;
    bool idsDeCambio = true;
    std::string copia; // only copy the database there, and end
};

bool leerOpciones(int argc, char *argv[], Opciones &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error("falta el valor de " + a);
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kAyuda;
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "comandas-servicio " << COMANDAS_VERSION_COMPLETA << "\n";
            std::exit(0);
        } else if (a == "--direccion") {
            o.direccion = valor();
        } else if (a == "--puerto") {
            o.puerto = std::stoi(valor());
        } else if (a == "--base-datos") {
            o.baseDatos = valor();
        } else if (a == "--semilla") {
            o.semilla = valor();
        } else if (a == "--permitir-fallos") {
            o.fallos = true;
        } else if (a == "--pedidos-de-ejemplo") {
            o.ejemplos = true;
        } else if (a == "--copia") {
            o.copia = valor();
        } else if (a == "--sin-ids-de-cambio") {
            o.idsDeCambio = false;
        } else {
            throw std::runtime_error("opción desconocida: " + a);
        }
    }
    if (o.puerto < 0 || o.puerto > 65535)
        throw std::runtime_error("puerto fuera de rango");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Opciones o;
    try {
        leerOpciones(argc, argv, o);
    } catch (const std::exception &e) {
        std::cerr << "comandas-servicio: " << e.what() << "\n\n" << kAyuda;
        return 64;
    }

    if (!o.copia.empty()) {
        try {
            const int paginas = servicio::copiarBase(o.baseDatos, o.copia);
            std::cerr << "comandas-servicio: copia de " << o.baseDatos << " en " << o.copia << " (" << paginas
                      << " páginas)" << std::endl;
            return 0;
        } catch (const std::exception &e) {
            std::cerr << "comandas-servicio: " << e.what() << "\n";
            return 1;
        }
    }

    // Signals are taken by one thread that stops the server cleanly.
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);

    try {
        nlohmann::json semilla;
        std::ifstream fichero(o.semilla);
        if (fichero)
            semilla = nlohmann::json::parse(fichero);
        servicio::Almacen almacen(o.baseDatos, semilla);
        if (o.ejemplos && almacen.recienSembrada())
            servicio::ponerPedidosDeEjemplo(almacen, semilla);
        servicio::Servidor servidor(almacen, {o.fallos, o.idsDeCambio});
        const int puerto = servidor.enlazar(o.direccion, o.puerto);
        if (puerto <= 0) {
            std::cerr << "comandas-servicio: no se puede escuchar en " << o.direccion << ":" << o.puerto << "\n";
            return 1;
        }
        std::cout << "http://" << o.direccion << ":" << puerto << std::endl;
        std::cerr << "comandas-servicio " << COMANDAS_VERSION_COMPLETA << ": atiende en http://" << o.direccion << ":"
                  << puerto << ", base de datos " << o.baseDatos << std::endl;
        std::thread vigia([&servidor, senales] {
            int senal = 0;
            sigwait(&senales, &senal);
            servidor.parar();
        });
        servidor.atender();
        pthread_kill(vigia.native_handle(), SIGTERM);
        vigia.join();
        std::cerr << "comandas-servicio: parado" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "comandas-servicio: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
