/*
 * Adds drag scrolling from one event filter on the application. After instalar, a Show event of a
 * scroll area leads to habilitar on its viewport, which grabs the gesture and tunes the scroller;
 * other views call habilitar directly.
 */
#include "my_custom_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QWidget>

namespace {
const char *const kHabilitado = "_arrastreHabilitado";
}

MyCustomScrollBehavior::MyCustomScrollBehavior(QObject *parent) : QObject(parent) {}

void MyCustomScrollBehavior::instalar(QObject *aplicacion)
{
    aplicacion->installEventFilter(new MyCustomScrollBehavior(aplicacion));
}

void MyCustomScrollBehavior::habilitar(QWidget *destino)
{
    // A scroll area can be shown many times; the mark left on the widget keeps the gesture from
    // being grabbed again.
    if (destino->property(kHabilitado).toBool())
        return;
    destino->setProperty(kHabilitado, true);
    // Touch is synthesised into mouse events when nobody takes it, so the mouse
    // gesture serves both pointers.
    QScroller::grabGesture(destino, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(destino);
    QScrollerProperties p = scroller->scrollerProperties();
    // With no delay the press reaches the widget at once instead of being held back while a drag
    // is awaited.
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    p.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
    // Content that already fits does not bounce when dragged.
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                      QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    p.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                      QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(p);
}

bool MyCustomScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(watched))
            habilitar(area->viewport());
    }
    // The event is not consumed, so the widget still handles its own Show.
    return QObject::eventFilter(watched, event);
}
