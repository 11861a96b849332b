#pragma once

#include "data_clases_gestion.h"

#include <QWidget>

class CajaTexto;
class QGridLayout;

// Four columns of tappable cells: the card's groups or a group's articles. Colours
// change in place, so a tap never rebuilds the grid nor moves its scroll.
class RejillaCarta final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RejillaCarta)

public:
    static constexpr int kColumnas = 4;

    static RejillaCarta *grupos(const QList<DRowCarta> &grupos, QWidget *parent = nullptr);
    static RejillaCarta *articulos(const DRowCarta &grupo, QWidget *parent = nullptr);
    // Shows another group's articles in the same grid.
    void mostrarArticulos(const DRowCarta &grupo);

    // The selected group grey on black, the others green on white.
    void colorearGrupos(const QList<DRowCarta> &grupos);
    // The article being added blue, the others orange; 0 for none.
    void colorearArticulos(qint64 idPulsado);

    qint64 idCarta() const { return m_idCarta; }
    const QList<CajaTexto *> &celdas() const { return m_celdas; }
    // Height of the whole grid at this width.
    int altoPara(int ancho) const;

    static QList<QColor> colorGrupo(bool seleccionado);
    static QList<QColor> colorArticulo(bool pulsado);

signals:
    void pulsada(int indice);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Each row as high as its tallest cell needs at this width, within the cells' bounds.
    QList<int> altosDeFilas(int ancho) const;
    void ajustarAltos(int ancho);

    explicit RejillaCarta(QWidget *parent);
    CajaTexto *agregar(const QString &texto, const QString &codigos, int maxLineas);
    void estirarDebajo();

    QGridLayout *m_rejilla = nullptr;
    QList<CajaTexto *> m_celdas;
    QList<qint64> m_ids;
    qint64 m_idCarta = 0;
    int m_anchoAjustado = -1;
    int m_filaEstirada = 0;
};
