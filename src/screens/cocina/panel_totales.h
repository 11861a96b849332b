#pragma once

#include "totales_cocina.h"

#include <QWidget>

class ListaTotales;

// The page's dishes still to make, with their counts, longest-waiting first. A dish tapped
// asks for its oldest order's line.
class PanelTotales final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelTotales)

public:
    explicit PanelTotales(QWidget *parent = nullptr);

    void mostrar(const QList<TotalesCocina::TotalPlato> &totales);
    const QList<TotalesCocina::TotalPlato> &totales() const { return m_totales; }
    ListaTotales *lista() const { return m_lista; }

signals:
    void platoElegido(const TotalesCocina::TotalPlato &total);

private:
    ListaTotales *m_lista = nullptr;
    QList<TotalesCocina::TotalPlato> m_totales;
};
