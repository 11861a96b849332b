// The bell module: the only code that needs Qt Multimedia.
#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT void comandas_sonar_campana()
{
    static QPointer<QSoundEffect> efecto;
    if (!efecto) {
        efecto = new QSoundEffect(QCoreApplication::instance());
        efecto->setSource(QUrl(QStringLiteral("qrc:/assets/bell.wav")));
    }
    efecto->play();
}
