#pragma once

#include "pagina.h"
#include "tabla_unidades.h"

class MenusController;
struct DRowMenu;

// A set menu: the dishes' names in a fixed column, each unit's choices in columns that
// scroll sideways, and the page's actions underneath.
class MenusPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenusPage)

public:
    explicit MenusPage(QWidget *parent = nullptr);

    MenusController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    static TablaUnidades::Contenido celda(const DRowMenu &fila, int columna);
    // What a screen reader calls it: "Menú del día, comensal 3, Entrecot a la brasa".
    static QString nombreCelda(const QString &menu, const DRowMenu &fila, int columna);
    QWidget *acciones(QWidget *parent);

    MenusController *m_controller = nullptr;
    TablaUnidades::Posicion m_posicion;
};
