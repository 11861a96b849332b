/*
 * Forwards dialog requests to the installed IDialogos and gives a fixed answer, false or -1, when
 * there is none. okMessage, ynMessage and eleccion first wait until no dialog is open, while the
 * two text-entry dialogs go straight through. The text helpers work without an installed screen.
 */
#include "dialogos.h"

#include "controlador_texto.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QCoro/QCoroTimer>

#include <chrono>

namespace {

// Silent unless asked for: QT_LOGGING_RULES="comandas.dialogos.debug=true".
Q_LOGGING_CATEGORY(lcDialogos, "comandas.dialogos", QtInfoMsg)

bool registrarResultado(bool resultado)
{
    qCDebug(lcDialogos).noquote() << (resultado ? "true" : "false");
    return resultado;
}

} // namespace

QString Dialogos::limpiarEtiquetas(QString text)
{
    // The match is case-sensitive, so lower-case tags stay. Paragraph tags vanish without leaving
    // a space or a line break, and bold ones become single quotes.
    if (!text.contains(QLatin1Char('<')))
        return text;
    text.replace(QLatin1String("<P>"), QString());
    text.replace(QLatin1String("</P>"), QString());
    text.replace(QLatin1String("<B>"), QLatin1String("'"));
    text.replace(QLatin1String("</B>"), QLatin1String("'"));
    return text;
}

// Empty text is accepted, and nMax itself is excluded: with 1000, 999 passes while 0 and 1000 do
// not. Digits too many for qint64 fail through ok.
bool Dialogos::numeroAceptable(const QString &text, qint64 nMax)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n >= 1 && n < nMax;
}

// Asks actual() again on every turn, because the screen can be uninstalled during a sleep. That
// also ends the wait, so callers must test actual() afterwards.
QCoro::Task<> Dialogos::esperarDialogoAbierto()
{
    // A timer wait keeps the interface running; a nested event loop would not be safe here.
    while (actual() && actual()->hayDialogoAbierto()) {
        qCDebug(lcDialogos).noquote() << "Abriendo dialogo";
        co_await QCoro::sleepFor(std::chrono::milliseconds(kIntervaloEsperaMs));
    }
}

// The strings are taken by value so that the coroutine owns them across its waits.
QCoro::Task<bool> Dialogos::okMessage(QString title, QString text, QColor backColor, QColor textColor)
{
    text = limpiarEtiquetas(std::move(text));
    co_await esperarDialogoAbierto();
    if (!actual()) {
        qWarning().noquote() << "Sin diálogos instalados:" << title << text;
        co_return registrarResultado(false);
    }
    // The dialog is open as soon as mensaje returns its task, so another waiting message finds it
    // open and goes on waiting.
    const bool resultado = co_await actual()->mensaje(title, text, backColor, textColor);
    co_return registrarResultado(resultado);
}

QCoro::Task<bool> Dialogos::ynMessage(QString title, QString text)
{
    co_await esperarDialogoAbierto();
    if (!actual())
        co_return registrarResultado(false);
    const bool resultado = co_await actual()->pregunta(title, text);
    co_return registrarResultado(resultado);
}

QCoro::Task<int> Dialogos::eleccion(QString title, QStringList opciones, int marcada)
{
    co_await esperarDialogoAbierto();
    if (!actual())
        co_return -1;
    co_return co_await actual()->eleccion(title, opciones, marcada);
}

QCoro::Task<bool> Dialogos::dialogNombreArticulo(QPointer<ControladorTexto> controller, QString title)
{
    if (!actual())
        co_return false;
    co_return co_await actual()->nombre(controller, title);
}

QCoro::Task<bool> Dialogos::dialogUsrOrComensales(QPointer<ControladorTexto> controller, QString labelTxt,
                                                  qint64 nMax, QString title, bool enmascarar)
{
    if (!actual())
        co_return false;
    co_return co_await actual()->numero(controller, labelTxt, nMax, title, enmascarar);
}
