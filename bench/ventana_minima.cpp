// The baseline: a bare Qt Widgets window with one label, ending once it has painted.
//   ventana_minima [ancho alto]   (480x800 unless told: a page compares with a window of its size)
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdlib>

namespace {

class SalidaTrasPintar final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("etiqueta"))
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SalidaTrasPintar salida;
    app.installEventFilter(&salida);
    QLabel etiqueta(QStringLiteral("Gestión de comandas"));
    etiqueta.setObjectName(QStringLiteral("etiqueta"));
    etiqueta.resize(argc > 2 ? std::atoi(argv[1]) : 480, argc > 2 ? std::atoi(argv[2]) : 800);
    etiqueta.show();
    return QApplication::exec();
}
