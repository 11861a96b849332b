/*
 * Splits the open table's document by moving units between the two counts each line carries,
 * udsOrigen and udsDestino, in the shared list GBL::lstDividirDoc. cargar fills the list, clicks
 * go through mover, and calcDivision recomputes the part's amount, so it has to run after a change
 * of units. facturar sends the part to checkout as JSON in mode 1 and otherwise adds it to
 * m_contado and empties it. The page can close during a wait, so the coroutines check self and
 * m_cerrado before they go on.
 */
#include "dividir_controller.h"

#include "app_controler.h"
#include "conexion.h"
#include "dialogos.h"
#include "dinero.h"
#include "navegacion.h"
#include "temas.h"
#include "utils.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <cmath>

namespace {

const QString kFacturacionParcial = QStringLiteral("Facturación parcial");

// Units keep a few decimals; what repeated moves leave below them is noise.
double limpio(double uds)
{
    // 0.3 - 0.1 leaves 0.19999999999999998 in a double and comes back as 0.2, so a line emptied by
    // taps reaches exactly 0 and the tests for > 0 hold.
    return std::round(uds * 1e6) / 1e6;
}

} // namespace

DividirController::DividirController(QObject *parent) : Controlador(parent)
{
}

const QList<DRowDividirDoc> &DividirController::lineas() const
{
    return GBL::lstDividirDoc;
}

bool DividirController::esSimple(const DRowDividirDoc &l)
{
    return !l.esCompuesto && !l.esMenu;
}

void DividirController::onInit()
{
    m_modo = argumentos().value(0, 1).toInt();
    cargar();
}

void DividirController::onClose()
{
    // cargar sees this flag when its wait ends and stops there.
    m_cerrado = true;
    GBL::lstDividirDoc.clear();
}

QCoro::Task<> DividirController::cargar()
{
    QPointer<DividirController> self(this);
    m_cargando = true;
    update();
    const bool leidas = co_await GBL::oCn->getDividirDoc();
    if (!self || m_cerrado)
        co_return;
    // The error has been shown; an earlier list belongs to another document.
    if (!leidas)
        GBL::lstDividirDoc.clear();
    m_cargando = false;
    calcDivision();
    update();
}

void DividirController::mover(int fila, bool aDestino)
{
    if (fila < 0 || fila >= GBL::lstDividirDoc.size() || m_facturando)
        return;
    const DRowDividirDoc linea = GBL::lstDividirDoc.at(fila);
    QStringList cambiadas{QLatin1String(kTotal)};
    if (esSimple(linea)) {
        DRowDividirDoc &l = GBL::lstDividirDoc[fila];
        double &desde = aDestino ? l.udsOrigen : l.udsDestino;
        double &hasta = aDestino ? l.udsDestino : l.udsOrigen;
        // At most one unit per tap, and no more than is left: 2.5 units cross as 1, 1 and 0.5, and
        // a further tap moves nothing.
        if (desde > 0) {
            const double m = std::min(1.0, desde);
            hasta = limpio(hasta + m);
            desde = limpio(desde - m);
            cambiadas << idFila(fila);
        }
    } else {
        // A compound or a menu moves whole, with every line that belongs to it.
        for (int i = 0; i < GBL::lstDividirDoc.size(); ++i) {
            DRowDividirDoc &l = GBL::lstDividirDoc[i];
            const qint64 padre = linea.esMenu ? l.idArticuloMenu : l.idArticuloCompuesto;
            double &desde = aDestino ? l.udsOrigen : l.udsDestino;
            double &hasta = aDestino ? l.udsDestino : l.udsOrigen;
            // Without the test on desde, a repeated tap would overwrite hasta with 0 and lose the
            // units.
            if (padre == linea.idArticulo && desde > 0) {
                hasta = desde;
                desde = 0;
                cambiadas << idFila(i);
            }
        }
    }
    calcDivision();
    // A long document redraws only what moved.
    update(cambiadas);
}

void DividirController::clickOrigen(int fila)
{
    mover(fila, true);
}

void DividirController::clickDestino(int fila)
{
    mover(fila, false);
}

void DividirController::calcDivision()
{
    // Summed exactly and billed as the service bills the part: a weighed line's 23.075 is
    // 23.08 here as there, so the part can be paid for what it shows, and after parts that
    // rounded up the next one takes it back, so that the invoices add up to the document.
    qint64 suma = 0;
    for (const DRowDividirDoc &l : std::as_const(GBL::lstDividirDoc)) {
        if (l.udsDestino <= 0)
            continue;
        double p = l.precioLinea, q = l.precioPadre;
        // A gift line with a compound or menu number adds nothing, neither at its own price nor at
        // its parent's.
        if ((l.numeroCompuesto > 0 || l.numeroMenu > 0) && l.udsRegalo > 0)
            p = q = 0;
        // c is the most that can be charged: uds less what has already left both counts. With uds
        // 3, udsTotal 3, one unit counted earlier, 1 in origin and 1 in the part, c = 3 - (3 - 2)
        // = 2. With uds 1, udsTotal 2 and both in the part, c = 1 and one unit is billed.
        const double c = std::max(0.0, l.uds - (l.udsTotal - (l.udsOrigen + l.udsDestino)));
        double d = l.peso > 0 ? l.peso : l.udsDestino;
        if (l.udsDestino > c)
            d = c;
        suma += Dinero::exacto(d, p) + Dinero::exacto(d, q);
    }
    // Earlier billing comes from two places: the shares counted on this page and the document's
    // own figure, read from its first line.
    Dinero::Facturado antes = m_contado;
    if (!GBL::lstDividirDoc.isEmpty()) {
        antes.exacto += GBL::lstDividirDoc.first().facturado.exacto;
        antes.centimos += GBL::lstDividirDoc.first().facturado.centimos;
    }
    m_exacto = suma;
    m_total = Dinero::importe(Dinero::aFacturar(antes, suma));
}

void DividirController::reponer()
{
    if (m_facturando)
        return;
    for (DRowDividirDoc &l : GBL::lstDividirDoc) {
        l.udsOrigen = l.uds;
        l.udsDestino = 0;
    }
    // The counted shares go too, before the recount; otherwise the total would still be adjusted
    // for them.
    m_contado = {};
    calcDivision();
    update();
}

void DividirController::salir()
{
    if (!m_facturando)
        cerrarPagina(false);
}

QString DividirController::getTitle() const
{
    return GBL::rowMesaActual.mesa + QStringLiteral(" · ") + GBL::rowAV.nombre + QStringLiteral(". División parcial");
}

QString DividirController::getJsonDividir() const
{
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const DRowDividirDoc &l : std::as_const(GBL::lstDividirDoc)) {
        if (l.udsDestino <= 0)
            continue;
        // On a weighed line the quantity and the gift units both become the weight, so the two
        // stay in the same measure.
        const DividirCheckOutJson j{l.idArticulo, l.idArticuloCompuesto, l.numeroCompuesto, l.idArticuloMenu, l.numeroMenu,
                                    l.peso > 0 ? l.peso : l.udsDestino, l.peso > 0 && l.udsRegalo > 0 ? l.peso : l.udsRegalo,
                                    l.peso};
        lista.push_back(j.toJson());
    }
    return QString::fromStdString(lista.dump());
}

QString DividirController::textoUds(double uds)
{
    const int decimales = int(std::clamp<qint64>(GBL::rowAV.numDecUds, 0, 6));
    QString texto = QString::number(uds, 'f', decimales);
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    // Only decimals that are all zero go: with two decimals 2.00 becomes 2, while 2.50 stays 2.50.
    if (punto >= 0 && QStringView(texto).sliced(punto + 1).count(QLatin1Char('0')) == texto.size() - punto - 1)
        texto.truncate(punto);
    return texto;
}

QCoro::Task<> DividirController::facturar()
{
    if (m_facturando)
        co_return;
    if (m_modo != 1) {
        // Counted for one diner: those units leave the division, and the shares add up as
        // invoices of them would.
        m_contado.exacto += m_exacto;
        // Both sums are taken before calcDivision, which overwrites m_exacto and m_total.
        // udsOrigen is left as it is, so the counted units are in neither count from here on.
        m_contado.centimos += Dinero::centimos(m_total);
        for (DRowDividirDoc &l : GBL::lstDividirDoc)
            l.udsDestino = 0;
        calcDivision();
        update();
        co_return;
    }
    QPointer<DividirController> self(this);
    // Blocks moves, reset and leaving during the waits below; it is lowered at the end only if the
    // page stays open.
    m_facturando = true;
    const bool red = co_await Utils::checkConnectivity();
    if (!self || m_cerrado)
        co_return;
    QString aviso;
    const QList<DRowDividirDoc> &ls = GBL::lstDividirDoc;
    if (!red) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), ConexionWCF::kSinRed, Temas::kRojo, Qt::white);
    } else if (std::none_of(ls.cbegin(), ls.cend(), [](const DRowDividirDoc &l) { return l.udsDestino > 0; })) {
        aviso = QStringLiteral("No se han seleccionado unidades");
    } else if (std::none_of(ls.cbegin(), ls.cend(), [](const DRowDividirDoc &l) { return esSimple(l) && l.udsOrigen > 0; })) {
        // Reached when no simple line keeps units on the document; compounds and menus left behind
        // do not count.
        aviso = QStringLiteral("No se pueden seleccionar todos los artículos");
    } else {
        const QVariantList args{getJsonDividir(), m_total};
        const QVariant resultado = co_await Navegacion::push(QLatin1String(Rutas::kCheckout), args);
        if (self && !m_cerrado)
            cerrarPagina(resultado);
        co_return;
    }
    if (!aviso.isEmpty())
        co_await Dialogos::okMessage(kFacturacionParcial, aviso);
    if (self && !m_cerrado)
        m_facturando = false;
}
