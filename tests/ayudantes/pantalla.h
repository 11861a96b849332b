#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QAbstractButton;
class QDialog;
class QWidget;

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
bool pulsar(QWidget *raiz, const QString &texto);
// Drags with the left mouse button pressed, in small steps as a hand would.
void arrastrar(QWidget *destino, QPoint desde, QPoint hasta);

} // namespace Pantalla
