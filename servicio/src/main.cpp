// comandas-servicio: the reference management service.
#include "almacen/almacen.h"
#include "almacen/copia.h"
#include "arranque/opciones.h"
#include "http/servidor.h"
#include "procedimientos/pedidos_ejemplo.h"
#include "version.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    servicio::Opciones o;
    // Set before reading the arguments, as leerOpciones receives these options as its starting
    // point.
    o.semilla = COMANDAS_SEMILLA_POR_DEFECTO;
    try {
        o = servicio::leerOpciones(std::vector<std::string>(argv + 1, argv + argc), o);
    } catch (const std::exception &e) {
        std::cerr << "comandas-servicio: " << e.what() << "\n\n" << servicio::kAyuda;
        // A bad command line ends with 64, which a script can tell from the 1 of later failures.
        return 64;
    }
    if (o.ayuda) {
        std::cout << servicio::kAyuda;
        return 0;
    }
    if (o.version) {
        std::cout << "comandas-servicio " << COMANDAS_VERSION_COMPLETA << "\n";
        return 0;
    }

    // Copying is a mode of its own: the process ends here without opening a port.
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
    // Blocked before the server and the watching thread exist, because new threads inherit the
    // mask. A thread with SIGTERM unblocked could receive it, and the process would die without
    // stopping the server.
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);

    try {
        nlohmann::json semilla;
        std::ifstream fichero(o.semilla);
        // A seed that cannot be opened only gives a warning and leaves semilla null, while one
        // that is not valid JSON throws and ends the program with 1.
        if (fichero)
            semilla = nlohmann::json::parse(fichero);
        else
            std::cerr << "comandas-servicio: no se puede leer la semilla " << o.semilla
                      << "; una base de datos nueva empezará vacía" << std::endl;
        servicio::Almacen almacen(o.baseDatos, semilla);
        if (o.ejemplos && almacen.recienSembrada())
            servicio::ponerPedidosDeEjemplo(almacen, semilla);
        servicio::Servidor servidor(almacen, {o.fallos, o.idsDeCambio, o.colaImpresion});
        const int puerto = servidor.enlazar(o.direccion, o.puerto);
        if (puerto <= 0) {
            std::cerr << "comandas-servicio: no se puede escuchar en " << o.direccion << ":" << o.puerto << "\n";
            return 1;
        }
        // Standard output carries the address with the port really obtained, flushed at once so
        // that a program which launched the service can read it; messages for people go to
        // standard error.
        std::cout << "http://" << o.direccion << ":" << puerto << std::endl;
        std::cerr << "comandas-servicio " << COMANDAS_VERSION_COMPLETA << ": atiende en http://" << o.direccion << ":"
                  << puerto << ", base de datos " << o.baseDatos << std::endl;
        // Holds a reference to servidor, so it has to be joined before that object is destroyed.
        std::thread vigia([&servidor, senales] {
            int senal = 0;
            sigwait(&senales, &senal);
            servidor.parar();
        });
        servidor.atender();
        // If atender returned without a signal, the thread would still be in sigwait and join
        // would never end; this wakes it. If it has already been woken, the signal stays blocked
        // and changes nothing.
        pthread_kill(vigia.native_handle(), SIGTERM);
        vigia.join();
        std::cerr << "comandas-servicio: parado" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "comandas-servicio: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
