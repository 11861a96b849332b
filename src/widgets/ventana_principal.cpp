/*
 * Builds the main window around the page stack and sends both Escape and the mouse's back button
 * to the stack's volver().
 */
#include "ventana_principal.h"

#include "pila_paginas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>

VentanaPrincipal::VentanaPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ventanaPrincipal"));
    setWindowTitle(QStringLiteral("Gestión de comandas"));
    m_pila = new PilaPaginas(this);
    setCentralWidget(m_pila);
    // A phone's screen may be smaller than the usual window: never larger than the screen.
    const QSize habitual(480, 800);
    resize(screen() ? habitual.boundedTo(screen()->availableSize()) : habitual);

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, m_pila, [this] { m_pila->volver(); });
    // Set on the application because a press goes to the widget under the pointer, not to this
    // window.
    qApp->installEventFilter(this);
}

bool VentanaPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *raton = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Presses in other top-level windows, such as dialogs, are left alone. The native window
        // object also receives the press but is no QWidget, so the cast keeps one press from going
        // back twice.
        if (raton->button() == Qt::BackButton && widget && widget->window() == this) {
            m_pila->volver();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
