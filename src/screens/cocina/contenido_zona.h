#pragma once

#include "cocina_reglas.h"
#include "data_clases_zelmora.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CocinaController;
class TarjetaZona;

// The cards of one zone in a masonry grid, built only near the part the cook sees: a banquet's
// orders are all placed (their heights measured once per width and look) but only a few screens
// of them are widgets. Screen readers still find every order, built or not.
class ContenidoZona final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContenidoZona)

public:
    ContenidoZona(CocinaController *controller, int zona, QWidget *parent = nullptr);
    ~ContenidoZona() override;

    // These orders from now on: cards of orders still there are kept, redrawn only when what
    // they show changed; the grid is placed again.
    void ponerComandas(const QList<DRowComanda> &comandas);
    // The grid at this width; the widget takes the height it needs.
    void ajustarAncho(int ancho);
    // Cards are built for this part (in this widget's coordinates) and dropped elsewhere.
    void verZona(const QRect &visible);

    // Cards no narrower than this: fewer columns in a narrow window, so that dish
    // names wrap between words.
    static constexpr int kAnchoMinimoTarjeta = 300;

    int cuenta() const { return int(m_huecos.size()); }
    const DRowComanda &comanda(int indice) const { return m_huecos[std::size_t(indice)].comanda; }
    QRect rectDe(int indice) const { return m_huecos[std::size_t(indice)].rect; }
    // The card of an order, when built.
    TarjetaZona *tarjeta(int indice) const { return m_huecos[std::size_t(indice)].tarjeta; }
    // The order at a point, or -1.
    int indiceEn(const QPoint &punto) const;
    // Asks the scroll area to bring an order into view, which builds its card.
    void traerAVista(int indice);
    // The cards built now, in the grid's order.
    QList<TarjetaZona *> tarjetas() const;

    // The line the keys act on, by order and line so that it survives polls.
    struct Seleccion
    {
        CocinaReglas::ClaveComanda comanda;
        QString linea;
        bool operator==(const Seleccion &) const = default;
    };
    enum class Paso { izquierda, derecha, arriba, abajo };
    // One step from the selected line (from the first order in view when there is none), onto
    // lines that can be marked; the line is brought into view.
    void mover(Paso paso);
    // That line of that order, brought into view when asked; false when it is not in this zone.
    bool seleccionar(const Seleccion &seleccion, bool traer = true);
    const std::optional<Seleccion> &seleccion() const { return m_seleccion; }
    // Where the selection is now: the order's index and the line's row, or -1.
    int indiceSeleccionado() const { return m_indiceSel; }
    int filaSeleccionada() const { return m_filaSel; }

signals:
    void verRect(const QRect &rect);
    void seleccionCambiada();

protected:
    bool event(QEvent *event) override;

private:
    struct Hueco
    {
        DRowComanda comanda;
        int alto = -1; // at m_anchoColumna; -1 until measured
        QRect rect;
        TarjetaZona *tarjeta = nullptr;
    };

    TarjetaZona *crearTarjeta(const DRowComanda &comanda, QWidget *padre) const;
    int medir(Hueco &hueco);
    // Heights still unknown measured, every order placed, the cards near the view built.
    void colocar();
    void soltar(Hueco &hueco);
    // After new orders: the same line, else the nearest one that can be marked.
    void resolverSeleccion();
    void ponerSeleccion(int indice, int fila);
    // The cards built show the selection.
    void pintarSeleccion();
    void traerSeleccionAVista();
    // The first row from desde, stepping by paso, that can be marked; -1 when none.
    int filaMarcable(int indice, int desde, int paso) const;
    // The order below (lado 1) or above (-1) indice with a line to mark, or -1.
    int debajo(int indice, int lado) const;
    // The order beside indice on that side with a line to mark, or -1.
    int vecina(int indice, int lado) const;

    CocinaController *const m_controller;
    const int m_zona;
    int m_columnas;
    int m_anchoColumna = -1;
    QRect m_visible;
    std::vector<Hueco> m_huecos;
    // Cards never shown, which lay out an order's texts to tell its height.
    std::unique_ptr<TarjetaZona> m_reglaMesa;
    std::unique_ptr<TarjetaZona> m_reglaPlatos;
    std::optional<Seleccion> m_seleccion;
    int m_indiceSel = -1;
    int m_filaSel = -1;
};
