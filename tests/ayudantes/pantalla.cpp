/*
 * Looks at and operates the real widgets as a person or a screen reader would, and opens and
 * closes the main window around a test. Buttons are found by text among the visible ones,
 * accessible objects by walking the accessibility tree. abrirVentana installs the window's page
 * stack as the navigation; cerrarVentana unwinds the open pages and withdraws that stack before
 * the window is destroyed.
 */
#include "pantalla.h"

#include "menu_page.h"
#include "navegacion.h"
#include "pila_paginas.h"
#include "ventana_principal.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

QDialog *Pantalla::dialogoAbierto()
{
    QDialog *arriba = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // With several visible dialogs, the last one in Qt's list wins.
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            arriba = d;
    }
    return arriba;
}

bool Pantalla::pulsarEnDialogo(const QString &texto)
{
    QDialog *dialogo = dialogoAbierto();
    return dialogo && pulsar(dialogo, texto);
}

QList<QAbstractButton *> Pantalla::botonesVisibles(QWidget *raiz)
{
    QList<QAbstractButton *> botones;
    for (auto *b : raiz->findChildren<QAbstractButton *>()) {
        if (b->isVisibleTo(raiz))
            botones.append(b);
    }
    // Positions are compared in raiz's coordinates because the buttons may have different parents.
    // One at (50, 10) comes before one at (0, 40); x decides only when y is exactly equal.
    std::sort(botones.begin(), botones.end(), [raiz](QAbstractButton *a, QAbstractButton *b) {
        const QPoint pa = a->mapTo(raiz, QPoint(0, 0));
        const QPoint pb = b->mapTo(raiz, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return botones;
}

QStringList Pantalla::textos(const QList<QAbstractButton *> &botones)
{
    QStringList t;
    for (auto *b : botones)
        t.append(b->text());
    return t;
}

QAbstractButton *Pantalla::boton(QWidget *raiz, const QString &texto)
{
    for (auto *b : botonesVisibles(raiz)) {
        if (b->text() == texto)
            return b;
    }
    return nullptr;
}

namespace {

// A toggle action counts too, so controls that offer only that are also checked for a name.
bool pulsable(QAccessibleInterface *nodo)
{
    QAccessibleActionInterface *acciones = nodo->actionInterface();
    if (!acciones)
        return false;
    const QStringList nombres = acciones->actionNames();
    return nombres.contains(QAccessibleActionInterface::pressAction())
           || nombres.contains(QAccessibleActionInterface::toggleAction());
}

void sinSentido(QAccessibleInterface *nodo, QStringList &nombres, int hondo)
{
    // An invisible object hides its whole subtree, and the depth limit of 64 keeps the recursion
    // bounded.
    if (!nodo || hondo > 64 || nodo->state().invisible)
        return;
    if (pulsable(nodo)) {
        const QString n = nodo->text(QAccessible::Name);
        auto *w = qobject_cast<QWidget *>(nodo->object());
        // A digit is excused only on a direct child of the keypad widget: "7" passes there and is
        // reported anywhere else.
        const bool tecla = w && w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("tecladoNumerico");
        const bool digito = tecla && n.size() == 1 && n.at(0).isDigit();
        const bool letras = std::any_of(n.begin(), n.end(), [](QChar c) { return c.isLetter(); });
        // A lone letter is an abbreviation, not a name.
        if (!digito && (!letras || n.size() == 1))
            nombres.append(n);
    }
    for (int i = 0; i < nodo->childCount(); ++i)
        sinSentido(nodo->child(i), nombres, hondo + 1);
}

} // namespace

QStringList Pantalla::nombresSinSentido(QWidget *raiz)
{
    QStringList nombres;
    sinSentido(QAccessible::queryAccessibleInterface(raiz), nombres, 0);
    return nombres;
}

bool Pantalla::pulsar(QWidget *raiz, const QString &texto)
{
    QAbstractButton *b = boton(raiz, texto);
    if (!b)
        return false;
    // The result tells that the button was found and clicked, not that it reacted.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    return true;
}

namespace {

QAccessibleInterface *buscar(QAccessibleInterface *nodo, const QString &nombre, int hondo)
{
    if (!nodo || hondo > 64 || nodo->state().invisible)
        return nullptr;
    // The parent is tested before its children, so an outer object wins over an inner one of the
    // same name.
    if (nodo->text(QAccessible::Name) == nombre)
        return nodo;
    for (int i = 0; i < nodo->childCount(); ++i) {
        if (QAccessibleInterface *hallado = buscar(nodo->child(i), nombre, hondo + 1))
            return hallado;
    }
    return nullptr;
}

} // namespace

QAccessibleInterface *Pantalla::accesible(QWidget *raiz, const QString &nombre)
{
    return buscar(QAccessible::queryAccessibleInterface(raiz), nombre, 0);
}

bool Pantalla::pulsarAccesible(QWidget *raiz, const QString &nombre)
{
    QAccessibleInterface *objeto = accesible(raiz, nombre);
    QAccessibleActionInterface *acciones = objeto ? objeto->actionInterface() : nullptr;
    // A toggle action alone is not enough here, unlike in pulsable.
    if (!acciones || !acciones->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    acciones->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

bool Pantalla::tabularHasta(const std::function<bool(QWidget *)> &buscado)
{
    // The focus is tested before each Tab, so a control that already has it is accepted without a
    // key press. The 300 steps end the search when nothing matches.
    for (int i = 0; i < 300; ++i) {
        QWidget *foco = QApplication::focusWidget();
        if (foco && buscado(foco))
            return true;
        // With no focused widget, the key goes to the active window to start the lap.
        QTest::keyClick(foco ? foco : QApplication::activeWindow(), Qt::Key_Tab);
    }
    return false;
}

void Pantalla::arrastrar(QWidget *destino, QPoint desde, QPoint hasta)
{
    QTest::mousePress(destino, Qt::LeftButton, {}, desde);
    constexpr int kPasos = 15;
    for (int i = 1; i <= kPasos; ++i) {
        // From x = 0 to x = 150 the first step lands on 10 and the fifteenth on 150, so the last
        // move already reaches the release point.
        const QPointF p = QPointF(desde) + QPointF(hasta - desde) * (qreal(i) / kPasos);
        // A move has no button that caused it, but the left one is listed as held, which is what
        // makes it a drag.
        QMouseEvent mover(QEvent::MouseMove, p, destino->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(destino, &mover);
        // Lets the event loop run between steps, so timers and repaints keep up with the drag.
        QTest::qWait(5);
    }
    QTest::mouseRelease(destino, Qt::LeftButton, {}, hasta);
}

std::unique_ptr<VentanaPrincipal> Pantalla::abrirVentana(const QSize &tamano)
{
    auto ventana = std::make_unique<VentanaPrincipal>();
    Navegacion::instalar(ventana->pila());
    ventana->pila()->setRaiz(new MenuApp);
    ventana->resize(tamano);
    ventana->show();
    return ventana;
}

void Pantalla::cerrarVentana(std::unique_ptr<VentanaPrincipal> &ventana, const std::function<void(Pagina *)> &antes)
{
    // A window already closed is accepted, so this can be called again during cleanup.
    if (!ventana)
        return;
    // Pages left open would leave their openers waiting for ever.
    while (ventana->pila()->profundidad() > 1) {
        // Runs before each attempt to go back, so it is called again for a page that refused to
        // close and must tolerate that.
        if (antes)
            antes(ventana->pila()->paginaActual());
        QCoro::waitFor(ventana->pila()->volver());
        // A page refuses back while it is busy: let the answer or the queued resumption that
        // ends it land.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Their openers resume through queued calls: let them finish before the window goes.
    QCoreApplication::processEvents();
    // Must come before the reset, or the navigation would still point at the stack of a destroyed
    // window.
    Navegacion::desinstalar(ventana->pila());
    ventana.reset();
}
