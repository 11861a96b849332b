/*
 * Returns a decorated background with one centred notice or the pages in it; cargando wins over
 * sinDatos when both are set.
 */
#include "cuerpo_cocina.h"

#include "decoracion.h"
#include "indicador_ocupado.h"
#include "text_extendido.h"
#include "utils.h"

#include <QProgressBar>
#include <QVBoxLayout>

QWidget *cuerpoCocina(bool cargando, bool sinDatos, const std::function<QWidget *()> &paginas)
{
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(0, 0, 0, 0);
    if (cargando) {
        layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), fondo), 0, Qt::AlignCenter);
    } else if (sinDatos) {
        auto *vacio = new TextEx(QStringLiteral("No hay datos"), QStringLiteral("30"), std::nullopt, std::nullopt, fondo);
        vacio->setObjectName(QStringLiteral("sinDatos"));
        layout->addWidget(vacio, 0, Qt::AlignCenter);
    } else {
        // paginas is called on this branch alone, so no page is built while loading or without
        // data.
        layout->addWidget(paginas());
    }
    return fondo;
}
