/*
 * Declares a page that keeps no numbers of its own: it draws what its controller holds and passes
 * taps back to it.
 */
#pragma once

#include "pagina.h"

class CambiarDatosArticuloController;
struct DRowDatosArtCambiar;

// The line editor: one row per number (label, "-", value, "+"), the keypad, and
// "Cancelar" / "Aceptar".
class CambiarDatosArticulosPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CambiarDatosArticulosPage)

public:
    explicit CambiarDatosArticulosPage(QWidget *parent = nullptr);

    CambiarDatosArticuloController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    // The index is the row's place in the controller's full list, hidden rows included.
    QWidget *getItemArt(int indice, const DRowDatosArtCambiar &fila, QWidget *parent);
    QWidget *masMenosWidget(QChar signo, int indice, QWidget *parent);
    // Wires the keypad's keys to the controller's clickTecla.
    QWidget *tecladoNumerico(QWidget *parent);

    CambiarDatosArticuloController *m_controller = nullptr;
};
