#pragma once

#include "tarjeta_cocina.h"

class CocinaController;

// What the kitchen display's cards share: they mark units through the controller.
class TarjetaZona : public TarjetaCocina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaZona)

public:
    TarjetaZona(CocinaController *controller, int zona, QWidget *parent = nullptr);

    int zona() const { return m_zona; }
    // Shows this order from now on.
    void reconstruir(const DRowComanda &comanda);

protected:
    virtual QList<Columna> columnasPara(const DRowComanda &comanda) const = 0;
    bool conGestos() const override { return true; }
    void pulsada(int fila, int columna, bool larga) override;

    CocinaController *m_controller;

private:
    int m_zona;
};

// An order of one printer: header, and a row per line with its unit cells.
class MesaWidget final : public TarjetaZona
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MesaWidget)

public:
    using TarjetaZona::TarjetaZona;

protected:
    QList<Columna> columnasPara(const DRowComanda &comanda) const override;
    int alturaCabecera() const override { return 35; }
    void pintarCabecera(QPainter &painter, const QRect &rect) override;
    TextoRico textoArticulo(const DRowComandaList &linea, int fila) const override;

private:
    // Laid out on first paint, again only when the order changes.
    TextoRico m_cabecera;
    int m_versionCabecera = -1;
};

// The lines of one course across tables, with their pending units.
class PorPlatoWidget final : public TarjetaZona
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PorPlatoWidget)

public:
    using TarjetaZona::TarjetaZona;

protected:
    QList<Columna> columnasPara(const DRowComanda &comanda) const override;
    int alturaCabecera() const override { return 30; }
    void pintarCabecera(QPainter &painter, const QRect &rect) override;
    TextoRico textoArticulo(const DRowComandaList &linea, int fila) const override;
};

// What screen readers call the card of an order.
QString nombreAccesibleTarjeta(const DRowComanda &comanda);

// The header line of an order card, shared with the pick-up view.
TextoRico textoCabeceraMesa(const DRowComanda &comanda);
