#pragma once

#include "instalable.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

class ControladorTexto;

// What the screen offers for the four dialogs. Every dialog is modal, can only be
// closed by its buttons (any other way yields false), and is open from the moment
// the call returns its task.
class IDialogos
{
public:
    virtual ~IDialogos() = default;

    virtual bool hayDialogoAbierto() const = 0;
    virtual QCoro::Task<bool> mensaje(QString title, QString text, QColor backColor, QColor textColor) = 0;
    virtual QCoro::Task<bool> pregunta(QString title, QString text) = 0;
    virtual QCoro::Task<bool> nombre(QPointer<ControladorTexto> controller, QString title) = 0;
    virtual QCoro::Task<bool> numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64 nMax,
                                     QString title, bool enmascarar) = 0;
    // One of the options, as radio choices; the index chosen, or -1 when dismissed.
    virtual QCoro::Task<int> eleccion(QString title, QStringList opciones, int marcada) = 0;
};

class Dialogos final : public Instalable<IDialogos>
{
public:
    Dialogos() = delete;

    static QCoro::Task<bool> okMessage(QString title, QString text, QColor backColor = Qt::white,
                                       QColor textColor = Qt::black);
    static QCoro::Task<bool> ynMessage(QString title, QString text);
    static QCoro::Task<bool> dialogNombreArticulo(QPointer<ControladorTexto> controller, QString title);
    // enmascarar hides the digits when the number is a password.
    static QCoro::Task<bool> dialogUsrOrComensales(QPointer<ControladorTexto> controller,
                                                   QString labelTxt = QStringLiteral("Comensales"),
                                                   qint64 nMax = 1000,
                                                   QString title = QStringLiteral("Número de comensales"),
                                                   bool enmascarar = false);

    static QCoro::Task<int> eleccion(QString title, QStringList opciones, int marcada);

    // The few upper-case tags the service puts in its messages.
    static QString limpiarEtiquetas(QString text);
    // Whether "Aceptar" may close the number dialog with this text.
    static bool numeroAceptable(const QString &text, qint64 nMax);
    // How often a waiting message checks whether the open dialog has gone.
    static constexpr int kIntervaloEsperaMs = 100;

private:
    static QCoro::Task<> esperarDialogoAbierto();
};
