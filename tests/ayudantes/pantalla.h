#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class Pagina;
class QAbstractButton;
class QAccessibleInterface;
class QDialog;
class QWidget;
class VentanaPrincipal;

// What a person sees and presses on the real widgets.
namespace Pantalla {

// The dialog on top, or nullptr.
QDialog *dialogoAbierto();
// Presses the button with this text in the open dialog; false when there is none.
bool pulsarEnDialogo(const QString &texto);
// Visible buttons under raiz, in layout order (top to bottom, left to right).
QList<QAbstractButton *> botonesVisibles(QWidget *raiz);
QStringList textos(const QList<QAbstractButton *> &botones);
QAbstractButton *boton(QWidget *raiz, const QString &texto);
// Walking the accessible tree as a screen reader does, the names of the visible objects
// that can be pressed and say nothing on their own: no letter in them ("1.0", "T", ".") or
// none at all, the digit keys of a keypad apart.
QStringList nombresSinSentido(QWidget *raiz);
bool pulsar(QWidget *raiz, const QString &texto);
// As a screen reader finds it: the object under raiz, not hidden, that has that accessible
// name, walking the accessible tree; nullptr when there is none.
QAccessibleInterface *accesible(QWidget *raiz, const QString &nombre);
// Runs that object's press action, as a screen reader does; false without object or action.
bool pulsarAccesible(QWidget *raiz, const QString &nombre);
// Presses Tab until the control with the keyboard's focus is the one wanted; false after a
// lap with none.
bool tabularHasta(const std::function<bool(QWidget *)> &buscado);
// Drags with the left mouse button pressed, in small steps as a hand would.
void arrastrar(QWidget *destino, QPoint desde, QPoint hasta);

// The real main window at this size, its stack installed as the navigation and the
// main menu at the bottom; shown. Routes are registered on its stack by the test.
std::unique_ptr<VentanaPrincipal> abrirVentana(const QSize &tamano);
// Closes every page above the menu (antes runs first on each, to let it finish what
// it is doing), lets their openers resume, and takes the window away.
void cerrarVentana(std::unique_ptr<VentanaPrincipal> &ventana, const std::function<void(Pagina *)> &antes = {});

} // namespace Pantalla
