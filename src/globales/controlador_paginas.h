#pragma once

#include <QObject>

#include <utility>

// Which page of a swiped view is shown, held by a controller so that it survives
// the view being rebuilt, and set from code (buttons) as well as by swiping.
class ControladorPaginas final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControladorPaginas)

public:
    explicit ControladorPaginas(QObject *parent = nullptr) : QObject(parent) {}

    int pagina() const { return m_pagina; }
    // From code: the view follows.
    void irA(int pagina)
    {
        setPaginaMostrada(pagina);
        emit paginaPedida(pagina);
    }
    // From the view, after a swipe.
    void setPaginaMostrada(int pagina)
    {
        if (std::exchange(m_pagina, pagina) != pagina)
            emit paginaCambiada(pagina);
    }

signals:
    void paginaPedida(int pagina);
    // Whichever way: a swipe, a button or code.
    void paginaCambiada(int pagina);

private:
    int m_pagina = 0;
};
