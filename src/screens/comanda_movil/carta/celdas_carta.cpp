/*
 * Builds a four-column grid of text cells, filled either with the card's groups or with one
 * group's articles. Cells and ids run in parallel lists, so the position sent by pulsada also
 * finds the id. Switching to another group reuses the cells already there, and a change of
 * selection only repaints them. Row heights follow from the width: they are worked out on resize
 * and kept until the width or the articles change.
 */
#include "celdas_carta.h"

#include "caja_texto.h"
#include "temas.h"

#include <QGridLayout>

#include <numeric>

namespace {

constexpr int kEspacio = 4;

} // namespace

RejillaCarta::RejillaCarta(QWidget *parent) : QWidget(parent)
{
    m_rejilla = new QGridLayout(this);
    m_rejilla->setContentsMargins(kEspacio, kEspacio, kEspacio, kEspacio);
    m_rejilla->setSpacing(kEspacio);
    for (int c = 0; c < kColumnas; ++c)
        m_rejilla->setColumnStretch(c, 1);
}

void RejillaCarta::estirarDebajo()
{
    // A stretching row under the cells keeps them at the top; cheaper than aligning the layout.
    m_rejilla->setRowStretch(m_filaEstirada, 0);
    // Rounds up to the first row without cells: 9 cells give (9 + 3) / 4 = 3, as rows 0 to 2 hold
    // them. The previous row loses its stretch first, because a larger group may now fill it with
    // cells.
    m_filaEstirada = int((m_celdas.size() + kColumnas - 1) / kColumnas);
    m_rejilla->setRowStretch(m_filaEstirada, 1);
}

CajaTexto *RejillaCarta::agregar(const QString &texto, const QString &codigos, int maxLineas)
{
    // The click captures this index for the cell's whole life. It stays true because cells are
    // only added and removed at the end; index 6 lands in row 1, column 2.
    const int n = int(m_celdas.size());
    auto *celda = new CajaTexto(texto, codigos, Qt::black, maxLineas, this);
    // Ignored keeps a long name's size hint from widening its column, so the equal stretches alone
    // share out the width.
    celda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    celda->setTamanoMinimo(11);
    celda->setCursor(Qt::PointingHandCursor);
    connect(celda, &QAbstractButton::clicked, this, [this, n] { emit pulsada(n); });
    m_rejilla->addWidget(celda, n / kColumnas, n % kColumnas);
    m_celdas.append(celda);
    return celda;
}

RejillaCarta *RejillaCarta::grupos(const QList<DRowCarta> &grupos, QWidget *parent)
{
    auto *r = new RejillaCarta(parent);
    r->setObjectName(QStringLiteral("grupos"));
    for (const DRowCarta &g : grupos) {
        CajaTexto *celda = r->agregar(g.nombre, QStringLiteral("15, C"), 2);
        celda->setObjectName(QStringLiteral("grupo_%1").arg(g.idCarta));
        celda->setAlturas(45, 45);
        celda->setRelleno(3, 2);
        r->m_ids.append(g.idCarta);
    }
    r->estirarDebajo();
    r->colorearGrupos(grupos);
    return r;
}

RejillaCarta *RejillaCarta::articulos(const DRowCarta &grupo, QWidget *parent)
{
    auto *r = new RejillaCarta(parent);
    r->setObjectName(QStringLiteral("articulos"));
    r->mostrarArticulos(grupo);
    return r;
}

void RejillaCarta::mostrarArticulos(const DRowCarta &grupo)
{
    m_idCarta = grupo.idCarta;
    m_ids.clear();
    const qsizetype n = grupo.articulos.size();
    // The cells of the group shown before take the new names: a switch builds next to nothing.
    while (m_celdas.size() > n) {
        // Surplus cells leave from the end, so those that stay keep their captured index.
        // deleteLater acts only back in the event loop, hence the removal from the layout and the
        // hiding now.
        CajaTexto *sobra = m_celdas.takeLast();
        m_rejilla->removeWidget(sobra);
        sobra->hide();
        sobra->deleteLater();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const DRowArticuloCarta &a = grupo.articulos.at(i);
        CajaTexto *celda = nullptr;
        if (i < m_celdas.size()) {
            celda = m_celdas.at(i);
            // A reused cell keeps its click, height limits and background; only its text, object
            // name and id are renewed.
            celda->setTexto(a.nombre);
        } else {
            celda = agregar(a.nombre, QStringLiteral("15, B, C"), 4);
            celda->setAlturas(40, 75);
            celda->setRelleno(3, 3);
            celda->setFondo(colorArticulo(false), false);
        }
        celda->setObjectName(QStringLiteral("articulo_%1").arg(a.idArticulo));
        m_ids.append(a.idArticulo);
    }
    estirarDebajo();
    // Other names may need other heights at the same width, so the remembered width is dropped;
    // otherwise ajustarAltos would return early.
    m_anchoAjustado = -1;
    // Before it is shown its width is not yet the column's: the first resize measures.
    if (isVisible())
        ajustarAltos(width());
}

QList<QColor> RejillaCarta::colorGrupo(bool seleccionado)
{
    if (seleccionado)
        return {QColor::fromRgba(0xFFFAFAFA), Temas::kGris};
    return {Temas::kVerde, QColor::fromRgba(0xFF4CAF50)};
}

QList<QColor> RejillaCarta::colorArticulo(bool pulsado)
{
    if (pulsado)
        return {Temas::kAzulBarra, Temas::kAzul};
    return {QColor::fromRgba(0xFFFFF3E0), QColor::fromRgba(0xFFFFCC80)};
}

void RejillaCarta::colorearGrupos(const QList<DRowCarta> &grupos)
{
    for (qsizetype i = 0; i < m_celdas.size() && i < grupos.size(); ++i) {
        const bool sel = grupos.at(i).seleccionado;
        // Text colour changes only together with the background, so comparing the background is
        // enough to skip a cell already up to date.
        if (m_celdas.at(i)->fondo() == colorGrupo(sel))
            continue;
        m_celdas.at(i)->setFondo(colorGrupo(sel), false);
        m_celdas.at(i)->setColorTexto(sel ? Qt::black : Qt::white);
    }
}

void RejillaCarta::colorearArticulos(qint64 idPulsado)
{
    for (qsizetype i = 0; i < m_celdas.size(); ++i) {
        const QList<QColor> color = colorArticulo(idPulsado != 0 && m_ids.at(i) == idPulsado);
        if (m_celdas.at(i)->fondo() != color)
            m_celdas.at(i)->setFondo(color, false);
    }
}

QList<int> RejillaCarta::altosDeFilas(int ancho) const
{
    // What one cell gets after both margins and the three gaps: a width of 400 gives (400 - 8 -
    // 12) / 4 = 95.
    const int columna = (ancho - 2 * kEspacio - (kColumnas - 1) * kEspacio) / kColumnas;
    QList<int> altos;
    for (qsizetype fila = 0; fila < m_celdas.size(); fila += kColumnas) {
        int maximo = 0;
        for (qsizetype i = fila; i < qMin(fila + kColumnas, m_celdas.size()); ++i)
            maximo = qMax(maximo, m_celdas.at(i)->heightForWidth(columna));
        altos.append(maximo);
    }
    return altos;
}

int RejillaCarta::altoPara(int ancho) const
{
    const QList<int> altos = altosDeFilas(ancho);
    // Margins, rows and the gaps between them: rows of 45 and 60 give 8 + 105 + 4 = 117. Without
    // rows, qMax stops the gap count at 0 instead of -1.
    return 2 * kEspacio + std::accumulate(altos.cbegin(), altos.cend(), 0) + int(qMax<qsizetype>(0, altos.size() - 1)) * kEspacio;
}

void RejillaCarta::ajustarAltos(int ancho)
{
    // New cell heights can resize the grid again; with the width unchanged, that second pass ends
    // here.
    if (ancho == m_anchoAjustado)
        return;
    m_anchoAjustado = ancho;
    const QList<int> altos = altosDeFilas(ancho);
    for (qsizetype i = 0; i < m_celdas.size(); ++i)
        m_celdas.at(i)->setFixedHeight(altos.at(i / kColumnas));
}

void RejillaCarta::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ajustarAltos(width());
}
