/*
 * Sets pages side by side in one wide container and scrolls it by whole viewport widths. colocar()
 * runs when a page is added and when the view is resized or shown, and derives geometry, snap
 * points and scroll position from m_actual. Scrolling makes the pages that come into view. When a
 * swipe stops, alPararse() takes m_actual from the scroll position; irA() sets both from code.
 */
#include "vista_deslizable.h"

#include "controlador_paginas.h"
#include "my_custom_scroll_behavior.h"

#include <QScrollBar>
#include <QScroller>

#include <cmath>

VistaDeslizable::VistaDeslizable(QWidget *parent) : QScrollArea(parent), m_contenedor(new QWidget)
{
    setObjectName(QStringLiteral("vistaDeslizable"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The container's size is set by colocar(), as it must be several viewports wide.
    setWidgetResizable(false);
    setWidget(m_contenedor);
    // After setWidget, which turns it on: the page's background must show through.
    m_contenedor->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    MyCustomScrollBehavior::habilitar(viewport());
    QScroller *scroller = QScroller::scroller(viewport());
    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State estado) {
        if (estado == QScroller::Inactive)
            alPararse();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VistaDeslizable::crearVisibles);
}

void VistaDeslizable::agregarPagina(Fabrica fabrica)
{
    m_paginas.append({nullptr, std::move(fabrica)});
    colocar();
}

QWidget *VistaDeslizable::pagina(int indice)
{
    if (indice < 0 || indice >= m_paginas.size())
        return nullptr;
    // This reference holds only while the list does not grow, so a factory must not add pages to
    // this view.
    Pagina &p = m_paginas[indice];
    if (!p.widget) {
        const QSize lado = viewport()->size();
        p.widget = p.fabrica(lado);
        // Each page is made once; dropping the factory also releases what it captured.
        p.fabrica = nullptr;
        p.widget->setParent(m_contenedor);
        p.widget->setGeometry(indice * lado.width(), 0, lado.width(), lado.height());
        // A child added to a parent already on screen stays hidden until it is shown.
        p.widget->show();
    }
    return p.widget;
}

void VistaDeslizable::crearVisibles()
{
    const int ancho = viewport()->width();
    if (ancho <= 0)
        return;
    const int x = horizontalScrollBar()->value();
    // With a width of 480 and the scroll at 700, page 1 (from 480) and page 2 (from 960) are made;
    // page 3 starts at 1440, past the right edge at 1180.
    for (int i = x / ancho; i < m_paginas.size() && i * ancho < x + ancho; ++i)
        pagina(i);
}

void VistaDeslizable::irA(int indice)
{
    if (m_paginas.isEmpty())
        return;
    indice = std::clamp(indice, 0, int(m_paginas.size()) - 1);
    // Straight there: an animation would be read back half-way by the swipe's own snapping.
    horizontalScrollBar()->setValue(indice * viewport()->width());
    // The index is kept even if the scroll bar could not move that far yet; colocar() applies it
    // again once there is room. Asking for the current page emits nothing.
    if (m_actual != indice) {
        m_actual = indice;
        emit paginaCambiada(indice);
    }
}

void VistaDeslizable::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    colocar();
}

void VistaDeslizable::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    colocar();
}

void VistaDeslizable::colocar()
{
    const QSize lado = viewport()->size();
    // Resized before the scroll bar is moved: its range follows from the container's size, and a
    // value beyond the range is cut.
    m_contenedor->resize(lado.width() * int(m_paginas.size()), lado.height());
    QList<qreal> paradas;
    for (int i = 0; i < m_paginas.size(); ++i) {
        if (m_paginas[i].widget)
            m_paginas[i].widget->setGeometry(i * lado.width(), 0, lado.width(), lado.height());
        paradas.append(qreal(i * lado.width()));
    }
    QScroller::scroller(viewport())->setSnapPositionsX(paradas);
    // Keeps the page, not the pixel offset: on page 2, a change of width from 480 to 360 moves the
    // scroll from 960 to 720. The inner max keeps the clamp's bounds in order when there are no
    // pages.
    horizontalScrollBar()->setValue(std::clamp(m_actual, 0, std::max(0, int(m_paginas.size()) - 1)) * lado.width());
    // Shown and laid out: a page made at a passing size would lay its cards out twice.
    if (isVisible() && !testAttribute(Qt::WA_PendingResizeEvent))
        crearVisibles();
}

void VistaDeslizable::alPararse()
{
    const int ancho = std::max(1, viewport()->width());
    // The nearest page: at a width of 480, a stop at 700 gives page 1 and one at 730 gives page 2.
    const int indice = int(std::lround(double(horizontalScrollBar()->value()) / ancho));
    if (indice != m_actual && indice >= 0 && indice < m_paginas.size()) {
        m_actual = indice;
        emit paginaCambiada(indice);
    }
}

// The view is returned without a parent, so the caller has to place it in a layout or own it.
VistaDeslizable *vistaDePaginas(ControladorPaginas *paginas, const QList<VistaDeslizable::Fabrica> &fabricas)
{
    auto *vista = new VistaDeslizable;
    for (const auto &fabrica : fabricas)
        vista->agregarPagina(fabrica);
    // A rebuild that gives fewer pages leaves the view on its last one.
    vista->irA(paginas->pagina());
    // Told directly, since irA() ran before the signals were connected and may have clamped the
    // page.
    paginas->setPaginaMostrada(vista->paginaActual());
    QObject::connect(paginas, &ControladorPaginas::paginaPedida, vista, [vista](int p) { vista->irA(p); });
    QObject::connect(vista, &VistaDeslizable::paginaCambiada, paginas, &ControladorPaginas::setPaginaMostrada);
    return vista;
}
