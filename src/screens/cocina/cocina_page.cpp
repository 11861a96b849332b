#include "cocina_page.h"

#include "barra_app.h"
#include "boton_icono.h"
#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "controlador_paginas.h"
#include "cuenta_atras.h"
#include "cuerpo_cocina.h"
#include "iconos.h"
#include "pantalla_completa.h"
#include "vista_deslizable.h"
#include "zonas_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>

CocinaPage::CocinaPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CocinaPage"));
    barra()->setColor(CocinaReglas::kBarra, Qt::black);
    m_controller = new CocinaController(this);
    setControlador(m_controller);
    new PantallaCompleta(this);
}

void CocinaPage::resizeEvent(QResizeEvent *event)
{
    Pagina::resizeEvent(event);
    m_controller->setVentanaVertical(height() > width());
    if (event->oldSize().width() == width() || !m_fila || m_filaPendiente)
        return;
    if (!m_filaReducida && m_fila->sizeHint().width() <= width())
        return;
    // After this layout pass, so that the app bar's new height is laid out at once; one
    // rebuild for all the resizes of a drag.
    m_filaPendiente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_filaPendiente = false;
            if (m_fila)
                barra()->setFilaInferior(filaDeControles());
        },
        Qt::QueuedConnection);
}

QWidget *CocinaPage::construirCuerpo()
{
    barra()->setFilaInferior(m_controller->cargando() ? nullptr : filaDeControles());
    return cuerpoCocina(m_controller->cargando(), m_controller->zonas().isEmpty(), [this] { return paginas(); });
}

QWidget *CocinaPage::paginas()
{
    QList<VistaDeslizable::Fabrica> zonas;
    for (int z = 0; z < m_controller->numZonas(); ++z)
        zonas.append([this, z](const QSize &tamano) { return crearZona(z, tamano); });
    return vistaDePaginas(m_controller->pageController(), zonas);
}

ZonasWidget *CocinaPage::crearZona(int z, const QSize &tamano)
{
    auto *zona = new ZonasWidget(m_controller, z, tamano);
    const qint64 impresora = m_controller->impresoras().value(z);
    zona->restaurarDesplazamiento(m_desplazamientos.value(impresora));
    connect(zona, &ZonasWidget::desplazada, this, [this, impresora](int v) { m_desplazamientos.insert(impresora, v); });
    registrarElemento(CocinaReglas::idZona(z), [zona = QPointer<ZonasWidget>(zona)] {
        if (zona)
            zona->sincronizar();
    });
    return zona;
}

QWidget *CocinaPage::filaDeControles()
{
    const int lado = m_controller->vertical() ? 23 : 50;
    const int hueco = m_controller->vertical() ? 10 : 50;
    QWidget *fila = filaDeControles(lado, hueco);
    m_filaReducida = false;
    // Too wide for the window, the controls shrink together until they fit (or reach the
    // smallest size a finger can still hit).
    for (double escala = 0.9; width() > 0 && fila->sizeHint().width() > width() && lado * escala >= 16; escala -= 0.1) {
        delete fila;
        fila = filaDeControles(int(lado * escala), std::max(4, int(hueco * escala)));
        m_filaReducida = true;
    }
    m_fila = fila;
    return fila;
}

QWidget *CocinaPage::filaDeControles(int lado, int hueco)
{
    const bool vertical = m_controller->vertical();
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("controlesCocina"));
    // Its width never becomes the window's minimum: the window decides, the row shrinks.
    fila->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(fila);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(0);
    CocinaController *c = m_controller;
    auto boton = [fila, layout, lado](char16_t glifo, const QString &nombre) {
        auto *b = new BotonIcono(glifo, lado, nombre, fila);
        layout->addWidget(b);
        return b;
    };

    const QList<qint64> &impresoras = c->impresoras();
    const bool porPlatos = !impresoras.isEmpty() && impresoras.last() == CocinaReglas::kPorPlatos;
    const int zonas = c->numZonas() - (porPlatos ? 1 : 0);
    for (int k = 1; k <= zonas; ++k) {
        auto *b = boton(Iconos::kImpresora, QStringLiteral("Zona %1").arg(k));
        b->setTextoTras(QString::number(k) + QLatin1String("  "));
        connect(b, &QAbstractButton::clicked, c, [c, k] { c->pageController()->irA(k - 1); });
    }
    if (porPlatos) {
        auto *b = boton(Iconos::kLista, QStringLiteral("Por platos"));
        connect(b, &QAbstractButton::clicked, c, [c] { c->pageController()->irA(c->numZonas() - 1); });
    }
    layout->addSpacing(2 * hueco);
    auto *contador = new CuentaAtras(c->contador(), c->tiempo(), fila);
    contador->setObjectName(QStringLiteral("contador"));
    contador->setAccessibleName(QStringLiteral("Segundos hasta el próximo refresco"));
    QFont f = contador->font();
    f.setPixelSize(std::max(16, lado * 2 / 3));
    f.setBold(true);
    contador->setFont(f);
    // Fixed, so that a new value never moves the buttons beside it.
    contador->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("0000")));
    layout->addWidget(contador);
    connect(c, &CocinaController::contadorCambiado, contador, &CuentaAtras::setValor);

    auto *parar = boton(c->parado() ? Iconos::kReanudar : Iconos::kParar, QStringLiteral("Parar o reanudar"));
    connect(parar, &QAbstractButton::clicked, c, &CocinaController::stopTimer);
    connect(c, &CocinaController::paradoCambiado, parar,
            [parar](bool parado) { parar->setGlifo(parado ? Iconos::kReanudar : Iconos::kParar); });
    auto *refrescar = boton(Iconos::kRefrescar, QStringLiteral("Refrescar"));
    connect(refrescar, &QAbstractButton::clicked, c, [c] { c->refreshDatosManual(); });
    layout->addStretch(1);
    auto *sonido = boton(c->sonar() ? Iconos::kVoz : Iconos::kSinVoz, QStringLiteral("Sonido"));
    connect(sonido, &QAbstractButton::clicked, c, &CocinaController::changeSonar);
    connect(c, &CocinaController::sonarCambiado, sonido,
            [sonido](bool sonar) { sonido->setGlifo(sonar ? Iconos::kVoz : Iconos::kSinVoz); });
    auto *filtro = boton(Iconos::kFiltro, QStringLiteral("Solo pendientes"));
    filtro->setGlifo(Iconos::kFiltro, c->soloPendiente());
    connect(filtro, &QAbstractButton::clicked, c, [c] { c->changePendiente(); });
    connect(c, &CocinaController::soloPendienteCambiado, filtro,
            [filtro](bool solo) { filtro->setGlifo(Iconos::kFiltro, solo); });
    const struct
    {
        char16_t glifo;
        int columnas;
    } columnas[] = {{Iconos::kUno, 1}, {Iconos::kDos, 2}, {Iconos::kTres, 3}};
    for (const auto &col : columnas) {
        if (col.columnas > 1 && vertical)
            break;
        auto *b = boton(col.glifo, QStringLiteral("Columnas %1").arg(col.columnas));
        connect(b, &QAbstractButton::clicked, c, [c, n = col.columnas] { c->changeColumns(n); });
    }
    return fila;
}
