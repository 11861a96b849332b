/*
 * Starts the program: it reads the command line, picks the first screen and runs the event loop.
 * Requests for plain text are answered with a QCoreApplication, before the display check and
 * before any QApplication exists. After that come the check, the options, the settings path and
 * the window, in that order. The exit code is the event loop's own unless start-up stops earlier.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "ventana_principal.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Whether one of the arguments is one of those names.
bool pide(int argc, char *argv[], std::initializer_list<const char *> nombres)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *n : nombres) {
            if (std::strcmp(argv[i], n) == 0)
                return true;
        }
    }
    return false;
}

// QApplication aborts without a display; say what to do instead.
bool hayPantalla(int argc, char *argv[])
{
#if defined(Q_OS_LINUX)
    // Only the presence of a variable or argument counts, not its value. An explicit platform is
    // accepted without a display, since Qt may then use one that needs none, such as offscreen.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || pide(argc, argv, {"-platform", "--platform"});
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

// Ends the process once the ready menu has been painted, so start-up can be timed.
class SalidaTrasPintar final : public QObject
{
protected:
    // Installed on the application, so it sees the events of every object in the main thread and
    // has to pick out the one widget by its object name.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the widget handles its paint event. Exiting through a zero timer
        // lets that painting finish first.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("version"))
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // False passes the event on; true would swallow it, and nothing would be painted.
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
    const QCommandLineOption pantalla(QStringLiteral("pantalla"),
                                      QStringLiteral("Abre directamente esa pantalla: cocina o camarero."),
                                      QStringLiteral("pantalla"));
    opciones.addOption(ajustes);
    opciones.addOption(pantalla);
    opciones.addOption(salirTrasPintar);
    // --version and --help answer on a machine without a display: no window is needed for them.
    const bool soloTexto = pide(argc, argv, {"-v", "--version", "-h", "-?", "--help", "--help-all"});
    // Looked up in the raw arguments because the choice of application object comes before
    // parsing. process() prints the text and ends the program by itself for the help and version
    // options.
    if (soloTexto) {
        QCoreApplication nucleo(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("comandas"));
        QCoreApplication::setApplicationVersion(QString::fromUtf8(COMANDAS_VERSION_COMPLETA));
        opciones.process(nucleo);
        return 0;
    }
    // Has to come before QApplication is constructed, as its constructor would end the process
    // without this message.
    if (!hayPantalla(argc, argv)) {
        std::fputs("No hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY).\n"
                   "Arranque el programa desde el escritorio, o sin él con: xvfb-run -a comandas\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("comandas"));
    QApplication::setApplicationVersion(QString::fromUtf8(COMANDAS_VERSION_COMPLETA));
    // After the application took the options that are Qt's own (-platform, -style…).
    opciones.process(app);

    PantallaInicial inicial = PantallaInicial::menu;
    if (opciones.isSet(pantalla)) {
        const QString nombre = opciones.value(pantalla);
        if (nombre == QLatin1String("cocina")) {
            inicial = PantallaInicial::cocina;
        } else if (nombre == QLatin1String("camarero")) {
            inicial = PantallaInicial::camarero;
        } else {
            // An unknown name stops the program instead of falling back to the menu, so a mistyped
            // launcher entry is noticed.
            std::fprintf(stderr, "comandas: pantalla desconocida «%s» (cocina o camarero)\n", qPrintable(nombre));
            return 64;
        }
    }
    // The option wins over the environment variable; with neither, the path is empty. It is set
    // before Aplicacion is constructed, so it is already in place there.
    GBL::rutaAjustes = opciones.isSet(ajustes) ? opciones.value(ajustes) : qEnvironmentVariable("COMANDAS_AJUSTES");

    int estado = 0;
    {
        Aplicacion aplicacion(inicial);
        aplicacion.ventana()->show();
        // Declared after aplicacion, so it is destroyed first; a QObject that goes away stops
        // filtering by itself.
        SalidaTrasPintar salida;
        if (opciones.isSet(salirTrasPintar))
            app.installEventFilter(&salida);
        estado = QApplication::exec();
    }
    // Runs after the inner block has destroyed the window and everything Aplicacion owns, but
    // while the QApplication still exists.
    GBL::reiniciar();
    return estado;
}
