#pragma once

#include <istream>
#include <string>
#include <vector>

namespace servicio {

// What the service is started with: its command line, and the settings file it may name.
struct Opciones
{
    std::string direccion = "127.0.0.1";
    int puerto = 8000;
    std::string baseDatos = "comandas.sqlite";
    std::string semilla;
    std::string colaImpresion; // empty: beside the database
    bool fallos = false;
    bool ejemplos = false;
    bool idsDeCambio = true;
    std::string copia; // only copy the database there, and end
    bool ayuda = false;
    bool version = false;
};

// Reads the arguments in turn (argv without the program's name). "--ajustes FILE" reads that
// file where it stands, so what follows it overrides it. Throws std::runtime_error saying why.
Opciones leerOpciones(const std::vector<std::string> &argumentos, Opciones opciones = {});

// A settings file: "clave = valor" per line, '#' starts a comment; the keys are the long
// options that take a value (direccion, puerto, base-datos, semilla, cola-impresion).
// `origen` names the file in errors.
void leerAjustes(std::istream &entrada, const std::string &origen, Opciones &opciones);

extern const char *const kAyuda;

} // namespace servicio
