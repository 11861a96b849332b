#include "aplicacion.h"
#include "app_controler.h"
#include "ventana_principal.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

namespace {

// QApplication aborts without a display; say what to do instead.
bool hayPantalla()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Ends the process once the ready menu has been painted, so start-up can be timed.
class SalidaTrasPintar final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("version"))
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser opciones;
    opciones.setApplicationDescription(QStringLiteral("Gestión de comandas"));
    opciones.addHelpOption();
    opciones.addVersionOption();
    const QCommandLineOption ajustes(QStringLiteral("ajustes"),
                                     QStringLiteral("Fichero de ajustes (INI). También: COMANDAS_AJUSTES."),
                                     QStringLiteral("fichero"));
    const QCommandLineOption salirTrasPintar(QStringLiteral("salir-tras-pintar"),
                                             QStringLiteral("Termina en cuanto el menú se ha pintado (medidas)."));
    opciones.addOption(ajustes);
    opciones.addOption(salirTrasPintar);
    // Read before any window: --version and --help answer on a machine without a display.
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    if (!opciones.parse(argumentos)) {
        std::fprintf(stderr, "comandas: %s\n(comandas --help para ver las opciones)\n", qPrintable(opciones.errorText()));
        return 64;
    }
    if (opciones.isSet(QStringLiteral("version"))) {
        std::printf("comandas %s\n", COMANDAS_VERSION_COMPLETA);
        return 0;
    }
    if (opciones.isSet(QStringLiteral("help")) || opciones.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program as it was called.
        QCoreApplication nucleo(argc, argv);
        std::fputs(qPrintable(opciones.helpText()), stdout);
        return 0;
    }
    if (!hayPantalla()) {
        std::fputs("No hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY).\n"
                   "Arranque el programa desde el escritorio, o sin él con: xvfb-run -a comandas\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("comandas"));
    QApplication::setApplicationVersion(QStringLiteral(COMANDAS_VERSION));

    GBL::rutaAjustes = opciones.isSet(ajustes) ? opciones.value(ajustes) : qEnvironmentVariable("COMANDAS_AJUSTES");

    int estado = 0;
    {
        Aplicacion aplicacion;
        aplicacion.ventana()->show();
        SalidaTrasPintar salida;
        if (opciones.isSet(salirTrasPintar))
            app.installEventFilter(&salida);
        estado = QApplication::exec();
    }
    GBL::reiniciar();
    return estado;
}
