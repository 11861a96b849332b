#pragma once

#include "mesa_widget.h"

#include <QScrollArea>

class RejillaMasonry;

// One zone of the kitchen display: its orders as cards in a masonry grid.
class ZonasWidget final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZonasWidget)

public:
    ZonasWidget(CocinaController *controller, int zona, const TarjetaZona::Registro &registro,
                QWidget *parent = nullptr);

    QList<TarjetaZona *> tarjetas() const { return m_tarjetas; }

private:
    QList<TarjetaZona *> m_tarjetas;
};
