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
    const int filas = int((m_tarjetas.size() + m_columnas - 1) / m_columnas);
    return filas * altoCelda(ancho);
}

void RejillaMesas::resizeEvent(QResizeEvent *)
{
    const int ancho = width() / m_columnas;
    const int alto = altoCelda(width());
    for (int i = 0; i < m_tarjetas.size(); ++i)
        m_tarjetas.at(i)->setGeometry((i % m_columnas) * ancho, (i / m_columnas) * alto, ancho, alto);
}
