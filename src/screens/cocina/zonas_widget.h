#pragma once

#include "contenido_zona.h"

#include <QList>
#include <QScrollArea>

class CocinaController;
class TarjetaZona;

// One zone of the kitchen display: its orders as cards in a masonry grid. It
// follows its zone in place, so a poll never moves the cook's scroll position.
class ZonasWidget final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZonasWidget)

public:
    ZonasWidget(CocinaController *controller, int zona, const QSize &tamano, QWidget *parent = nullptr);

    // Brings the cards in line with the controller's zone: cards of orders still there
    // are kept, and redrawn only when what they show changed.
    void sincronizar();
    // Scrolled there once laid out at its real size; until then its offsets are not told.
    void restaurarDesplazamiento(int desplazamiento);
    // The cards built now (those near the view), in the grid's order.
    QList<TarjetaZona *> tarjetas() const { return m_contenido->tarjetas(); }
    ContenidoZona *contenido() const { return m_contenido; }

signals:
    // The cook scrolled (or a change moved the end): where the zone now is.
    void desplazada(int desplazamiento);

public:
    static constexpr int kAnchoMinimoTarjeta = ContenidoZona::kAnchoMinimoTarjeta;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void aplicarDesplazamiento();
    // The grid takes the viewport's width and builds the cards of the part in view.
    void ajustarContenido(int ancho, int alto);

    CocinaController *const m_controller;
    const int m_zona;
    int m_desplazamientoPendiente = -1;
    ContenidoZona *m_contenido = nullptr;
};
