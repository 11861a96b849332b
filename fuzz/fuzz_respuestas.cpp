// An answer of the service as the transport takes it: its JSON form, its "error" and
// "info" texts, and the error text as the waiter would read it.
#include "conexion.h"

#include <nlohmann/json.hpp>

#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

// Reading an HTML page lays out a text document, which needs the application object the
// program always has.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t largo)
{
    const auto *texto = reinterpret_cast<const char *>(datos);
    // A bare text answer (an HTML page from a proxy, a message) goes straight to the display.
    ConexionWCF::textoDeError(QString::fromUtf8(texto, qsizetype(largo)));
    nlohmann::json j = nlohmann::json::parse(datos, datos + largo, nullptr, false);
    if (j.is_discarded())
        return 0;
    QString error;
    ConexionWCF::interpretar(std::move(j), &error);
    ConexionWCF::textoDeError(error);
    return 0;
}
