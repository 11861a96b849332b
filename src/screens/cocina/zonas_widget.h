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
    // The zone's orders as they were when the page was drawn; the controller's own
    // are used instead unless a fetch has emptied them meanwhile.
    ZonasWidget(CocinaController *controller, int zona, const QList<DRowComanda> &comandas,
                const TarjetaZona::Registro &registro, const QSize &tamano, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grid takes the viewport's width and the height its cards need at it.
    void ajustarContenido(int ancho);

    QWidget *m_contenido = nullptr;
    RejillaMasonry *m_rejilla = nullptr;
};
