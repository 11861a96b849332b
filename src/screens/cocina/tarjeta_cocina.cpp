/*
 * Lays out, paints and takes presses for a table of order lines under a header that the derived
 * card measures and draws. mostrar stores the order, builds one text per line and drops the
 * layout; maquetar rebuilds it when next needed, and rectCelda turns it into the rectangles shared
 * by painting, hit testing and accessibility. A press is a remembered cell plus a running timer:
 * the timeout makes it long, an earlier release makes it a tap, and both go through pulsarCelda.
 * Cells are points with the column in x and the row in y; an x of -1 means none.
 */
#include "tarjeta_cocina.h"

#include "celdas_cocina.h"
#include "cocina_reglas.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <utility>

TarjetaCocina::TarjetaCocina(QWidget *parent) : QWidget(parent)
{
    // Promises Qt that paintEvent covers every pixel, which its first white fill does; without
    // that fill old pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    m_pulsacionLarga.setSingleShot(true);
    m_pulsacionLarga.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_pulsacionLarga, &QTimer::timeout, this, [this] {
        const QPoint celda = m_celdaPulsada;
        // Cleared before the call, so the release that follows a long press does nothing and a
        // handler that calls mostrar finds no press to carry over.
        m_celdaPulsada = {-1, -1};
        // A press of another button forgets the cell but leaves the timer running, so a timeout
        // can find none.
        if (celda.x() >= 0)
            pulsarCelda(celda.y(), celda.x(), true);
    });
}

TarjetaCocina::~TarjetaCocina() = default;

void TarjetaCocina::mostrar(DRowComanda comanda, QList<Columna> columnas)
{
    // Its row may be another in the new order: the grid tells it again.
    m_filaSeleccionada = -1;
    // The old order is kept just long enough to learn which line was being pressed; by the time
    // seguirPulsacion runs, m_comanda must already be the new one.
    const DRowComanda anterior = std::exchange(m_comanda, std::move(comanda));
    seguirPulsacion(anterior);
    ++m_version;
    m_columnas = std::move(columnas);
    m_textos.clear();
    m_textos.reserve(std::size_t(m_comanda.lstPlatos.size()));
    for (int i = 0; i < m_comanda.lstPlatos.size(); ++i)
        m_textos.push_back(textoArticulo(m_comanda.lstPlatos.at(i), i));
    // No real width equals -1, so the next maquetar cannot take the old rows for current.
    m_anchoMaquetado = -1;
    updateGeometry();
    update();
}

void TarjetaCocina::seguirPulsacion(const DRowComanda &anterior)
{
    if (m_celdaPulsada.x() < 0)
        return;
    const QString linea = anterior.lstPlatos.value(m_celdaPulsada.y()).idUdsDestino;
    const auto nueva = std::find_if(m_comanda.lstPlatos.cbegin(), m_comanda.lstPlatos.cend(),
                                    [&linea](const DRowComandaList &l) { return l.idUdsDestino == linea; });
    // Without an identifier the line cannot be told from others, so the press ends rather than
    // land on another dish.
    if (linea.isEmpty() || nueva == m_comanda.lstPlatos.cend()) {
        m_celdaPulsada = {-1, -1};
        m_pulsacionLarga.stop();
        return;
    }
    // Only the row moves and the timer is not restarted: a line going from row 3 to row 1 in
    // mid-press still becomes long at the original moment.
    m_celdaPulsada.setY(int(nueva - m_comanda.lstPlatos.cbegin()));
}

int TarjetaCocina::anchoColumna(int columna, int ancho) const
{
    const Columna &c = m_columnas.at(columna);
    if (c.tipo != Tipo::articulo)
        return c.ancho;
    // The fixed columns, and a grid line before each shown column and after the last.
    int fijas = 1;
    for (const Columna &o : m_columnas) {
        if (o.tipo != Tipo::articulo)
            fijas += o.ancho;
        if (o.tipo == Tipo::articulo || o.ancho > 0)
            fijas += 1;
    }
    // With a width of 400, the article column, a unit column of 60 and a hidden one, fijas is 1 +
    // 1 + 61 = 63 and the article gets 337. On a narrow card it keeps 20 and the columns may run
    // past the edge.
    return std::max(20, ancho - fijas);
}

int TarjetaCocina::altoArticulo(int fila, int ancho) const
{
    // Rounded up so that the last line is not clipped: a text 37.2 high gives 38 + 8 = 46.
    // Measuring also leaves the text laid out at the width pintarArticulo will draw it with.
    return int(std::ceil(m_textos[std::size_t(fila)].maquetar(ancho - 2 * kMargen))) + 2 * kMargen;
}

void TarjetaCocina::pintarArticulo(QPainter &painter, const QRect &rect, int fila)
{
    painter.fillRect(rect, CocinaReglas::esNota(m_comanda.lstPlatos.at(fila)) ? CocinaReglas::kFondoNota : QColor(Qt::white));
    const TextoRico &t = m_textos[std::size_t(fila)];
    t.pintar(painter, QPointF(rect.x() + kMargen, rect.center().y() - t.alto() / 2.0));
}

void TarjetaCocina::maquetar(int ancho) const
{
    if (ancho == m_anchoMaquetado)
        return;
    m_anchoMaquetado = ancho;
    m_filas.assign(std::size_t(m_comanda.lstPlatos.size()), {});
    int y = alturaCabecera();
    for (int i = 0; i < m_comanda.lstPlatos.size(); ++i) {
        int alto = 0;
        for (int c = 0; c < m_columnas.size(); ++c) {
            const int anchoC = anchoColumna(c, ancho);
            if (anchoC <= 0)
                continue;
            switch (m_columnas.at(c).tipo) {
            case Tipo::articulo:
                alto = std::max(alto, altoArticulo(i, anchoC));
                break;
            case Tipo::platos:
                alto = std::max(alto, CeldaPlatos::kAlto + 2);
                break;
            case Tipo::uds:
                alto = std::max(alto, CeldaUds::kAlto + 2 * kMargen);
                break;
            }
        }
        // The y of a row is that of the grid line above it; its cells start one pixel lower.
        m_filas[std::size_t(i)] = {y, alto};
        y += alto + 1;
    }
    // Adds the closing line. With a header of 40 and rows of 30 and 50, the rows start at 40 and
    // 71, y ends at 122 and the total is 123.
    m_altoTotal = y + 1;
}

int TarjetaCocina::heightForWidth(int ancho) const
{
    // Asking about another width replaces the cached rows, which is why rectCelda, paintEvent and
    // lineasDeArticulo call maquetar again with the real width.
    maquetar(ancho);
    return m_altoTotal;
}

QSize TarjetaCocina::sizeHint() const
{
    // The height depends on the width, which the grid gives: laying the texts out
    // here for a guessed width would only be thrown away.
    return {400, m_anchoMaquetado > 0 ? m_altoTotal : alturaCabecera()};
}

QSize TarjetaCocina::minimumSizeHint() const
{
    return {100, alturaCabecera()};
}

QRect TarjetaCocina::rectCelda(int fila, int columna) const
{
    maquetar(width());
    if (fila < 0 || fila >= int(m_filas.size()) || columna < 0 || columna >= m_columnas.size())
        return {};
    int x = 1;
    for (int c = 0; c < columna; ++c) {
        const int a = anchoColumna(c, width());
        // A hidden column takes no space and no grid line, the same rule anchoColumna uses for its
        // sum; the two must change together.
        if (a > 0)
            x += a + 1;
    }
    const int a = anchoColumna(columna, width());
    if (a <= 0)
        return {};
    const Fila &f = m_filas[std::size_t(fila)];
    return {x, f.y + 1, a, f.alto};
}

void TarjetaCocina::paintEvent(QPaintEvent *)
{
    maquetar(width());
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    pintarCabecera(painter, QRect(0, 0, width(), alturaCabecera()));
    // Full grid: a black line around every cell.
    painter.fillRect(QRect(0, alturaCabecera(), width(), m_altoTotal - alturaCabecera()), Qt::black);
    for (int i = 0; i < int(m_filas.size()); ++i) {
        const DRowComandaList &linea = m_comanda.lstPlatos.at(i);
        for (int c = 0; c < m_columnas.size(); ++c) {
            // The rectangles leave out the pixel between cells, so the black painted beneath stays
            // visible there as the grid.
            const QRect r = rectCelda(i, c);
            if (r.isEmpty())
                continue;
            switch (m_columnas.at(c).tipo) {
            case Tipo::articulo:
                pintarArticulo(painter, r, i);
                break;
            case Tipo::platos:
                CeldaPlatos::pintar(painter, r, linea, i);
                break;
            case Tipo::uds:
                painter.fillRect(r, Qt::white);
                CeldaUds::pintar(painter, r, linea, m_columnas.at(c).uds);
                break;
            }
        }
    }
    // Drawn last, since the cells would otherwise paint over it.
    pintarSeleccion(painter);
}

void TarjetaCocina::pintarSeleccion(QPainter &painter)
{
    if (m_filaSeleccionada < 0 || m_filaSeleccionada >= int(m_filas.size()))
        return;
    const Fila &f = m_filas[std::size_t(m_filaSeleccionada)];
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Thick enough to find from across the kitchen, inside the card so no neighbour covers it.
    painter.setPen(QPen(CocinaReglas::kSeleccion, 4));
    painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    painter.setPen(QPen(CocinaReglas::kSeleccion, 6));
    // The height takes in the grid lines above and below the row. The inset is half the pen, so
    // the stroke stays inside that area.
    painter.drawRect(QRectF(0, f.y, width(), f.alto + 2).adjusted(3, 3, -3, -3));
    painter.restore();
}

void TarjetaCocina::setFilaSeleccionada(int fila)
{
    if (fila == m_filaSeleccionada)
        return;
    m_filaSeleccionada = fila;
    update();
    // Told whether a reader is on or not: it is one event per move, and a reader that starts
    // later asks the state, which says focused.
    if (fila < 0)
        return;
    const QList<QPoint> celdas = celdasDeUnidades();
    const auto celda = std::find_if(celdas.cbegin(), celdas.cend(), [fila](const QPoint &c) { return c.y() == fila; });
    if (celda == celdas.cend())
        return;
    QAccessibleEvent foco(this, QAccessible::Focus);
    // The child number is the position in celdasDeUnidades, the same list TarjetaAccesible numbers
    // its children by. If rows 0 and 2 are active with two unit columns each, row 2 is announced
    // as child 2. A row without active cells is drawn as selected but not announced.
    foco.setChild(int(celda - celdas.cbegin()));
    QAccessible::updateAccessibility(&foco);
}

QPoint TarjetaCocina::celdaEn(const QPoint &punto) const
{
    for (int i = 0; i < int(m_filas.size()); ++i) {
        for (int c = 0; c < m_columnas.size(); ++c) {
            if (rectCelda(i, c).contains(punto))
                return {c, i};
        }
    }
    // The header and the grid lines belong to no cell.
    return {-1, -1};
}

void TarjetaCocina::pulsada(int, int, bool) {}

QList<QPoint> TarjetaCocina::celdasDeUnidades() const
{
    // Goes row by row and then by column. Accessibility uses this order as its child index, so a
    // change here renumbers the children.
    QList<QPoint> celdas;
    for (int i = 0; i < m_comanda.lstPlatos.size(); ++i) {
        if (!CeldaUds::activa(m_comanda.lstPlatos.at(i)))
            continue;
        for (int c = 0; c < m_columnas.size(); ++c) {
            if (m_columnas.at(c).tipo == Tipo::uds && m_columnas.at(c).ancho > 0)
                celdas.append({c, i});
        }
    }
    return celdas;
}

QStringList TarjetaCocina::lineasDeArticulo(int fila) const
{
    maquetar(width());
    return fila >= 0 && fila < int(m_textos.size()) ? m_textos[std::size_t(fila)].lineas() : QStringList();
}

QString TarjetaCocina::descripcionCelda(int fila, int columna) const
{
    if (fila < 0 || fila >= m_comanda.lstPlatos.size() || columna < 0 || columna >= m_columnas.size())
        return {};
    static const char *const estados[] = {"pendientes", "en preparación", "preparadas"};
    const DRowComandaList &l = m_comanda.lstPlatos.at(fila);
    const int uds = m_columnas.at(columna).uds;
    // The clamp keeps the lookup inside the three labels, while the count is asked for with the
    // column's own value.
    return l.nombre + QLatin1String(": ") + QString::fromUtf8(estados[std::clamp(uds, 0, 2)]) + QLatin1Char(' ')
           + QString::number(CocinaReglas::aparienciaUds(l, uds).numero);
}

void TarjetaCocina::pulsarCelda(int fila, int columna, bool larga)
{
    // Timer, release and accessibility actions all pass here. The cell is checked again because
    // the order may have changed since the press began.
    if (conGestos() && fila >= 0 && fila < m_comanda.lstPlatos.size() && columna >= 0 && columna < m_columnas.size()
        && m_columnas.at(columna).tipo == Tipo::uds && CeldaUds::activa(m_comanda.lstPlatos.at(fila)))
        pulsada(fila, columna, larga);
}

void TarjetaCocina::mousePressEvent(QMouseEvent *event)
{
    m_celdaPulsada = {-1, -1};
    if (!conGestos() || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The cell is resolved at press time; the release does not look at where the finger ends.
    const QPoint celda = celdaEn(event->position().toPoint());
    if (celda.x() < 0 || m_columnas.at(celda.x()).tipo != Tipo::uds
        || !CeldaUds::activa(m_comanda.lstPlatos.at(celda.y())))
        return QWidget::mousePressEvent(event);
    m_celdaPulsada = celda;
    m_puntoPulsado = event->position().toPoint();
    m_pulsacionLarga.start();
    event->accept();
}

void TarjetaCocina::mouseMoveEvent(QMouseEvent *event)
{
    // A finger that moves is scrolling, not marking.
    if (m_celdaPulsada.x() >= 0
        && (event->position().toPoint() - m_puntoPulsado).manhattanLength() > QGuiApplication::styleHints()->startDragDistance()) {
        // The distance is horizontal plus vertical: with a limit of 10, moving 6 across and 5 down
        // makes 11 and ends the press for good, even if the finger comes back.
        m_celdaPulsada = {-1, -1};
        m_pulsacionLarga.stop();
    }
    QWidget::mouseMoveEvent(event);
}

void TarjetaCocina::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint celda = m_celdaPulsada;
    m_celdaPulsada = {-1, -1};
    // A timer still running means the hold time has not passed, so this is a tap. After a long
    // press the cell is already cleared and the release goes to QWidget.
    if (celda.x() >= 0 && m_pulsacionLarga.isActive()) {
        m_pulsacionLarga.stop();
        pulsarCelda(celda.y(), celda.x(), false);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
