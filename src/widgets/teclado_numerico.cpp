#include "teclado_numerico.h"

#include "boton_morlant.h"

#include <QGridLayout>

TecladoNumerico::TecladoNumerico(QWidget *parent, int anchoTecla, int altoTecla) : QWidget(parent)
{
    setObjectName(QStringLiteral("tecladoNumerico"));
    auto *rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(8);
    static const char *const kTeclas[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"C", "0", "."}};
    for (int fila = 0; fila < 4; ++fila) {
        for (int columna = 0; columna < 3; ++columna) {
            const QString texto = QString::fromLatin1(kTeclas[fila][columna]);
            auto *tecla = new BotonMorlant(texto, QString(), EnumColorsBtn::verde, anchoTecla, altoTecla, this);
            // Keys never keep the focus: the frame around the last one pressed only distracts.
            tecla->setFocusPolicy(Qt::NoFocus);
            connect(tecla, &QAbstractButton::clicked, this, [this, texto] { emit teclaPulsada(texto); });
            rejilla->addWidget(tecla, fila, columna);
        }
    }
}
