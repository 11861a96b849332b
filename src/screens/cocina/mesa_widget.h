#pragma once

#include "tarjeta_cocina.h"

#include <functional>

class CocinaController;

// What the kitchen display's cards share: they look their order up in the controller
// by zone and position, and mark units through it under their refresh id.
class TarjetaZona : public TarjetaCocina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaZona)

public:
    // Called with each new refresh id (and the one it replaces, "" the first time), so
    // that the page can redraw this card alone.
    using Registro = std::function<void(const QString &id, const QString &anterior, TarjetaZona *tarjeta)>;

    TarjetaZona(CocinaController *controller, int posicion, int zona, Registro registro, QWidget *parent = nullptr);

    QString idRefresco() const { return m_idRefresco; }
    int zona() const { return m_zona; }
    // Reads the order again from the controller, under a new refresh id.
    void reconstruir();
    // Shows this order, under a new refresh id.
    void reconstruir(const DRowComanda &comanda);

protected:
    virtual QList<Columna> columnasPara(const DRowComanda &comanda) const = 0;
    bool conGestos() const override { return true; }
    void pulsada(int fila, int columna, bool larga) override;

    CocinaController *m_controller;

private:
    int m_posicion;
    int m_zona;
    Registro m_registro;
    QString m_idRefresco;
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

// The header line of an order card, shared with the pick-up view.
TextoRico textoCabeceraMesa(const DRowComanda &comanda);
