#pragma once

#include "data_clases_zelmora.h"
#include "texto_rico.h"

class QPainter;
class QRect;

// The cells of a kitchen card, painted by the card itself: a card with a widget
// per cell would cost thousands of widgets on a busy evening.

// The article text of a line: by-course form or order form, with its age.
class CeldaArticulo final
{
public:
    CeldaArticulo() = delete;
    static TextoRico texto(const DRowComandaList &linea);
    static constexpr int kLetra = 16;
};

// The units per course: two rows of two coloured boxes.
class CeldaPlatos final
{
public:
    CeldaPlatos() = delete;
    static void pintar(QPainter &painter, const QRect &rect, const DRowComandaList &linea, int fila);
    static constexpr int kAltoCaja = 23;
    static constexpr int kAlto = 2 * kAltoCaja;
};

// A unit count (pending, in preparation or prepared) in a rounded box.
class CeldaUds final
{
public:
    CeldaUds() = delete;
    // A compound's head line has no units of its own to mark, nor has a note.
    static bool activa(const DRowComandaList &linea);
    static void pintar(QPainter &painter, const QRect &rect, const DRowComandaList &linea, int columna);
    static constexpr int kAlto = 35;
};
