#pragma once

#include <QList>
#include <QScrollArea>

class CocinaController;
class RejillaMasonry;
class TarjetaZona;
struct DRowComanda;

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
    const QList<TarjetaZona *> &tarjetas() const { return m_tarjetas; }

signals:
    // The cook scrolled (or a change moved the end): where the zone now is.
    void desplazada(int desplazamiento);

public:
    // Cards no narrower than this: fewer columns in a narrow window, so that dish
    // names wrap between words.
    static constexpr int kAnchoMinimoTarjeta = 300;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TarjetaZona *crearTarjeta(const DRowComanda &comanda);
    void aplicarDesplazamiento();
    // The grid takes the viewport's width and the height its cards need at it.
    void ajustarContenido(int ancho);

    CocinaController *const m_controller;
    const int m_zona;
    int m_desplazamientoPendiente = -1;
    QWidget *m_contenido = nullptr;
    RejillaMasonry *m_rejilla = nullptr;
    QList<TarjetaZona *> m_tarjetas;
};
