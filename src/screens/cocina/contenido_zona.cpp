/*
 * Keeps one Hueco for each order of the zone, with its measured height, its place in the grid and,
 * near the visible part, its card. New orders, a new width, a scroll or a card that changed size
 * all end in colocar, which measures what is unknown, spreads the heights over the columns, then
 * builds or drops cards. The selection is held twice, as order and line keys and as indices into
 * the current orders, so resolverSeleccion has to run whenever the orders are replaced. Key moves
 * read the stored rects, so they also reach orders that have no card. Scrolling is asked for with
 * verRect and comes back through verZona.
 */
#include "contenido_zona.h"

#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "mesa_widget.h"
#include "rejilla_masonry.h"

#include <QAccessible>
#include <QEvent>

#include <cstdlib>
#include <limits>
#include <map>

namespace {

constexpr int kMargen = 8;
constexpr int kHueco = 8;

} // namespace

// The column count is read from the controller once, here; colocar then weighs it against the real
// width each time.
ContenidoZona::ContenidoZona(CocinaController *controller, int zona, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_zona(zona), m_columnas(controller->columnas())
{
    // Growing or shrinking repaints only the strip that changed, not every card.
    setAttribute(Qt::WA_StaticContents);
}

// Defined here, where TarjetaZona is a complete type: the unique_ptr members could not delete a
// class that the header only declares.
ContenidoZona::~ContenidoZona() = default;

// With a padre the card belongs to that widget; with nullptr the caller owns it, as medir does for
// its measuring cards.
TarjetaZona *ContenidoZona::crearTarjeta(const DRowComanda &comanda, QWidget *padre) const
{
    TarjetaZona *tarjeta = nullptr;
    if (comanda.impresora == CocinaReglas::kPorPlatos)
        tarjeta = new PorPlatoWidget(m_controller, m_zona, padre);
    else
        tarjeta = new MesaWidget(m_controller, m_zona, padre);
    // Filled after construction, because reconstruir calls a virtual method that the base
    // constructor could not reach.
    tarjeta->reconstruir(comanda);
    return tarjeta;
}

// Matches new orders to old ones by key, so a card follows its order to another position. Orders
// without a match start unmeasured and without a card; old ones left over lose theirs.
void ContenidoZona::ponerComandas(const QList<DRowComanda> &comandas)
{
    // Orders by key, in their order: an order that comes twice takes them in turn.
    std::multimap<CocinaReglas::ClaveComanda, std::size_t> libres;
    for (std::size_t i = 0; i < m_huecos.size(); ++i)
        libres.emplace(CocinaReglas::clave(m_huecos[i].comanda), i);
    std::vector<Hueco> huecos;
    huecos.reserve(std::size_t(comandas.size()));
    for (const DRowComanda &c : comandas) {
        const CocinaReglas::ClaveComanda clave = CocinaReglas::clave(c);
        // lower_bound gives the first of equal keys, and they were inserted by index. With the
        // same key at 0 and 3, the first such order takes 0, the second 3, and a third gets a new
        // Hueco.
        const auto it = libres.lower_bound(clave);
        if (it == libres.end() || it->first != clave) {
            huecos.push_back(Hueco{c, -1, {}, nullptr});
            continue;
        }
        Hueco h = std::move(m_huecos[it->second]);
        // Moving a Hueco only copies its raw card pointer, so the old slot is cleared to leave a
        // single holder.
        m_huecos[it->second].tarjeta = nullptr;
        libres.erase(it);
        // Kept as shown until it looks different: ages compare by the minute with what is shown.
        if (!CocinaReglas::mismaVista(h.comanda, c)) {
            h.comanda = c;
            // A changed look may change the height, so colocar has to measure it again.
            h.alto = -1;
            if (h.tarjeta)
                h.tarjeta->reconstruir(c);
        }
        huecos.push_back(std::move(h));
    }
    // What is left matched no new order. The cards are dropped before m_huecos is replaced, as the
    // indices in libres point into the old vector.
    for (const auto &[clave, i] : libres)
        soltar(m_huecos[i]);
    m_huecos = std::move(huecos);
    // Before colocar, which paints the selection by index: until this runs the indices still refer
    // to the old orders.
    resolverSeleccion();
    colocar();
    if (QAccessible::isActive()) {
        QAccessibleEvent cambio(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&cambio);
    }
}

void ContenidoZona::ajustarAncho(int ancho)
{
    // colocar reads width(), so the resize comes first; an unchanged width would give the same
    // grid.
    if (ancho <= 0 || ancho == width())
        return;
    resize(ancho, height());
    colocar();
}

// Called again as the view moves. Heights are cached, so this mostly costs a new distribution and
// the few cards that enter or leave.
void ContenidoZona::verZona(const QRect &visible)
{
    m_visible = visible;
    colocar();
}

// The height at m_anchoColumna, from the cache, else from the order's own card, else from a hidden
// card that is refilled for each order. There is one hidden card per class, since the two classes
// have different columns and so wrap their texts differently.
int ContenidoZona::medir(Hueco &hueco)
{
    if (hueco.alto >= 0)
        return hueco.alto;
    if (hueco.tarjeta) {
        hueco.alto = hueco.tarjeta->heightForWidth(m_anchoColumna);
        return hueco.alto;
    }
    std::unique_ptr<TarjetaZona> &regla =
        hueco.comanda.impresora == CocinaReglas::kPorPlatos ? m_reglaPlatos : m_reglaMesa;
    if (regla)
        regla->reconstruir(hueco.comanda);
    else
        regla.reset(crearTarjeta(hueco.comanda, nullptr));
    hueco.alto = regla->heightForWidth(m_anchoColumna);
    return hueco.alto;
}

// Safe to repeat at any time: with nothing changed it keeps the same cards and rects. Without a
// width it does nothing, and heights wait for the next call.
void ContenidoZona::colocar()
{
    const int ancho = width();
    if (ancho <= 0)
        return;
    const QRect area(kMargen, kMargen, ancho - 2 * kMargen, 0);
    const int columnas = RejillaMasonry::columnasQueCaben(area.width(), m_columnas, kAnchoMinimoTarjeta, kHueco);
    // At width 1016 the area is 1000; three columns with two gaps of 8 give (1000 - 16) / 3 = 328.
    // The floor of 1 keeps a very narrow window from giving a zero or negative width, which event
    // takes as not placed yet.
    const int anchoColumna = std::max(1, (area.width() - kHueco * (columnas - 1)) / columnas);
    // Each cached height was measured at the old column width, so a new one voids them all.
    if (anchoColumna != m_anchoColumna) {
        m_anchoColumna = anchoColumna;
        for (Hueco &h : m_huecos)
            h.alto = -1;
    }
    std::vector<int> altos;
    altos.reserve(m_huecos.size());
    for (Hueco &h : m_huecos)
        altos.push_back(medir(h));
    std::vector<QRect> destinos;
    const int alto = RejillaMasonry::repartir(altos, area, columnas, kHueco, destinos);
    // A screen above and one below are built too: a flick shows cards, not gaps.
    const QRect cerca = m_visible.adjusted(0, -m_visible.height(), 0, m_visible.height());
    for (std::size_t i = 0; i < m_huecos.size(); ++i) {
        Hueco &h = m_huecos[i];
        h.rect = destinos[i];
        // Until verZona gives a valid part no card is built, yet the orders are measured and
        // placed, so the widget already has its full height.
        if (!m_visible.isValid() || !h.rect.intersects(cerca)) {
            soltar(h);
            continue;
        }
        if (!h.tarjeta)
            h.tarjeta = crearTarjeta(h.comanda, this);
        if (h.tarjeta->geometry() != h.rect)
            h.tarjeta->setGeometry(h.rect);
        // Qt leaves a child hidden when it is added to a parent that is already visible.
        if (h.tarjeta->isHidden())
            h.tarjeta->show();
    }
    // Cards built just now do not know the selected row yet.
    pintarSeleccion();
    const int altoTotal = alto + 2 * kMargen;
    if (height() != altoTotal)
        resize(ancho, altoTotal);
}

// Drops the card but keeps the order, its height and its rect, so it can be built again without
// measuring.
void ContenidoZona::soltar(Hueco &hueco)
{
    if (!hueco.tarjeta)
        return;
    // Later: the card may be the one whose tap brought this change.
    hueco.tarjeta->hide();
    hueco.tarjeta->deleteLater();
    hueco.tarjeta = nullptr;
}

// A layout request makes the built cards tell their height again; the grid is placed only if one
// differs.
bool ContenidoZona::event(QEvent *event)
{
    // A card redrawn alone may have grown or shrunk.
    if (event->type() == QEvent::LayoutRequest && m_anchoColumna > 0) {
        bool cambio = false;
        for (Hueco &h : m_huecos) {
            if (!h.tarjeta)
                continue;
            const int alto = h.tarjeta->heightForWidth(m_anchoColumna);
            cambio = cambio || alto != h.alto;
            // Stored for every built card before colocar runs, which then takes these heights from
            // the cache.
            h.alto = alto;
        }
        if (cambio)
            colocar();
    }
    return QWidget::event(event);
}

// Works from the stored rects, so it finds orders without a card too; a point in a gap or margin
// gives -1.
int ContenidoZona::indiceEn(const QPoint &punto) const
{
    for (std::size_t i = 0; i < m_huecos.size(); ++i) {
        if (m_huecos[i].rect.contains(punto))
            return int(i);
    }
    return -1;
}

void ContenidoZona::traerAVista(int indice)
{
    if (indice >= 0 && indice < cuenta())
        emit verRect(m_huecos[std::size_t(indice)].rect);
}

QList<TarjetaZona *> ContenidoZona::tarjetas() const
{
    QList<TarjetaZona *> hechas;
    for (const Hueco &h : m_huecos) {
        if (h.tarjeta)
            hechas.append(h.tarjeta);
    }
    return hechas;
}

// desde may lie outside the rows, which gives -1, so callers can pass the row after the last or
// before the first. paso must not be 0. If only rows 1 and 3 can be marked, starting at 2 gives 3
// with paso 1 and 1 with paso -1.
int ContenidoZona::filaMarcable(int indice, int desde, int paso) const
{
    if (indice < 0 || indice >= cuenta())
        return -1;
    const QList<DRowComandaList> &lineas = m_huecos[std::size_t(indice)].comanda.lstPlatos;
    for (qsizetype f = desde; f >= 0 && f < lineas.size(); f += paso) {
        if (CocinaReglas::marcable(lineas.at(f)))
            return int(f);
    }
    return -1;
}

void ContenidoZona::resolverSeleccion()
{
    if (!m_seleccion)
        return;
    // The old position is where the search for a replacement starts. With the indices at -1, a
    // replacement set through ponerSeleccion counts as a change and is signalled.
    const int indiceAntes = m_indiceSel;
    const int filaAntes = m_filaSel;
    m_indiceSel = m_filaSel = -1;
    for (int i = 0; i < cuenta(); ++i) {
        const DRowComanda &c = m_huecos[std::size_t(i)].comanda;
        if (CocinaReglas::clave(c) != m_seleccion->comanda)
            continue;
        for (int f = 0; f < c.lstPlatos.size(); ++f) {
            if (c.lstPlatos.at(f).idUdsDestino == m_seleccion->linea && CocinaReglas::marcable(c.lstPlatos.at(f))) {
                // Only the indices are refreshed, with no signal: the selected line is the same
                // one.
                m_indiceSel = i;
                m_filaSel = f;
                return;
            }
        }
        // The line went (prepared, with only pending shown): the one now in its place.
        int f = filaMarcable(i, filaAntes, 1);
        // Nothing to mark from the old row down, so it looks upwards from the last row that still
        // exists. If row 3 was selected and three rows remain, the search goes 2, 1, 0.
        f = f >= 0 ? f : filaMarcable(i, std::min(filaAntes, int(c.lstPlatos.size()) - 1), -1);
        if (f >= 0)
            return ponerSeleccion(i, f);
        break;
    }
    // The order went: the one now in its place, else the one before.
    const int desde = std::min(std::max(indiceAntes, 0), cuenta() - 1);
    // If order 4 was selected and three remain, desde is 2 and the search goes 2, then 1, 0. With
    // no orders desde is -1, which filaMarcable rejects, and the selection is cleared below.
    for (int i = desde; i < cuenta(); ++i) {
        if (const int f = filaMarcable(i, 0, 1); f >= 0)
            return ponerSeleccion(i, f);
    }
    for (int i = desde - 1; i >= 0; --i) {
        if (const int f = filaMarcable(i, 0, 1); f >= 0)
            return ponerSeleccion(i, f);
    }
    m_seleccion.reset();
    emit seleccionCambiada();
}

// Both arguments must be valid, as neither is checked here. The signal goes out last, so whoever
// receives it reads the new selection and finds the cards already painted.
void ContenidoZona::ponerSeleccion(int indice, int fila)
{
    const DRowComanda &c = m_huecos[std::size_t(indice)].comanda;
    const Seleccion nueva{CocinaReglas::clave(c), c.lstPlatos.at(fila).idUdsDestino};
    // The indices count too: the same line at another position is also signalled.
    const bool cambio = !m_seleccion || *m_seleccion != nueva || m_indiceSel != indice || m_filaSel != fila;
    m_seleccion = nueva;
    m_indiceSel = indice;
    m_filaSel = fila;
    pintarSeleccion();
    if (cambio)
        emit seleccionCambiada();
}

// -1 clears the mark on the other cards, so the previous card needs no separate step.
void ContenidoZona::pintarSeleccion()
{
    for (int i = 0; i < cuenta(); ++i) {
        if (TarjetaZona *t = m_huecos[std::size_t(i)].tarjeta)
            t->setFilaSeleccionada(i == m_indiceSel ? m_filaSel : -1);
    }
}

int ContenidoZona::vecina(int indice, int lado) const
{
    const QPoint centro = m_huecos[std::size_t(indice)].rect.center();
    int mejor = -1;
    std::pair<int, int> distancia{std::numeric_limits<int>::max(), 0};
    for (int i = 0; i < cuenta(); ++i) {
        const QPoint otro = m_huecos[std::size_t(i)].rect.center();
        // Multiplying by lado turns both sides into one test: with lado -1, a card 300 to the left
        // gives -300 * -1 = 300 and stays. The card itself and those centred above or below it
        // give 0 and are left out.
        if ((otro.x() - centro.x()) * lado <= 0 || filaMarcable(i, 0, 1) < 0)
            continue;
        // The nearest column first, then the card nearest in height within it.
        const std::pair<int, int> d{std::abs(otro.x() - centro.x()), std::abs(otro.y() - centro.y())};
        // Pairs compare their first number first: 336 across and 200 down beats 336 and 250, and
        // also beats 672 and 0.
        if (d < distancia) {
            distancia = d;
            mejor = i;
        }
    }
    if (mejor >= 0)
        return mejor;
    // No column that side: the order before or after in the grid.
    for (int i = indice + lado; i >= 0 && i < cuenta(); i += lado) {
        if (filaMarcable(i, 0, 1) >= 0)
            return i;
    }
    return -1;
}

int ContenidoZona::debajo(int indice, int lado) const
{
    // The card below (or above) in the same column, as the eye goes down a column.
    const QRect actual = m_huecos[std::size_t(indice)].rect;
    int mejor = -1;
    int distancia = std::numeric_limits<int>::max();
    for (int i = 0; i < cuenta(); ++i) {
        const QRect otro = m_huecos[std::size_t(i)].rect;
        // Cards with the same left edge are taken as one column.
        if (i == indice || otro.left() != actual.left() || (otro.top() - actual.top()) * lado <= 0
            || filaMarcable(i, 0, 1) < 0)
            continue;
        if (const int d = std::abs(otro.top() - actual.top()); d < distancia) {
            distancia = d;
            mejor = i;
        }
    }
    if (mejor >= 0)
        return mejor;
    // The end of a column: the top of the next one, or the foot of the one before.
    std::pair<int, int> clave{std::numeric_limits<int>::max(), 0};
    for (int i = 0; i < cuenta(); ++i) {
        const QRect otro = m_huecos[std::size_t(i)].rect;
        if ((otro.left() - actual.left()) * lado <= 0 || filaMarcable(i, 0, 1) < 0)
            continue;
        // With columns at 8, 344 and 680, going down from 8 the smallest pair is (344, its least
        // top), the head of the next column. Going up from 680 the signs turn, and (-344, minus
        // its greatest top) wins, the foot of the one before.
        const std::pair<int, int> c{otro.left() * lado, otro.top() * lado};
        if (c < clave) {
            clave = c;
            mejor = i;
        }
    }
    return mejor;
}

void ContenidoZona::mover(Paso paso)
{
    // With nothing selected, the first key press only picks a line; its direction is not used.
    if (m_indiceSel < 0) {
        // The first order in view, else the first of all.
        int primera = -1;
        for (int i = 0; i < cuenta() && primera < 0; ++i) {
            if (m_huecos[std::size_t(i)].rect.intersects(m_visible) && filaMarcable(i, 0, 1) >= 0)
                primera = i;
        }
        for (int i = 0; i < cuenta() && primera < 0; ++i) {
            if (filaMarcable(i, 0, 1) >= 0)
                primera = i;
        }
        if (primera >= 0)
            ponerSeleccion(primera, filaMarcable(primera, 0, 1));
        traerSeleccionAVista();
        return;
    }
    const int i = m_indiceSel;
    switch (paso) {
    case Paso::abajo:
    case Paso::arriba: {
        const int s = paso == Paso::abajo ? 1 : -1;
        // The step stays inside the card while it has another line to mark that way.
        if (const int f = filaMarcable(i, m_filaSel + s, s); f >= 0) {
            ponerSeleccion(i, f);
            break;
        }
        if (const int j = debajo(i, s); j >= 0) {
            // Going down enters a card at its first line, going up at its last. A row is sure to
            // be found, since debajo only returns orders that have one.
            const int desde = s > 0 ? 0 : int(m_huecos[std::size_t(j)].comanda.lstPlatos.size()) - 1;
            ponerSeleccion(j, filaMarcable(j, desde, s));
        }
        break;
    }
    case Paso::izquierda:
    case Paso::derecha:
        // A sideways step lands on the first line that can be marked, whatever row was selected
        // before.
        if (const int j = vecina(i, paso == Paso::derecha ? 1 : -1); j >= 0)
            ponerSeleccion(j, filaMarcable(j, 0, 1));
        break;
    }
    traerSeleccionAVista();
}

bool ContenidoZona::seleccionar(const Seleccion &seleccion, bool traer)
{
    for (int i = 0; i < cuenta(); ++i) {
        const DRowComanda &c = m_huecos[std::size_t(i)].comanda;
        if (CocinaReglas::clave(c) != seleccion.comanda)
            continue;
        for (int f = 0; f < c.lstPlatos.size(); ++f) {
            if (c.lstPlatos.at(f).idUdsDestino == seleccion.linea && CocinaReglas::marcable(c.lstPlatos.at(f))) {
                ponerSeleccion(i, f);
                if (traer)
                    traerSeleccionAVista();
                return true;
            }
        }
    }
    // The earlier selection is left as it was.
    return false;
}

void ContenidoZona::traerSeleccionAVista()
{
    if (m_indiceSel < 0)
        return;
    // The card is looked at again after the signal, because a slot that scrolls leads to verZona,
    // which may build it meanwhile. If it did not, the whole card's rect is all that was asked
    // for.
    const Hueco &h = m_huecos[std::size_t(m_indiceSel)];
    // The card first, which builds it; then its line, which a tall card may hold below the fold.
    if (!h.tarjeta)
        emit verRect(h.rect);
    if (!h.tarjeta)
        return;
    // The cell's rect is relative to the card, so the card's y is added. For a card at y 600 and a
    // line at 120, 50 high, the request starts at 600 + 120 - 40 = 680 and is 130 high.
    const QRect fila = h.tarjeta->rectCelda(m_filaSel, 0);
    emit verRect(QRect(h.rect.x(), h.rect.y() + fila.y(), h.rect.width(), fila.height()).adjusted(0, -40, 0, 40));
}
