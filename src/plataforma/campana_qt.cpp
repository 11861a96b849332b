#include "campana_qt.h"

#include <QSoundEffect>
#include <QUrl>

CampanaQt::CampanaQt(QObject *parent) : QObject(parent) {}

void CampanaQt::sonar()
{
    // Made on first ring so a device that never rings never opens the audio output.
    if (!m_efecto) {
        m_efecto = new QSoundEffect(this);
        m_efecto->setSource(QUrl(QStringLiteral("qrc:/assets/bell.wav")));
    }
    m_efecto->play();
}
