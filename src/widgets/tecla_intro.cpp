/*
 * Filters the events of the whole application and turns Enter on a focused, enabled button into a
 * click.
 */
#include "tecla_intro.h"

#include <QAbstractButton>
#include <QKeyEvent>

TeclaIntro::TeclaIntro(QObject *parent) : QObject(parent) {}

void TeclaIntro::instalar(QObject *aplicacion)
{
    aplicacion->installEventFilter(new TeclaIntro(aplicacion));
}

bool TeclaIntro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *tecla = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so only that modifier is let through; Ctrl+Enter
    // goes on to its receiver.
    if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) || tecla->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto *boton = qobject_cast<QAbstractButton *>(watched);
    // A held key repeats its press event; only the first one clicks.
    if (!boton || !boton->hasFocus() || !boton->isEnabled() || tecla->isAutoRepeat())
        return false;
    boton->click();
    return true;
}
