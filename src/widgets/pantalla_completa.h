#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QWidget;

// Puts the window of a page in full screen while the page is shown on a display in
// landscape, and gives the window back as it was when the page is left.
class PantallaCompleta final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PantallaCompleta)

public:
    explicit PantallaCompleta(QWidget *pagina);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entrar();
    void salir();

    QWidget *m_pagina;
    QPointer<QWidget> m_ventana;
    Qt::WindowStates m_estadoAnterior;
    QByteArray m_geometriaAnterior;
    bool m_activa = false;
};
