/*
 * Places table cards in rows by its own arithmetic, without a Qt layout: heightForWidth announces
 * the height that resizeEvent will then fill, so the two must keep the same formula.
 */
#include "rejilla_mesas.h"

#include "tarjeta_mesa.h"

RejillaMesas::RejillaMesas(int columnas, QWidget *parent) : QWidget(parent), m_columnas(std::max(1, columnas))
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void RejillaMesas::agregar(TarjetaMesa *tarjeta)
{
    tarjeta->setParent(this);
    m_tarjetas.append(tarjeta);
    updateGeometry();
}

int RejillaMesas::heightForWidth(int ancho) const
{
    const int columnas = columnasPara(ancho);
    const int filas = int((m_tarjetas.size() + columnas - 1) / columnas);
    // With 12 cards, 5 columns and a width of 400: (12 + 4) / 5 = 3 rows of 400 / 5 - 5 = 75, so
    // 225. No cards give 0.
    return filas * std::max(40, ancho / columnas - 5);
}

void RejillaMesas::resizeEvent(QResizeEvent *)
{
    const int columnas = columnasPara(width());
    const int ancho = width() / columnas;
    const int alto = std::max(40, ancho - 5);
    for (int i = 0; i < m_tarjetas.size(); ++i)
        m_tarjetas.at(i)->setGeometry((i % columnas) * ancho, (i / columnas) * alto, ancho, alto);
}

// The result is at least 1 even for a width of 0, so callers can divide by it.
int RejillaMesas::columnasPara(int ancho) const
{
    // More columns than fit a finger's width would pile the tables on one another.
    return std::clamp(ancho / 40, 1, m_columnas);
}
