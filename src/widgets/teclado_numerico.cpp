#include "teclado_numerico.h"

#include "boton_morlant.h"

#include <QGridLayout>
#include <QShortcut>

TecladoNumerico::Disposicion TecladoNumerico::calculadora(int anchoTecla, int altoTecla)
{
    Disposicion d;
    d.filas = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"C", "0", "."}};
    d.anchoTecla = anchoTecla;
    d.altoTecla = altoTecla;
    return d;
}

TecladoNumerico::Disposicion TecladoNumerico::enDosLineas()
{
    Disposicion d;
    d.filas = {{"1", "2", "3", "4", "5", "C"}, {"6", "7", "8", "9", "0", "."}};
    d.color = EnumColorsBtn::azulGris;
    d.colorBorrar = EnumColorsBtn::rojo;
    d.anchoTecla = 50;
    d.altoTecla = 40;
    d.espacio = 0;
    d.margen = 2;
    return d;
}

TecladoNumerico::TecladoNumerico(QWidget *parent, int anchoTecla, int altoTecla)
    : TecladoNumerico(calculadora(anchoTecla, altoTecla), parent)
{
}

TecladoNumerico::TecladoNumerico(const Disposicion &d, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tecladoNumerico"));
    auto *rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(d.espacio);
    for (int fila = 0; fila < d.filas.size(); ++fila) {
        for (int columna = 0; columna < d.filas.at(fila).size(); ++columna) {
            const QString texto = d.filas.at(fila).at(columna);
            const EnumColorsBtn color = texto == QLatin1String("C") ? d.colorBorrar : d.color;
            auto *tecla = new BotonMorlant(texto, QString(), color, d.anchoTecla, d.altoTecla, this, d.margen);
            // Keys never keep the focus: the frame around the last one pressed only distracts.
            tecla->setFocusPolicy(Qt::NoFocus);
            // A digit says what it is; a letter or a sign alone does not.
            if (texto == QLatin1String("C"))
                tecla->setAccessibleName(QStringLiteral("Borrar"));
            else if (texto == QLatin1String("."))
                tecla->setAccessibleName(QStringLiteral("Coma decimal"));
            connect(tecla, &QAbstractButton::clicked, this, [this, texto] { emit teclaPulsada(texto); });
            rejilla->addWidget(tecla, fila, columna);
        }
    }
    // A keyboard types on it too, while its page is the one shown: digits, the decimal point
    // (or comma), and Backspace for "C".
    const auto atajo = [this](const QKeySequence &secuencia, const QString &tecla) {
        auto *a = new QShortcut(secuencia, this);
        a->setContext(Qt::WindowShortcut);
        connect(a, &QShortcut::activated, this, [this, tecla] { emit teclaPulsada(tecla); });
    };
    for (int d = 0; d <= 9; ++d)
        atajo(QKeySequence(Qt::Key_0 + d), QString::number(d));
    atajo(QKeySequence(Qt::Key_Period), QStringLiteral("."));
    atajo(QKeySequence(Qt::Key_Comma), QStringLiteral("."));
    atajo(QKeySequence(Qt::Key_Backspace), QStringLiteral("C"));
}
