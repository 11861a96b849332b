#pragma once

#include "tarjeta_cocina.h"

// A card of the pick-up view: read-only; on page 0 the prepared dishes with their
// table and wait, on the other pages the orders of one printer.
class MesaCamareroWidget final : public TarjetaCocina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MesaCamareroWidget)

public:
    MesaCamareroWidget(const DRowComanda &comanda, int pagina, QWidget *parent = nullptr);

    static constexpr int kAltoArticulo = 45;

protected:
    int alturaCabecera() const override;
    void pintarCabecera(QPainter &painter, const QRect &rect) override;
    TextoRico textoArticulo(const DRowComandaList &linea, int fila) const override;
    int altoArticulo(int fila, int ancho) const override;
    void pintarArticulo(QPainter &painter, const QRect &rect, int fila) override;

private:
    TextoRico pie(const DRowComandaList &linea) const;

    int m_pagina;
    mutable std::vector<TextoRico> m_pies;
};
