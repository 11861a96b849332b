#pragma once

#include "pagina.h"
#include "tabla_unidades.h"

class CompuestosTablaController;

// A compound as a table: the components' names in a fixed column, their values per unit
// in columns that scroll sideways, and the page's actions underneath.
class CompuestosTablePage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompuestosTablePage)

public:
    explicit CompuestosTablePage(QWidget *parent = nullptr);

    CompuestosTablaController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    static TablaUnidades::Contenido contenidoCelda(const CompuestosTablaController &ctl, int fila, int columna);
    // What a screen reader calls it: "Al punto, unidad 2", "Patatas fritas, unidad 1: plato 2".
    static QString nombreCelda(const CompuestosTablaController &ctl, int fila, int columna);
    QWidget *acciones(QWidget *parent);

    CompuestosTablaController *m_controller = nullptr;
    TablaUnidades::Posicion m_posicion;
};
