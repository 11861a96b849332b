#pragma once

#include <QList>
#include <QScrollArea>

#include <functional>

class ControladorPaginas;

// Pages side by side, one at a time, swiped with a finger or the mouse; snaps to
// a page and can be set from code.
class VistaDeslizable final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VistaDeslizable)

public:
    explicit VistaDeslizable(QWidget *parent = nullptr);

    // Made when it first comes into view, at its final size: a page nobody looks at
    // costs nothing, and none is laid out first for a size it will never have.
    using Fabrica = std::function<QWidget *(const QSize &tamano)>;
    void agregarPagina(Fabrica fabrica);
    int cuenta() const { return int(m_paginas.size()); }
    // The page, made now if it was not yet.
    QWidget *pagina(int indice);
    int paginaActual() const { return m_actual; }
    void irA(int indice);

signals:
    void paginaCambiada(int indice);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Pagina
    {
        QWidget *widget = nullptr;
        Fabrica fabrica;
    };
    void colocar();
    void alPararse();
    // Makes the pages that the viewport shows, even in part.
    void crearVisibles();

    QWidget *m_contenedor = nullptr;
    QList<Pagina> m_paginas;
    int m_actual = 0;
};

// A swiped view of these pages, on the controller's page, telling it the page swiped to.
VistaDeslizable *vistaDePaginas(ControladorPaginas *paginas, const QList<VistaDeslizable::Fabrica> &fabricas);
