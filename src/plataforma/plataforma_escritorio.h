/*
 * Declares the desktop platform object, a QObject that also implements IPlataforma, so a parent
 * can own it.
 */
#pragma once

#include "plataforma.h"

#include <QObject>

class PlataformaEscritorio final : public QObject, public IPlataforma
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlataformaEscritorio)

public:
    explicit PlataformaEscritorio(QObject *parent = nullptr);
    ~PlataformaEscritorio() override;

    void mantenerPantallaEncendida(bool encendida) override;
    QString nombreWifi() const override;
    EstadoRed estadoRed() const override;
    void terminar(int estado) override;
    QSize tamanoPantalla() const override;

private:
    /* The last value asked for; true makes the destructor release the screen. */
    bool m_pantallaRetenida = false;
};
