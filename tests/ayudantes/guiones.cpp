/*
 * Answers dialogs and navigation from what the test prepared, and records each request so that it
 * can be checked afterwards. A call appends its record first and then takes its answer from the
 * front of a list, without waiting for a user. Objects register themselves on construction and
 * withdraw on destruction, so they must outlive the code that uses them.
 */
#include "guiones.h"

#include "controlador_texto.h"

DialogosGuion::DialogosGuion()
{
    Dialogos::instalar(this);
}

DialogosGuion::~DialogosGuion()
{
    Dialogos::desinstalar(this);
}

bool DialogosGuion::siguiente()
{
    // With respuestas holding one false, the first dialog gets false and the later ones true.
    return respuestas.isEmpty() ? true : respuestas.takeFirst();
}

QCoro::Task<bool> DialogosGuion::mensaje(QString title, QString text, QColor backColor, QColor textColor)
{
    vistos.append({QStringLiteral("ok"), title, text, backColor, textColor});
    co_return siguiente();
}

QCoro::Task<bool> DialogosGuion::pregunta(QString title, QString text)
{
    vistos.append({QStringLiteral("yn"), title, text, {}, {}});
    co_return siguiente();
}

QCoro::Task<int> DialogosGuion::eleccion(QString title, QStringList opciones, int marcada)
{
    vistos.append({QStringLiteral("eleccion"), title, opciones.value(marcada), {}, {}});
    co_return elecciones.isEmpty() ? -1 : elecciones.takeFirst();
}

QCoro::Task<bool> DialogosGuion::nombre(QPointer<ControladorTexto> controller, QString title)
{
    vistos.append({QStringLiteral("nombre"), title, controller ? controller->text : QString(), {}, {}});
    // The text is used up before the answer is taken, so a dialog answered with false still
    // consumes one entry and changes the controller.
    if (controller && !textos.isEmpty())
        controller->text = textos.takeFirst();
    co_return siguiente();
}

QCoro::Task<bool> DialogosGuion::numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64,
                                        QString title, bool)
{
    // Records the label, not the field's initial text; the maximum is ignored, so a scripted text
    // above it goes through.
    vistos.append({QStringLiteral("numero"), title, labelTxt, {}, {}});
    if (controller && !textos.isEmpty())
        controller->text = textos.takeFirst();
    co_return siguiente();
}

NavegacionGuion::NavegacionGuion()
{
    Navegacion::instalar(this);
}

NavegacionGuion::~NavegacionGuion()
{
    Navegacion::desinstalar(this);
}

QCoro::Task<QVariant> NavegacionGuion::push(QString ruta, QVariantList args)
{
    rutas.append(ruta);
    argumentos.append(args);
    // The route and its arguments are already recorded when alAbrir runs; without a callback the
    // page returns an invalid QVariant.
    co_return alAbrir ? alAbrir(ruta) : QVariant();
}

QCoro::Task<QVariant> NavegacionGuion::reemplazar(QString ruta, QVariantList args)
{
    // The prefix tells a replacement from a push in the same list.
    rutas.append(QStringLiteral("reemplazar:") + ruta);
    argumentos.append(args);
    co_return alAbrir ? alAbrir(ruta) : QVariant();
}

PlataformaGuion::PlataformaGuion()
{
    Plataforma::instalar(this);
}

PlataformaGuion::~PlataformaGuion()
{
    Plataforma::desinstalar(this);
}

CampanaGuion::CampanaGuion()
{
    Campana::instalar(this);
}

CampanaGuion::~CampanaGuion()
{
    Campana::desinstalar(this);
}
