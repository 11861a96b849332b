/*
 * Draws a titled, vertically scrolling panel around a ListaTotales and keeps its own copy of the
 * totals last given to it. Totals come in through mostrar, which ignores an equal list; a row
 * chosen in the list comes back as an index, is looked up in that copy and leaves as platoElegido.
 */
#include "panel_totales.h"

#include "lista_totales.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

PanelTotales::PanelTotales(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelTotales"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    auto *titulo = new QLabel(QStringLiteral("Por hacer"), this);
    titulo->setContentsMargins(8, 0, 8, 4);
    QFont f = titulo->font();
    f.setPixelSize(22);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    auto *desplazable = new QScrollArea(this);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidgetResizable(true);
    m_lista = new ListaTotales;
    desplazable->setWidget(m_lista);
    layout->addWidget(desplazable, 1);
    connect(m_lista, &ListaTotales::elegida, this, [this](int fila) {
        if (fila < m_totales.size())
            emit platoElegido(m_totales.at(fila));
    });
}

void PanelTotales::mostrar(const QList<TotalesCocina::TotalPlato> &totales)
{
    if (totales == m_totales)
        return;
    // The copy is replaced before the list is filled, so an index coming from the new list finds
    // its own dish.
    m_totales = totales;
    m_lista->mostrar(totales);
}
