#pragma once

#include "pagina.h"

#include <QList>
#include <QPointer>

class AreasVentaController;
class QScrollArea;
class TarjetaArea;

// The sales areas: one tile each, the signed-in waiter and "Leer configuraciones".
class AreasVentaPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AreasVentaPage)

public:
    explicit AreasVentaPage(QWidget *parent = nullptr);

    AreasVentaController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *construirCarga();
    QWidget *construirLista();
    // 95 % of the page, never narrower than a tile's minimum.
    void ajustarTarjetas();

    AreasVentaController *m_controller = nullptr;
    QList<QPointer<TarjetaArea>> m_tarjetas;
    QPointer<QScrollArea> m_lista;
};
