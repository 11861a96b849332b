#pragma once

#include "data_clases_gestion.h"

#include <QWidget>

class BotonIcono;
class CajaTexto;

// One line of the document in a row: delete icon, name, units and amount. On the
// ticket what each part does depends on the line's type; in the panel of the current
// line every part reacts. It only says what was tapped.
class LineaTicket final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineaTicket)

public:
    enum class Lugar { ticket, panel };
    LineaTicket(const DRowArtDocActual &linea, Lugar lugar, QWidget *parent = nullptr);

    const DRowArtDocActual &linea() const { return m_linea; }
    // Nullptr when the line shows none.
    BotonIcono *borrar() const { return m_borrar; }
    CajaTexto *nombre() const { return m_nombre; }
    CajaTexto *unidades() const { return m_unidades; }
    CajaTexto *importe() const { return m_importe; }

    static bool esCompOrMenu(const DRowArtDocActual &linea) { return linea.fichaCompuestos || linea.fichaMenu; }

signals:
    void borrarPulsado();
    void nombrePulsado();
    void unidadesPulsadas();
    void importePulsado();

private:
    DRowArtDocActual m_linea;
    BotonIcono *m_borrar = nullptr;
    CajaTexto *m_nombre = nullptr;
    CajaTexto *m_unidades = nullptr;
    CajaTexto *m_importe = nullptr;
};
