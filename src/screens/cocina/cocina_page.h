#pragma once

#include "contenido_zona.h"
#include "pagina.h"
#include "totales_cocina.h"
#include "teclas_cocina.h"

#include <QHash>
#include <QPointer>

class BarraDeshacer;
class CocinaController;
class PanelTotales;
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
    // The zone shown, when built.
    ZonasWidget *zonaMostrada() const;
    bool totalesVisibles() const { return m_totalesVisibles; }
    void alternarTotales();
    // What a key of the map does.
    void accion(TeclasCocina::Accion accion, int zona = -1);

signals:
    void totalesAlternados(bool visibles);

protected:
    QWidget *construirCuerpo() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // At the sizes for the window's shape, smaller when the window is too narrow for them.
    QWidget *filaDeControles();
    QWidget *filaDeControles(int lado, int hueco);
    QWidget *paginas();
    ZonasWidget *crearZona(int zona, const QSize &tamano);
    void instalarTeclas();
    // A key's mark on the selected line; the first key only selects.
    void marcarSeleccion(bool adelante);
    void actualizarTotales();
    void elegirPlato(const TotalesCocina::TotalPlato &total);

    CocinaController *m_controller = nullptr;
    QPointer<QWidget> m_fila;
    bool m_filaReducida = false;
    bool m_filaPendiente = false;
    // Where the cook left each printer's zone scrolled, across whole redraws.
    QHash<qint64, int> m_desplazamientos;
    // And the line the keys had selected there.
    QHash<qint64, ContenidoZona::Seleccion> m_selecciones;
    QHash<int, QPointer<ZonasWidget>> m_zonas;
    QPointer<PanelTotales> m_panel;
    bool m_totalesVisibles = false;
    BarraDeshacer *m_barraDeshacer = nullptr;
};
