#pragma once

#include <QFrame>

class QLabel;

// A strip over the bottom of the kitchen page that offers to take the last mark back, while
// the controller offers it.
class BarraDeshacer final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BarraDeshacer)

public:
    explicit BarraDeshacer(QWidget *parent = nullptr);

    // Shown naming the mark, or hidden.
    void mostrar(bool disponible, const QString &que);
    // Across the bottom of its parent, as wide as it allows.
    void colocar();

signals:
    void deshacerPedido();

private:
    QLabel *m_texto = nullptr;
};
