#include "zonas_widget.h"

#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "rejilla_masonry.h"

ZonasWidget::ZonasWidget(CocinaController *controller, int zona, const TarjetaZona::Registro &registro,
                         QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("zona_%1").arg(zona));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's background shows through; no style sheet, which would slow every card.
    viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget;
    auto *rejilla = new RejillaMasonry(controller->columnas(), contenido);
    rejilla->setContentsMargins(8, 8, 8, 8);
    const QList<DRowComanda> comandas = controller->zonas().value(zona);
    for (int i = 0; i < comandas.size(); ++i) {
        TarjetaZona *tarjeta = nullptr;
        if (comandas.at(i).impresora == CocinaReglas::kPorPlatos)
            tarjeta = new PorPlatoWidget(controller, i, zona, registro, contenido);
        else
            tarjeta = new MesaWidget(controller, i, zona, registro, contenido);
        tarjeta->reconstruir();
        rejilla->addWidget(tarjeta);
        m_tarjetas.append(tarjeta);
    }
    setWidget(contenido);
    // After setWidget, which turns it on: the page's background shows through.
    contenido->setAutoFillBackground(false);
}
