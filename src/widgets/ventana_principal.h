#pragma once

#include <QMainWindow>

class PilaPaginas;

// Hosts the page stack and routes every way of going back to the top page.
class VentanaPrincipal final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VentanaPrincipal)

public:
    explicit VentanaPrincipal(QWidget *parent = nullptr);

    PilaPaginas *pila() const { return m_pila; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PilaPaginas *m_pila = nullptr;
};
