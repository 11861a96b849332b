#include "contenido_zona.h"

#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "mesa_widget.h"
#include "rejilla_masonry.h"

#include <QAccessible>
#include <QEvent>

#include <map>

namespace {

constexpr int kMargen = 8;
constexpr int kHueco = 8;

} // namespace

ContenidoZona::ContenidoZona(CocinaController *controller, int zona, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_zona(zona), m_columnas(controller->columnas())
{
    // Growing or shrinking repaints only the strip that changed, not every card.
    setAttribute(Qt::WA_StaticContents);
}

ContenidoZona::~ContenidoZona() = default;

TarjetaZona *ContenidoZona::crearTarjeta(const DRowComanda &comanda, QWidget *padre) const
{
    TarjetaZona *tarjeta = nullptr;
    if (comanda.impresora == CocinaReglas::kPorPlatos)
        tarjeta = new PorPlatoWidget(m_controller, m_zona, padre);
    else
        tarjeta = new MesaWidget(m_controller, m_zona, padre);
    tarjeta->reconstruir(comanda);
    return tarjeta;
}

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
        const auto it = libres.lower_bound(clave);
        if (it == libres.end() || it->first != clave) {
            huecos.push_back(Hueco{c, -1, {}, nullptr});
            continue;
        }
        Hueco h = std::move(m_huecos[it->second]);
        m_huecos[it->second].tarjeta = nullptr;
        libres.erase(it);
        // Kept as shown until it looks different: ages compare by the minute with what is shown.
        if (!CocinaReglas::mismaVista(h.comanda, c)) {
            h.comanda = c;
            h.alto = -1;
            if (h.tarjeta)
                h.tarjeta->reconstruir(c);
        }
        huecos.push_back(std::move(h));
    }
    for (const auto &[clave, i] : libres)
        soltar(m_huecos[i]);
    m_huecos = std::move(huecos);
    colocar();
    if (QAccessible::isActive()) {
        QAccessibleEvent cambio(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&cambio);
    }
}

void ContenidoZona::ajustarAncho(int ancho)
{
    if (ancho <= 0 || ancho == width())
        return;
    resize(ancho, height());
    colocar();
}

void ContenidoZona::verZona(const QRect &visible)
{
    m_visible = visible;
    colocar();
}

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

void ContenidoZona::colocar()
{
    const int ancho = width();
    if (ancho <= 0)
        return;
    const QRect area(kMargen, kMargen, ancho - 2 * kMargen, 0);
    const int columnas = RejillaMasonry::columnasQueCaben(area.width(), m_columnas, kAnchoMinimoTarjeta, kHueco);
    const int anchoColumna = std::max(1, (area.width() - kHueco * (columnas - 1)) / columnas);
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
        if (!m_visible.isValid() || !h.rect.intersects(cerca)) {
            soltar(h);
            continue;
        }
        if (!h.tarjeta)
            h.tarjeta = crearTarjeta(h.comanda, this);
        if (h.tarjeta->geometry() != h.rect)
            h.tarjeta->setGeometry(h.rect);
        if (h.tarjeta->isHidden())
            h.tarjeta->show();
    }
    const int altoTotal = alto + 2 * kMargen;
    if (height() != altoTotal)
        resize(ancho, altoTotal);
}

void ContenidoZona::soltar(Hueco &hueco)
{
    if (!hueco.tarjeta)
        return;
    // Later: the card may be the one whose tap brought this change.
    hueco.tarjeta->hide();
    hueco.tarjeta->deleteLater();
    hueco.tarjeta = nullptr;
}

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
            h.alto = alto;
        }
        if (cambio)
            colocar();
    }
    return QWidget::event(event);
}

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
