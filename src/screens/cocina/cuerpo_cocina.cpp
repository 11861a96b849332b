#include "cuerpo_cocina.h"

#include "decoracion.h"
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
        auto *progreso = new QProgressBar(fondo);
        progreso->setObjectName(QStringLiteral("cargando"));
        progreso->setRange(0, 0);
        progreso->setMaximumWidth(200);
        layout->addWidget(progreso, 0, Qt::AlignCenter);
    } else if (sinDatos) {
        auto *vacio = new TextEx(QStringLiteral("No hay datos"), QStringLiteral("30"), std::nullopt, std::nullopt, fondo);
        vacio->setObjectName(QStringLiteral("sinDatos"));
        layout->addWidget(vacio, 0, Qt::AlignCenter);
    } else {
        layout->addWidget(paginas());
    }
    return fondo;
}
