/*
 * Builds the button row from the struct's texts and callbacks and keeps nothing of its own. The
 * left side depends on whether the editor was opened from a set menu, the right side on whether a
 * save is running. Both flags are read once, so a change in either needs a new row.
 */
#include "acciones_compuesto.h"

#include "boton_morlant.h"
#include "indicador_ocupado.h"

#include <QHBoxLayout>
#include <QProgressBar>

QWidget *AccionesCompuesto::construir(QWidget *parent, bool desdeMenu, bool guardando) const
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 6, 0, 6);
    linea->setSpacing(8);
    const auto boton = [fila](const QString &texto, EnumColorsBtn color, int ancho, const std::function<void()> &accion) {
        auto *b = new BotonMorlant(texto, QString(), color, ancho, 45, fila);
        b->setFocusPolicy(Qt::TabFocus);
        // The row is the connection's context object, so the callback is disconnected when the row
        // is destroyed.
        QObject::connect(b, &QAbstractButton::clicked, fila, accion);
        return b;
    };
    if (desdeMenu) {
        linea->addWidget(boton(QStringLiteral("Quitar del Menú"), EnumColorsBtn::azulGris, 130, quitarDelMenu));
    } else {
        QWidget *b = boton(textoPropio, EnumColorsBtn::azul, 75, propio);
        if (!nombrePropio.isEmpty())
            b->setAccessibleName(nombrePropio);
        linea->addWidget(b);
    }
    linea->addStretch();
    // While saving, the indicator replaces both right-hand buttons, so neither can be tapped.
    if (guardando) {
        linea->addWidget(indicadorOcupado(QStringLiteral("guardando"), fila, 120));
        return fila;
    }
    linea->addWidget(boton(QStringLiteral("Salir"), EnumColorsBtn::rojo, 75, salir));
    linea->addWidget(boton(QStringLiteral("Guardar"), EnumColorsBtn::verde, 85, guardar));
    return fila;
}
