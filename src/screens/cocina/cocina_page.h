#pragma once

#include "pagina.h"

#include <QHash>
#include <QPointer>

class CocinaController;
class QWidget;
class ZonasWidget;

// The kitchen display: a page per zone, swiped or chosen from the app bar, each a
// grid of order cards whose unit cells the cook taps.
class CocinaPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CocinaPage)

public:
    explicit CocinaPage(QWidget *parent = nullptr);

    CocinaController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // At the sizes for the window's shape, smaller when the window is too narrow for them.
    QWidget *filaDeControles();
    QWidget *filaDeControles(int lado, int hueco);
    QWidget *paginas();
    ZonasWidget *crearZona(int zona, const QSize &tamano);

    CocinaController *m_controller = nullptr;
    QPointer<QWidget> m_fila;
    bool m_filaReducida = false;
    bool m_filaPendiente = false;
    // Where the cook left each printer's zone scrolled, across whole redraws.
    QHash<qint64, int> m_desplazamientos;
};
