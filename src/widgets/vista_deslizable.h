#pragma once

#include <QList>
#include <QScrollArea>

// Pages side by side, one at a time, swiped with a finger or the mouse; snaps to
// a page and can be set from code.
class VistaDeslizable final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VistaDeslizable)

public:
    explicit VistaDeslizable(QWidget *parent = nullptr);

    // Takes ownership.
    void agregarPagina(QWidget *pagina);
    int cuenta() const { return int(m_paginas.size()); }
    QWidget *pagina(int indice) const { return m_paginas.value(indice); }
    int paginaActual() const { return m_actual; }
    void irA(int indice);

signals:
    void paginaCambiada(int indice);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void colocar();
    void alPararse();

    QWidget *m_contenedor = nullptr;
    QList<QWidget *> m_paginas;
    int m_actual = 0;
};
