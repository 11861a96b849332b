#pragma once

#include <QWidget>

// The numeric keypad of the line editor, the compound table's weight, checkout and split:
// 7 8 9 / 4 5 6 / 1 2 3 / C 0 . as green buttons.
class TecladoNumerico final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TecladoNumerico)

public:
    explicit TecladoNumerico(QWidget *parent = nullptr, int anchoTecla = 60, int altoTecla = 40);

signals:
    void teclaPulsada(const QString &tecla);
};
