#include "panel_totales.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PanelTotales::PanelTotales(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelTotales"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *titulo = new QLabel(QStringLiteral("Por hacer"), this);
    QFont f = titulo->font();
    f.setPixelSize(22);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("listaTotales"));
    m_lista->setAccessibleName(QStringLiteral("Platos por hacer"));
    f.setPixelSize(20);
    f.setBold(false);
    m_lista->setFont(f);
    m_lista->setWordWrap(true);
    m_lista->setSpacing(6);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The page's keys drive the cards; the list is for fingers and screen readers.
    m_lista->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_lista, 1);
    connect(m_lista, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int fila = m_lista->row(item);
        if (fila >= 0 && fila < m_totales.size())
            emit platoElegido(m_totales.at(fila));
    });
}

void PanelTotales::mostrar(const QList<TotalesCocina::TotalPlato> &totales)
{
    if (totales == m_totales)
        return;
    m_totales = totales;
    while (m_lista->count() > totales.size())
        delete m_lista->takeItem(m_lista->count() - 1);
    for (int i = 0; i < totales.size(); ++i) {
        const QString texto = TotalesCocina::texto(totales.at(i));
        if (i < m_lista->count()) {
            if (m_lista->item(i)->text() != texto)
                m_lista->item(i)->setText(texto);
            continue;
        }
        new QListWidgetItem(texto, m_lista);
    }
}
