#pragma once

#include "campana.h"

#include <QObject>

class QSoundEffect;

class CampanaQt final : public QObject, public ICampana
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampanaQt)

public:
    explicit CampanaQt(QObject *parent = nullptr);
    void sonar() override;

private:
    QSoundEffect *m_efecto = nullptr;
};
