#include "aplicacion.h"
#include "app_controler.h"
#include "ventana_principal.h"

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
    if (!hayPantalla()) {
        std::fputs("No hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY).\n"
                   "Arranque el programa desde el escritorio, o sin él con: xvfb-run -a comandas\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("comandas"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.32"));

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
    opciones.process(app);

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
