#pragma once

#include "campana.h"
#include "dialogos.h"
#include "navegacion.h"
#include "plataforma.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

// Scripted stand-ins for the screen, so controllers can be tested without widgets.
// Each installs itself on construction and removes itself on destruction.

struct DialogoVisto
{
    QString tipo;
    QString titulo;
    QString texto;
    QColor fondo;
    QColor colorTexto;
};

class DialogosGuion final : public IDialogos
{
public:
    DialogosGuion();
    ~DialogosGuion() override;

    bool hayDialogoAbierto() const override { return false; }
    QCoro::Task<bool> mensaje(QString title, QString text, QColor backColor, QColor textColor) override;
    QCoro::Task<bool> pregunta(QString title, QString text) override;
    QCoro::Task<bool> nombre(QPointer<ControladorTexto> controller, QString title) override;
    QCoro::Task<bool> numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64 nMax, QString title,
                             bool enmascarar) override;
    QCoro::Task<int> eleccion(QString title, QStringList opciones, int marcada) override;

    QList<DialogoVisto> vistos;
    // Options chosen in choice dialogs, in turn; dismissed (-1) when the list runs out.
    QList<int> elecciones;
    // Answers given in turn; true when the list runs out.
    QList<bool> respuestas;
    // Text typed into input dialogs, in turn.
    QStringList textos;

private:
    bool siguiente();
};

class NavegacionGuion final : public INavegacion
{
public:
    NavegacionGuion();
    ~NavegacionGuion() override;

    QCoro::Task<QVariant> push(QString ruta, QVariantList argumentos) override;
    QCoro::Task<QVariant> reemplazar(QString ruta, QVariantList argumentos) override;

    QStringList rutas;
    QList<QVariantList> argumentos;
    // Runs while the pushed "page" is open, as the user would act on it.
    std::function<QVariant(const QString &ruta)> alAbrir;
};

class PlataformaGuion final : public IPlataforma
{
public:
    PlataformaGuion();
    ~PlataformaGuion() override;

    void mantenerPantallaEncendida(bool encendida) override { pantallaEncendida = encendida; }
    QString nombreWifi() const override { return wifi; }
    EstadoRed estadoRed() const override { return red; }
    void terminar(int estado) override { estadosSalida.append(estado); }
    QSize tamanoPantalla() const override { return pantalla; }

    bool pantallaEncendida = false;
    QSize pantalla{1920, 1080};
    QString wifi;
    EstadoRed red = EstadoRed::conectada;
    QList<int> estadosSalida;
};

class CampanaGuion final : public ICampana
{
public:
    CampanaGuion();
    ~CampanaGuion() override;
    void sonar() override { ++veces; }
    int veces = 0;
};
