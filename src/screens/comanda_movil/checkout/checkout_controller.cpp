/*
 * Runs the payment page from loading its data to closing it. Posting goes through empezarEnvio(),
 * which waits, checks and asks before marking the page busy; facturar() and imprimir() then send
 * the payment document and free or close the page once the answer is clear. When the answer is
 * lost the page stays busy and Relectura runs leerEstado(), which reads the document again and
 * either closes the page or frees it. The page may be gone after a co_await, so a QPointer is
 * tested before members are used again, mostly together with m_cerrado.
 */
#include "checkout_controller.h"

#include "app_controler.h"
#include "conexion.h"
#include "dialogos.h"
#include "dinero.h"
#include "relectura.h"
#include "temas.h"
#include "utils.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

const QString kInformacion = QStringLiteral("Información");

} // namespace

CheckoutController::CheckoutController(QObject *parent)
    : Controlador(parent), m_relectura(new Relectura([this] { return leerEstado(); }, this))
{
}

bool CheckoutController::porLeer() const
{
    return m_relectura->pendiente();
}

void CheckoutController::onInit()
{
    const QVariantList &args = argumentos();
    // Fewer than two arguments mean the whole document; the split JSON then stays empty and its
    // total 0.
    if (args.size() >= 2) {
        m_parcial = true;
        m_jsonDivDoc = args.at(0).toString();
        m_totalParcial = args.at(1).toDouble();
    }
    cargar();
}

void CheckoutController::onClose()
{
    m_cerrado = true;
    m_relectura->dejar();
    // An invoice waiting for the type's data gives up with the page.
    if (m_leyendoTipo) {
        // Cleared before the signal: empezarEnvio() tests this flag in a loop and would wait again
        // if it were still set.
        m_leyendoTipo = false;
        emit tipoLeido();
    }
}

QCoro::Task<bool> CheckoutController::onVolver()
{
    // Back never pops this page by itself: it closes with 0, and not while posting.
    salir();
    co_return false;
}

void CheckoutController::salir()
{
    // The pending read is tested first because m_enviando is still set after a lost answer, and
    // the page would refuse to close.
    if (m_relectura->pendiente())
        salirTrasLeer();
    else if (!m_enviando)
        cerrarPagina(0);
}

QCoro::Task<> CheckoutController::salirTrasLeer()
{
    // A second tap on Salir while the read runs must not start another wait and another close.
    if (m_saliendo)
        co_return;
    QPointer<CheckoutController> self(this);
    m_saliendo = true;
    // The invoice in doubt may have closed the document: the read closes the page as invoiced.
    co_await m_relectura->alDia();
    if (!self || m_cerrado)
        co_return;
    m_saliendo = false;
    // Unread, the order page reads it once the service answers.
    m_relectura->dejar();
    cerrarPagina(0);
}

CheckoutController::Cobrado CheckoutController::cobradoDe(const QList<DRowArtDocActual> &lineas)
{
    Cobrado c;
    c.vacio = lineas.isEmpty();
    c.facturado = c.vacio ? 0 : lineas.first().facturado.centimos;
    for (const DRowArtDocActual &l : lineas)
        c.milesimas += Dinero::milesimas(l.uds);
    return c;
}

QCoro::Task<bool> CheckoutController::leerEstado()
{
    QPointer<CheckoutController> self(this);
    const bool leido = co_await GBL::oCn->getDocHotelActual();
    // A failed read leaves the page busy, because nothing is known yet about the invoice.
    if (!self || m_cerrado || !leido)
        co_return false;
    const Cobrado ahora = cobradoDe(GBL::lstDocActual);
    // A whole invoice closes the document; a part adds to what is invoiced and takes its units.
    const bool facturado = !m_imprimiendo
                           && (m_parcial ? ahora.facturado > m_antesDelEnvio.facturado
                                               || ahora.milesimas < m_antesDelEnvio.milesimas
                                         : ahora.vacio && !m_antesDelEnvio.vacio);
    // For a part, units down from 5000 to 3000 or a higher invoiced sum is the proof; for the
    // whole, a document now empty that was not before. After a print this stays false and the page
    // is freed.
    if (facturado) {
        cerrarPagina(m_parcial ? 2 : 1);
        co_return true;
    }
    if (m_imprimiendo)
        GBL::lstDocActualCopia = GBL::lstDocActual;
    terminarEnvio();
    co_return true;
}

bool CheckoutController::ocupado()
{
    // A tap while the state is unread asks for it now, saying why it cannot be had; taps while
    // it is being asked for wait for that.
    if (m_relectura->pendiente() && !m_relectura->leyendo())
        m_relectura->alDia();
    // Stays true after a lost answer, since terminarEnvio() has not run, so the rows are held
    // until the read settles it. Reading another type does not set it.
    return m_procesando;
}

QCoro::Task<bool> CheckoutController::leerDatos(qint64 tipo)
{
    QPointer<CheckoutController> self(this);
    const bool ok = co_await GBL::oCn->getDatosCheckOut(m_parcial, m_totalParcial, tipo);
    if (!self || m_cerrado)
        co_return false;
    // Tells an answer without rows from a failed read: both return false, but cargar() shows a
    // different message for each.
    m_errorDatos = ok && GBL::lstDatosCheckOut.isEmpty();
    if (!ok || m_errorDatos)
        co_return false;
    m_rowDatos = GBL::lstDatosCheckOut.constFirst();
    m_tipoDoc = m_rowDatos.tipoDoc;
    co_return true;
}

QCoro::Task<> CheckoutController::cargar()
{
    QPointer<CheckoutController> self(this);
    // Set without m_procesando: it keeps salir() from closing the page during the load, when no
    // rows are shown yet.
    m_enviando = true;
    m_cargando = true;
    update();
    const bool leidos = co_await leerDatos(0);
    if (!self || m_cerrado)
        co_return;
    m_enviando = false;
    m_cargando = false;
    if (!leidos && !m_errorDatos) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), QStringLiteral("Error cargando datos"));
        if (self && !m_cerrado)
            cerrarPagina();
        co_return;
    }
    if (m_errorDatos) {
        co_await Dialogos::okMessage(QString(), QStringLiteral("No se han podido leer los datos. Inténtelo de nuevo"));
        if (self && !m_cerrado)
            cerrarPagina(0);
        co_return;
    }
    update();
}

QCoro::Task<> CheckoutController::cambiarAccion(QString etiqueta)
{
    if (ocupado())
        co_return;
    const QString e = etiqueta.toLower();
    if (e == QLatin1String("cambio") || e == QLatin1String("propina")) {
        // A type other than kCambio goes to kCambio, so the switch has two states. cambioTxt must
        // keep one of these two words, as it is the label that comes back here from the button.
        const bool aPropina = m_rowDatos.tipoCambio == kCambio;
        m_rowDatos.tipoCambio = aPropina ? kPropina : kCambio;
        m_rowDatos.cambioTxt = aPropina ? QStringLiteral("Propina") : QStringLiteral("Cambio");
        update();
    } else if (e == QLatin1String("tipo")) {
        co_await cambiarTipo();
    }
}

QCoro::Task<> CheckoutController::cambiarTipo()
{
    static const QList<qint64> kTipos{1, 3, 4};
    QPointer<CheckoutController> self(this);
    const QStringList opciones{QStringLiteral("Factura"), QStringLiteral("Albaran"), QStringLiteral("Factura simplificada")};
    // Position in the list is what links a label to its type: choosing the second gives
    // kTipos.at(1), which is 3. A type outside kTipos passes -1 as the current choice.
    const int elegida = co_await Dialogos::eleccion(QStringLiteral("Alert"), opciones, int(kTipos.indexOf(m_tipoDoc)));
    if (!self || m_cerrado || elegida < 0 || elegida >= kTipos.size() || kTipos.at(elegida) == m_tipoDoc)
        co_return;
    m_tipoDoc = kTipos.at(elegida);
    m_leyendoTipo = true;
    update();
    const DRowDatosCheckOut antes = m_rowDatos;
    const bool leidos = co_await leerDatos(m_tipoDoc);
    if (!self)
        co_return;
    if (leidos) {
        conservarCobros(antes);
        m_datosPorLeer = false;
    } else {
        // The screen still shows the earlier type and its series: nothing is posted but that
        // type, and only once its data is read again.
        m_rowDatos = antes;
        m_tipoDoc = antes.tipoDoc;
        m_datosPorLeer = true;
    }
    m_leyendoTipo = false;
    emit tipoLeido();
    if (!m_cerrado)
        update();
}

void CheckoutController::conservarCobros(const DRowDatosCheckOut &antes)
{
    // Another type bills the same amount: what was typed stays, change or tip included.
    if (Dinero::centimos(antes.total) != Dinero::centimos(m_rowDatos.total))
        return;
    // Matched by idFpago and not by position, as the new type may list other methods; a row
    // without a match keeps what was read.
    for (DRowCobro &c : m_rowDatos.cobros) {
        for (const DRowCobro &a : antes.cobros) {
            if (a.idFpago == c.idFpago) {
                c.importe = a.importe;
                c.importeTxt = a.importeTxt;
            }
        }
    }
    m_rowDatos.tipoCambio = antes.tipoCambio;
    m_rowDatos.cambioTxt = antes.cambioTxt;
    // m_rowDatos holds the change that came with the new data, so it is worked out again from the
    // restored rows.
    calcularCambio();
}

QCoro::Task<bool> CheckoutController::empezarEnvio(bool facturando)
{
    if (m_procesando)
        co_return false;
    QPointer<CheckoutController> self(this);
    // A loop, because another type may be chosen before this resumes.
    while (m_leyendoTipo) {
        co_await qCoro(this, &CheckoutController::tipoLeido);
        if (!self || m_cerrado)
            co_return false;
    }
    if (m_datosPorLeer) {
        // Marked as posting for the read alone. terminarEnvio() frees the page again, since the
        // checks and the question below run unmarked and marcarEnvio() at the end must find it
        // free.
        if (!marcarEnvio())
            co_return false;
        const DRowDatosCheckOut antes = m_rowDatos;
        const bool leidos = co_await leerDatos(m_tipoDoc);
        if (!self || m_cerrado)
            co_return false;
        if (leidos) {
            conservarCobros(antes);
            m_datosPorLeer = false;
        } else {
            m_rowDatos = antes;
        }
        terminarEnvio();
        if (!leidos)
            co_return false;
    }
    const bool red = co_await Utils::checkConnectivity();
    if (!self || m_cerrado)
        co_return false;
    if (!red) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), ConexionWCF::kSinRed, Temas::kRojo, Qt::white);
        co_return false;
    }
    // Comes after the new read, because the rows and total checked here must be the ones that are
    // posted.
    const QString motivo = verificar(facturando);
    if (!motivo.isEmpty()) {
        co_await Dialogos::okMessage(kInformacion, motivo);
        co_return false;
    }
    const bool preguntar = facturando ? GBL::rowAV.preguntarFacturar == 1 : GBL::rowAV.preguntarImprimir == 1;
    if (!preguntar)
        co_return marcarEnvio();
    const QString titulo = facturando ? QStringLiteral("Facturación") : QStringLiteral("Imprimir");
    const QString pregunta = facturando ? QStringLiteral("¿Desea facturar este documento?")
                                        : QStringLiteral("¿Desea imprimir este documento?");
    const bool si = co_await Dialogos::ynMessage(titulo, pregunta);
    // The order counts: self is tested before any member, and marcarEnvio() runs last so that a No
    // leaves the page unmarked.
    co_return self && !m_cerrado && si && marcarEnvio();
}

bool CheckoutController::marcarEnvio()
{
    // A second tap may have got through while the first was asking.
    if (m_procesando)
        return false;
    m_procesando = true;
    m_enviando = true;
    update();
    return true;
}

void CheckoutController::terminarEnvio()
{
    m_enviando = false;
    m_procesando = false;
    update();
}

QCoro::Task<> CheckoutController::facturar()
{
    QPointer<CheckoutController> self(this);
    const bool empezado = co_await empezarEnvio(true);
    if (!self || m_cerrado || !empezado)
        co_return;
    const QString documento = documentoCheckOut();
    // The key joins type, payments and split document, so a change in any of them counts as
    // another request.
    const QString id = m_idFactura.para(QStringLiteral("%1|%2|%3").arg(m_tipoDoc).arg(documento, m_jsonDivDoc), *GBL::oCn);
    // Taken right before sending, as leerEstado() compares against it after a lost answer.
    m_antesDelEnvio = cobradoDe(GBL::lstDocActual);
    m_imprimiendo = false;
    const bool facturado = co_await GBL::oCn->checkOut(documento, m_jsonDivDoc, m_tipoDoc, id);
    if (!self || m_cerrado)
        co_return;
    const bool incierto = !facturado && GBL::oCn->incierto;
    m_idFactura.respondido(incierto);
    if (facturado) {
        // 2 tells the opener that a part was invoiced, 1 the whole document; leaving through
        // salir() gives 0.
        cerrarPagina(m_parcial ? 2 : 1);
        co_return;
    }
    // Busy until the document's state is read: the invoice may have been made.
    if (incierto) {
        m_relectura->pedir();
        update();
    } else {
        terminarEnvio();
    }
}

QCoro::Task<> CheckoutController::imprimir()
{
    QPointer<CheckoutController> self(this);
    const bool empezado = co_await empezarEnvio(false);
    if (!self || m_cerrado || !empezado)
        co_return;
    const QString documento = documentoCheckOut();
    const QString id =
        m_idImpresion.para(QStringLiteral("%1|%2|%3").arg(m_tipoDoc).arg(documento, m_jsonDivDoc), *GBL::oCn);
    // Makes leerEstado() free the page after a lost answer instead of looking for an invoice.
    m_imprimiendo = true;
    const bool impreso = co_await GBL::oCn->imprimirCheckOut(documento, m_jsonDivDoc, m_tipoDoc, id);
    if (!self || m_cerrado)
        co_return;
    const bool incierto = !impreso && GBL::oCn->incierto;
    m_idImpresion.respondido(incierto);
    // Whatever the answer, the bill may have come out: the lines and the table say printed.
    if (GBL::rowMesaActual.estadoMesa <= 1)
        GBL::rowMesaActual.estadoMesa = 2;
    // After a lost answer the lines are read before another tap.
    if (incierto) {
        m_relectura->pedir();
        update();
        co_return;
    }
    terminarEnvio();
    co_await GBL::oCn->getDocHotelActual();
    if (!self || m_cerrado)
        co_return;
    GBL::lstDocActualCopia = GBL::lstDocActual;
    update();
}
