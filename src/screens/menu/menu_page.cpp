/*
 * Draws the main menu: a busy indicator until the preferences are loaded, then a scrollable column
 * of buttons with the version below. Which modes appear depends on the station numbers in GBL,
 * read again in each build, so an update after the settings change is enough to show or hide them.
 * A tap sends only the entry's number; the controller decides what it opens.
 */
#include "menu_page.h"

#include "app_controler.h"
#include "barra_app.h"
#include "boton_morlant.h"
#include "decoracion.h"
#include "indicador_ocupado.h"
#include "menu_controller.h"
#include "text_extendido.h"
#include "utils.h"

#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

MenuApp::MenuApp(PantallaInicial inicial, QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("MenuApp"));
    barra()->setTitulo(QStringLiteral("Gestión de comandas"));
    m_controller = new MenuMainController(inicial, this);
    setControlador(m_controller);
}

QWidget *MenuApp::construirCuerpo()
{
    // The station numbers come from the preferences, so the entries are not worked out before
    // loading has ended.
    if (m_controller->cargando()) {
        auto *espera = new QWidget;
        auto *layout = new QVBoxLayout(espera);
        layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), espera), 0, Qt::AlignCenter);
        return espera;
    }

    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layoutFondo = new QVBoxLayout(fondo);
    layoutFondo->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(fondo);
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layoutFondo->addWidget(scroll);

    auto *columna = new QWidget;
    auto *layout = new QVBoxLayout(columna);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->setSpacing(0);
    layout->addSpacing(35);

    struct Entrada
    {
        const char *texto;
        const char *imagen;
        bool visible;
    };
    // The position is the number onClickBtn() receives: moving a row here means changing the
    // controller's cases too.
    const Entrada entradas[] = {
        {"Comanda camarero", "movil.png", !GBL::puestoCam.isEmpty()},
        {"Visor para cocina", "pantalla.png", !GBL::puesto.isEmpty()},
        {"Configuración", "config.png", true},
        {"Salir", "flecha.png", true},
    };
    for (int n = 0; n < 4; ++n) {
        // Hidden entries are skipped without renumbering. With only a kitchen station set, the
        // first button shown is "Visor para cocina", and it still sends 1.
        if (!entradas[n].visible)
            continue;
        auto *boton = new BotonMorlant(QString::fromUtf8(entradas[n].texto), QLatin1String(entradas[n].imagen),
                                       EnumColorsBtn::azulGris, 300, 80, columna);
        connect(boton, &BotonMorlant::clicked, m_controller, [c = m_controller, n] { c->onClickBtn(n); });
        layout->addWidget(boton, 0, Qt::AlignHCenter);
    }
    auto *version = new TextEx(QString::fromUtf8(kVersion), QStringLiteral("B"), QColor::fromRgba(0xFF3F51B5),
                               std::nullopt, columna);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addSpacing(25);
    // Hands over columna, made without a parent, to the scroll area, which deletes it with itself.
    scroll->setWidget(columna);
    return fondo;
}
