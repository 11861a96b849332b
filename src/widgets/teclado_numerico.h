#pragma once

#include "enums.h"

#include <QStringList>
#include <QWidget>

// The numeric keypad of the line editor, the compound table's weight, checkout and split.
// By default 7 8 9 / 4 5 6 / 1 2 3 / C 0 . as green buttons; checkout lays its keys in
// two lines with "C" in red.
class TecladoNumerico final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TecladoNumerico)

public:
    struct Disposicion
    {
        QList<QStringList> filas;
        EnumColorsBtn color = EnumColorsBtn::verde;
        EnumColorsBtn colorBorrar = EnumColorsBtn::verde;
        int anchoTecla = 60;
        int altoTecla = 40;
        int espacio = 8;
        // Around each key, inside its cell.
        int margen = 5;
    };
    static Disposicion calculadora(int anchoTecla = 60, int altoTecla = 40);
    static Disposicion enDosLineas();

    explicit TecladoNumerico(QWidget *parent = nullptr, int anchoTecla = 60, int altoTecla = 40);
    TecladoNumerico(const Disposicion &disposicion, QWidget *parent);

signals:
    void teclaPulsada(const QString &tecla);
};
