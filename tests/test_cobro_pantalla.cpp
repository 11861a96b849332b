/*
 * Drives the real window with simulated taps and keys against a test service, then judges the
 * result on the widgets, in the client's shared state under GBL, and in the service's own database
 * or print queue. The service and window are built anew for every case, with the areas and the
 * card loaded before any page opens. The touch cases open a free table with abrirCarta, fill it
 * with anadir and reach checkout directly or through the split page; the keyboard case walks the
 * same road by focus alone. Pages and tests share the GBL lists, so checks wait for a page to go
 * idle or fetch again before they trust them.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "boton_icono.h"
#include "caja_texto.h"
#include "cambiar_datos_articulo_page.h"
#include "carta_controller.h"
#include "carta_page.h"
#include "checkout_controller.h"
#include "checkout_page.h"
#include "dividir_controller.h"
#include "dinero.h"
#include "dividir_page.h"
#include "mesas_controller.h"
#include "mesas_page.h"
#include "navegacion.h"
#include "numero_texto.h"
#include "pantalla.h"
#include "pantalla_comanda.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "tarjeta_mesa.h"
#include "text_extendido.h"
#include "ventana_principal.h"

#include <SQLiteCpp/Statement.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

// Paying and splitting with the real pages against the reference service: from the order
// page to the invoice, the printed bill and a part billed on its own.
class TestCobroPantalla final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around each
    // case and each data row, and a slot ending in _data fills the table for the slot of the same
    // name without that ending.
    void initTestCase();
    void init();
    void cleanup();
    void efectivoConCambio();
    void tarjetaConPropina();
    void imprimirYDespuesFacturar();
    void unaParteFacturadaYElRestoAbierto();
    void parteEnDuda_data();
    void parteEnDuda();
    void facturaEnteraEnDudaYSalir();
    void derechosDelArea_data();
    void derechosDelArea();
    void soloConTeclado();

private:
    void elegirArea(const QString &nombre);
    CartaPage *abrirCarta();
    // Adds the first simple articles of the card; the document's total.
    double anadir(CartaPage *pagina, int cuantos);
    CheckoutPage *abrirCobro(CartaPage *pagina);
    CajaTexto *caja(QWidget *raiz, const QString &nombre) const;
    void teclear(CheckoutPage *cobro, const QString &importe);
    bool mesaLibre() const;

    // Declared before the window, so that if the object is destroyed with both still set, the
    // window goes first and the service it talks to goes last, as in cleanup.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
    // The table the current case works on. abrirMesaLibre fills it through a pointer,
    // soloConTeclado sets it by hand, and mesaLibre looks the table up again by its idMesa.
    DRowMesa m_mesa;
};

void TestCobroPantalla::initTestCase()
{
    Aplicacion::prepararProceso();
    // The flag is static, so setting it once here holds for the page stack of every window init
    // opens later.
    PilaPaginas::s_transiciones = false;
}

void TestCobroPantalla::init()
{
    // The service has to exist before the window and before the first request through GBL::oCn
    // further down.
    s = std::make_unique<ServicioPrueba>();
    m_ventana = Pantalla::abrirVentana(QSize(360, 740));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    PilaPaginas *pila = m_ventana->pila();
    // Routes are registered before anything is pushed. Each factory ignores its arguments and
    // makes a new page, so a page opened twice starts afresh.
    pila->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new MesasPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCarta), [](const QVariantList &) { return new CartaPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCheckout), [](const QVariantList &) { return new CheckoutPage; });
    pila->registrarRuta(QLatin1String(Rutas::kDividir), [](const QVariantList &) { return new DividirPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCambiarDatosArticulo),
                        [](const QVariantList &) { return new CambiarDatosArticulosPage; });
    // elegirArea searches GBL::lstAV, so the areas must have arrived first; with an empty list no
    // name would match and its comparison would fail.
    QVERIFY(QCoro::waitFor(GBL::oCn->getAreasventa()));
    elegirArea(QStringLiteral("Terraza"));
}

void TestCobroPantalla::cleanup()
{
    // Reverse of the order in init: the window is closed while the service is still there, and
    // only then is the service dropped.
    PantallaComanda::cerrar(m_ventana);
    s.reset();
}

// Makes the named area current and fetches the card after it. Without a match GBL::rowAV keeps its
// former value, which the comparison catches. A failed check returns from this helper only, not
// from the caller, though Qt Test still marks the case as failed.
void TestCobroPantalla::elegirArea(const QString &nombre)
{
    for (const DRowAreaVenta &av : std::as_const(GBL::lstAV)) {
        if (av.nombre == nombre)
            GBL::rowAV = av;
    }
    QCOMPARE(GBL::rowAV.nombre, nombre);
    QVERIFY(QCoro::waitFor(GBL::oCn->getCarta()));
}

CartaPage *TestCobroPantalla::abrirCarta()
{
    return PantallaComanda::abrirMesaLibre(*m_ventana, &m_mesa);
}

// Takes articles in card order, skipping composed ones, menus and those sold by weight only, and
// waits for each to be added before the next. If the card has fewer than cuantos such articles, it
// adds those it finds without complaint.
double TestCobroPantalla::anadir(CartaPage *pagina, int cuantos)
{
    int anadidos = 0;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            // Once the count is reached this skips every remaining article, so the loops run out
            // without adding more.
            if (anadidos == cuantos || a.esCompuesto || a.esMenu || a.soloPeso)
                continue;
            QCoro::waitFor(pagina->controller()->onClickArticuloCarta(a));
            ++anadidos;
        }
    }
    // Sums all the lines of the current document, not just the ones added here, and does not
    // round. Comparing the sum with checkout's total still works because QCOMPARE on doubles
    // allows for tiny floating point differences.
    double total = 0;
    for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual))
        total += l.importe;
    return total;
}

// Taps the checkout icon and polls for up to 10 s until the top page is a checkout that has
// finished loading. Returns null on timeout, so callers verify the pointer before using it.
CheckoutPage *TestCobroPantalla::abrirCobro(CartaPage *pagina)
{
    QTest::mouseClick(pagina->findChild<BotonIcono *>(QStringLiteral("cobrar")), Qt::LeftButton);
    CheckoutPage *cobro = nullptr;
    if (!QTest::qWaitFor([&] {
            cobro = qobject_cast<CheckoutPage *>(m_ventana->pila()->paginaActual());
            return cobro && !cobro->controller()->cargando();
        }, 10000))
        return nullptr;
    // Runs the event loop once more, so that work already queued when loading ended is done before
    // the caller taps or measures.
    QTest::qWait(0);
    return cobro;
}

// First visible box of that name anywhere below raiz, or null. Hidden boxes are passed over, and
// null is a real answer: imprimirYDespuesFacturar uses it to see that a box is gone. Callers
// inside QTRY macros look the box up again on each poll instead of keeping a pointer.
CajaTexto *TestCobroPantalla::caja(QWidget *raiz, const QString &nombre) const
{
    for (auto *c : raiz->findChildren<CajaTexto *>(nombre)) {
        if (c->isVisible())
            return c;
    }
    return nullptr;
}

// Presses the page's own keys one character at a time, so "50" is a press on "5" and then one on
// "0". A character without a key fails with that character as the message.
void TestCobroPantalla::teclear(CheckoutPage *cobro, const QString &importe)
{
    for (const QChar c : importe)
        QVERIFY2(Pantalla::pulsar(cobro, QString(c)), qPrintable(QString(c)));
}

// Fetches the tables again and looks for m_mesa among them; an idDocHotel of 0 means no document
// is on it. A failed fetch or a table missing from the list also gives false, so only true tells
// something certain about the table.
bool TestCobroPantalla::mesaLibre() const
{
    if (!QCoro::waitFor(GBL::oCn->getMesasAndDocs()))
        return false;
    for (const DRowMesa &m : std::as_const(GBL::lstMesas)) {
        if (m.idMesa == m_mesa.idMesa)
            return m.idDocHotel == 0;
    }
    return false;
}

void TestCobroPantalla::efectivoConCambio()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const double total = anadir(pagina, 2);
    // The upper bound matters: the case pays with 50 and expects change. With a total of 18.50,
    // for instance, the change is 50 - 18.50 = 31.50.
    QVERIFY(total > 0 && total < 50);
    CheckoutPage *cobro = abrirCobro(pagina);
    QVERIFY(cobro);
    QCOMPARE(cobro->controller()->rowDatos().total, total);
    // Nothing cut off on a phone.
    QVERIFY(cobro->minimumSizeHint().width() <= 360);
    // The position in cobros is the suffix of the row's widgets: cash is 0, hence importe_0.
    // value(0) gives a default row when the list is empty, so the comparison fails cleanly instead
    // of reading out of range.
    QCOMPARE(cobro->controller()->rowDatos().cobros.value(0).nombre, QStringLiteral("Efectivo"));
    teclear(cobro, QStringLiteral("50"));
    // No row was chosen before typing: digits go to the cash row from the start.
    QTRY_COMPARE(caja(cobro, QStringLiteral("importe_0"))->texto(), QStringLiteral("[50.0]"));
    QCOMPARE(caja(cobro, QStringLiteral("valor_Cambio"))->texto(), textoNumero(Dinero::redondear(50 - total)));
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    // Confirmed, invoiced: the order page closes, the table is released without a word.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    auto *mesas = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual());
    // Waits until the table page is idle, so that its own reading of the tables does not overlap
    // with the one mesaLibre makes.
    QTRY_VERIFY_WITH_TIMEOUT(!mesas->controller()->cargando() && !mesas->controller()->procesando(), 10000);
    // The list of dialogs starts empty with each new service object, so one entry means the
    // confirmation was the only thing asked from the opening of the table to its release.
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("¿Desea facturar este documento?"));
    QVERIFY(mesaLibre());
}

void TestCobroPantalla::tarjetaConPropina()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const double total = anadir(pagina, 1);
    CheckoutPage *cobro = abrirCobro(pagina);
    QVERIFY(cobro);
    // Turns what is paid over the total from change into a tip: the box valor_Cambio gives way to
    // valor_Propina, which has to show up before the amount is typed.
    QTest::mouseClick(caja(cobro, QStringLiteral("cambiar_Cambio")), Qt::LeftButton);
    QTRY_VERIFY(caja(cobro, QStringLiteral("valor_Propina")));
    // The card row must be chosen first, as typing would otherwise go to cash.
    QTest::mouseClick(caja(cobro, QStringLiteral("importe_1")), Qt::LeftButton);
    teclear(cobro, QStringLiteral("60"));
    // The whole surplus is the tip: 60 paid on a total of 12.50 would show 47.50.
    QTRY_COMPARE(caja(cobro, QStringLiteral("valor_Propina"))->texto(), textoNumero(Dinero::redondear(60 - total)));
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QVERIFY(mesaLibre());
}

void TestCobroPantalla::imprimirYDespuesFacturar()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    anadir(pagina, 2);
    CheckoutPage *cobro = abrirCobro(pagina);
    QVERIFY(cobro);
    // Checked before printing, so that its absence afterwards proves that printing took it away.
    QVERIFY(caja(cobro, QStringLiteral("cambiar_Tipo")));
    QTest::mouseClick(caja(cobro, QStringLiteral("T_1")), Qt::LeftButton);
    // Counted beforehand because the check further down is for exactly one new file in the print
    // queue, whatever was there already.
    const int antes = int(QDir(s->colaImpresion()).entryList(QDir::Files).size());
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Imprimir")));
    QTRY_VERIFY_WITH_TIMEOUT(!cobro->controller()->procesando() && GBL::rowMesaActual.estadoMesa == 2, 10000);
    // Printed: the document type is settled, the page stays for the invoice.
    QTRY_VERIFY(!caja(cobro, QStringLiteral("cambiar_Tipo")));
    QCOMPARE(m_ventana->pila()->paginaActual(), cobro);
    QTRY_COMPARE(int(QDir(s->colaImpresion()).entryList(QDir::Files).size()), antes + 1);
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("¿Desea imprimir este documento?"));
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    // One question for the print and one for the invoice; a third dialog would mean that the
    // invoice after a print asks something extra.
    QCOMPARE(s->dialogos.vistos.size(), 2);
    QVERIFY(mesaLibre());
}

void TestCobroPantalla::unaParteFacturadaYElRestoAbierto()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const double documento = anadir(pagina, 2);
    QCOMPARE(GBL::lstDocActual.size(), 2);
    QTest::mouseClick(pagina->findChild<BotonIcono *>(QStringLiteral("pestana")), Qt::LeftButton);
    // Assigned inside the polled condition, so it holds the widget found by the poll that
    // succeeded. It is read again at the end, after the part is billed, since the order page stays
    // on the stack all the while.
    TextEx *aCobrar = nullptr;
    QTRY_VERIFY((aCobrar = pagina->findChild<TextEx *>(QStringLiteral("total"))) && aCobrar->isVisible());
    QCOMPARE(aCobrar->textoMostrado(), textoNumero(documento));
    QCOMPARE(aCobrar->accessibleName(), QStringLiteral("Total: ") + textoNumero(documento));
    QVERIFY(!pagina->findChild<TextEx *>(QStringLiteral("facturado"))->isVisible());
    // The ticket's lines say what their figures are.
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());
    const DRowArtDocActual primera = GBL::lstDocActual.first();
    QVERIFY(Pantalla::accesible(pagina, primera.nombre + QStringLiteral(": ") + textoNumero(primera.uds)
                                            + QStringLiteral(" unidades, ") + textoNumero(primera.importe)));
    // Started without waiting for its result, which the empty callback discards; the test follows
    // the split through the page stack instead.
    QCoro::connect(pagina->controller()->dividirDocumento(1), pagina, [] {});
    DividirPage *dividir = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dividir = qobject_cast<DividirPage *>(m_ventana->pila()->paginaActual()))
                                 && !dividir->controller()->cargando(),
                             10000);
    QVERIFY(dividir->minimumSizeHint().width() <= 360);
    // A copy taken before any unit moves. The units left at the end are compared with the sum over
    // these lines.
    const QList<DRowDividirDoc> lineas = dividir->controller()->lineas();
    QCOMPARE(lineas.size(), 2);
    QTRY_VERIFY(caja(dividir, QStringLiteral("origen0")));
    // One tap on the left-hand box moves a single unit to part 1, so destino0 goes to "1".
    QTest::mouseClick(caja(dividir, QStringLiteral("origen0")), Qt::LeftButton);
    QCOMPARE(caja(dividir, QStringLiteral("destino0"))->texto(), QStringLiteral("1"));
    // A screen reader says what each box is a count of, and what the total is.
    QCOMPARE(Pantalla::nombresSinSentido(dividir), QStringList());
    QCOMPARE(caja(dividir, QStringLiteral("destino0"))->accessibleName(), lineas.first().nombre + QStringLiteral(": en la parte 1"));
    // The part holds one unit of the first line, so its total must be that line's precioLinea,
    // rounded. This figure is then followed through checkout and into the ticket's foot.
    const double parte = dividir->controller()->total();
    QCOMPARE(caja(dividir, QStringLiteral("total"))->accessibleName(), QStringLiteral("Total: ") + textoNumero(parte));
    QCOMPARE(parte, Dinero::redondear(lineas.first().precioLinea));
    QVERIFY(Pantalla::pulsar(dividir, QStringLiteral("Facturar")));
    CheckoutPage *cobro = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cobro = qobject_cast<CheckoutPage *>(m_ventana->pila()->paginaActual()))
                                 && !cobro->controller()->cargando(),
                             10000);
    QVERIFY(cobro->controller()->parcial());
    QCOMPARE(cobro->controller()->rowDatos().total, parte);
    QTest::qWait(0);
    QCOMPARE(Pantalla::nombresSinSentido(cobro), QStringList());
    // Puts the whole amount on the card row, which must then read the part's total and not the
    // document's.
    QTest::mouseClick(caja(cobro, QStringLiteral("T_1")), Qt::LeftButton);
    const QString tarjeta = cobro->controller()->rowDatos().cobros.at(1).nombre;
    QTRY_COMPARE(caja(cobro, QStringLiteral("importe_1"))->accessibleName(), tarjeta + QStringLiteral(": importe ") + textoNumero(parte));
    QCOMPARE(caja(cobro, QStringLiteral("T_1"))->accessibleName(), QStringLiteral("Todo en ") + tarjeta);
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    // Both pages close; the order page stays with the rest of the document.
    QTRY_COMPARE_WITH_TIMEOUT(m_ventana->pila()->paginaActual(), pagina, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    // Reads the document again from the service, so the units counted below are what the service
    // kept.
    QVERIFY(QCoro::waitFor(GBL::oCn->getDocHotelActual()));
    double uds = 0;
    for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual))
        uds += l.uds;
    double antes = 0;
    for (const DRowDividirDoc &l : lineas)
        antes += l.uds;
    // Exactly the one billed unit is gone: two lines of one unit each make 2 before and 1 now.
    QCOMPARE(uds, antes - 1);
    // The ticket's foot: what was invoiced of the document, and the rest as checkout asks for it.
    const double resto = Dinero::redondear(documento - parte);
    QTRY_COMPARE(aCobrar->textoMostrado(), textoNumero(resto));
    QCOMPARE(aCobrar->accessibleName(), QStringLiteral("Por cobrar: ") + textoNumero(resto));
    TextEx *facturado = pagina->findChild<TextEx *>(QStringLiteral("facturado"));
    QVERIFY(facturado->isVisible());
    QCOMPARE(facturado->textoMostrado(),
             QStringLiteral("Facturado %1 de %2").arg(textoNumero(parte), textoNumero(documento)));
    // Compares the rest with the service's own checkout figure too, so the ticket's foot and the
    // next checkout cannot disagree.
    QVERIFY(QCoro::waitFor(GBL::oCn->getDatosCheckOut(false, 0, 0)));
    QCOMPARE(GBL::lstDatosCheckOut.first().total, resto);
    QVERIFY(!mesaLibre());
}

void TestCobroPantalla::parteEnDuda_data()
{
    QTest::addColumn<bool>("hecha");
    // The service bills the part and dies before its answer; it is back 3 s later.
    QTest::newRow("facturada y caído") << true;
    // The connection drops before the service reads the request: nothing billed.
    QTest::newRow("sin facturar") << false;
}

void TestCobroPantalla::parteEnDuda()
{
    QFETCH(bool, hecha);
    // As on the way in: this service keeps change ids.
    QVERIFY(QCoro::waitFor(GBL::oCn->getVersionDatos()));
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    anadir(pagina, 2);
    QCoro::connect(pagina->controller()->dividirDocumento(1), pagina, [] {});
    DividirPage *dividir = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dividir = qobject_cast<DividirPage *>(m_ventana->pila()->paginaActual()))
                                 && !dividir->controller()->cargando(),
                             10000);
    QTRY_VERIFY(caja(dividir, QStringLiteral("origen0")));
    QTest::mouseClick(caja(dividir, QStringLiteral("origen0")), Qt::LeftButton);
    QVERIFY(Pantalla::pulsar(dividir, QStringLiteral("Facturar")));
    // Checkout may be closed and deleted while events are processed below. The QPointer turns null
    // then, where a plain pointer would dangle.
    QPointer<CheckoutPage> cobro;
    QTRY_VERIFY_WITH_TIMEOUT((cobro = qobject_cast<CheckoutPage *>(m_ventana->pila()->paginaActual()))
                                 && !cobro->controller()->cargando(),
                             10000);
    QTest::qWait(0);
    QTest::mouseClick(caja(cobro, QStringLiteral("T_1")), Qt::LeftButton);
    servicio::Fallo fallo;
    fallo.tipo = hecha ? servicio::Fallo::Tipo::caida : servicio::Fallo::Tipo::cortar;
    fallo.ms = 3000;
    // Set only now, with checkout already loaded, so that none of the steps leading here runs into
    // the fault.
    s->servidor().inyectarFallo("post=13", fallo);
    // Dialogs before this index belong to the earlier steps; only those after it can be the
    // notice.
    const auto vistos = s->dialogos.vistos.size();
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    // Never "rejected": the waiter is told the part may have been billed.
    const auto aviso = [&]() -> const DialogoVisto * {
        for (qsizetype i = vistos; i < s->dialogos.vistos.size(); ++i)
            if (s->dialogos.vistos.at(i).texto.contains(ConexionWCF::kPuedeHecho))
                return &s->dialogos.vistos.at(i);
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(aviso(), 10000);
    QVERIFY2(aviso()->texto.startsWith(QStringLiteral("el servicio cerró la conexión sin contestar")),
             qPrintable(aviso()->texto));
    // In the row where nothing was billed, the second invoice below has to get through.
    s->servidor().quitarFallos();
    if (hecha) {
        // While the service is down the page takes no tap that could bill the part again: a
        // payment changed or the type asked for reads the state first, and fails.
        QVERIFY(cobro->controller()->porLeer());
        QTest::mouseClick(caja(cobro, QStringLiteral("T_0")), Qt::LeftButton);
        // The tap above may already have led to the page being closed, hence the check before its
        // controller is used.
        if (cobro)
            QCoro::waitFor(cobro->controller()->cambiarAccion(QStringLiteral("Tipo")));
        // Once it answers, the state shows the part billed: back to the order page, as a
        // part paid is.
        QTRY_COMPARE_WITH_TIMEOUT(m_ventana->pila()->paginaActual(), pagina, 10000);
    } else {
        // Read at once: nothing billed, the page stays and takes taps again. A payment changed
        // is a new invoice, and the only one.
        QTRY_VERIFY_WITH_TIMEOUT(cobro && !cobro->controller()->porLeer() && !cobro->controller()->procesando(), 10000);
        QCOMPARE(m_ventana->pila()->paginaActual(), cobro.data());
        QTest::mouseClick(caja(cobro, QStringLiteral("C_1")), Qt::LeftButton);
        QTest::mouseClick(caja(cobro, QStringLiteral("T_0")), Qt::LeftButton);
        QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
        QTRY_COMPARE_WITH_TIMEOUT(m_ventana->pila()->paginaActual(), pagina, 10000);
    }
    QTRY_VERIFY(!pagina->controller()->procesando());
    // The service works on the same database, so its mutex is held for the direct queries. It
    // stays locked to the end of the function, which is why every wait on the service comes before
    // it.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement facturas(s->almacen().db(), "SELECT COUNT(*), SUM(parcial) FROM facturas");
    QVERIFY(facturas.executeStep());
    // A part billed twice would count 2 here. The sum of 1 adds that the single invoice is a
    // partial one, and the query below that its document is still open with the rest.
    QCOMPARE(facturas.getColumn(0).getInt(), 1);
    QCOMPARE(facturas.getColumn(1).getInt(), 1);
    SQLite::Statement abiertos(s->almacen().db(), "SELECT COUNT(*) FROM documentos WHERE abierto = 1");
    QVERIFY(abiertos.executeStep());
    QCOMPARE(abiertos.getColumn(0).getInt(), 1);
}

void TestCobroPantalla::facturaEnteraEnDudaYSalir()
{
    QVERIFY(QCoro::waitFor(GBL::oCn->getVersionDatos()));
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    anadir(pagina, 1);
    CheckoutPage *cobro = abrirCobro(pagina);
    QVERIFY(cobro);
    QTest::mouseClick(caja(cobro, QStringLiteral("T_1")), Qt::LeftButton);
    // Invoiced whole, and the service down for a while before any answer.
    servicio::Fallo caida;
    caida.tipo = servicio::Fallo::Tipo::caida;
    caida.ms = 3000;
    s->servidor().inyectarFallo("post=13", caida);
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    // The page must know that its state is in doubt before "Salir" is pressed; that is the
    // situation this case is about.
    QTRY_VERIFY_WITH_TIMEOUT(cobro->controller()->porLeer(), 10000);
    s->servidor().quitarFallos();
    // The waiter leaves at once: the state cannot be read yet, and checkout closes.
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Salir")));
    QTRY_COMPARE_WITH_TIMEOUT(m_ventana->pila()->paginaActual(), pagina, 10000);
    // Once the service answers, the order page finds the document closed as paid and leaves
    // it: no open ticket stays on screen for it.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement facturas(s->almacen().db(), "SELECT COUNT(*) FROM facturas");
    QVERIFY(facturas.executeStep());
    // Leaving in the middle of the doubt neither lost the invoice nor made a second one.
    QCOMPARE(facturas.getColumn(0).getInt(), 1);
}

void TestCobroPantalla::derechosDelArea_data()
{
    QTest::addColumn<QString>("area");
    // A value of -1 leaves the right the area came with; 0 or more overwrites it in the case.
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("no puede facturar") << "Barra" << qint64(-1) << "T_1"
                                       << "Este dispositivo no tiene permiso para facturar";
    QTest::newRow("sin efectivo, en efectivo") << "Terraza" << qint64(1) << "T_0"
                                               << "Este dispositivo no puede cobrar en efectivo";
    // An empty notice means that the invoice is expected to go through.
    QTest::newRow("sin efectivo, con tarjeta") << "Terraza" << qint64(1) << "T_1" << QString();
}

void TestCobroPantalla::derechosDelArea()
{
    QFETCH(QString, area);
    QFETCH(qint64, puedeFacturar);
    QFETCH(QString, fila);
    QFETCH(QString, aviso);
    // Has to come before the changes to GBL::rowAV, because it overwrites the whole row with the
    // one from the list.
    elegirArea(area);
    if (puedeFacturar >= 0)
        GBL::rowAV.puedeFacturar = puedeFacturar;
    // Takes away the confirmation, so the dialogs seen are either none, when it is invoiced, or
    // just the refusal.
    GBL::rowAV.preguntarFacturar = 0;
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    anadir(pagina, 1);
    CheckoutPage *cobro = abrirCobro(pagina);
    QVERIFY(cobro);
    QTest::mouseClick(caja(cobro, fila), Qt::LeftButton);
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Facturar")));
    if (aviso.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
        QVERIFY(s->dialogos.vistos.isEmpty());
        return;
    }
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Información"));
    QCOMPARE(s->dialogos.vistos.first().texto, aviso);
    // A refusal leaves checkout open with the document untouched by the page stack, and "Salir"
    // still leads back to the order.
    QCOMPARE(m_ventana->pila()->paginaActual(), cobro);
    QVERIFY(Pantalla::pulsar(cobro, QStringLiteral("Salir")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
}

namespace {

// Sends the key to the widget that has the focus, as a keyboard would. It needs one to be focused,
// so it follows a tabularHasta that was verified.
void teclaEnElFoco(Qt::Key tecla)
{
    QTest::keyClick(QApplication::focusWidget(), tecla);
}

} // namespace

void TestCobroPantalla::soloConTeclado()
{
    // A bar computer with no touch screen: a table opened, a dish added, its units changed and
    // the table paid, with keys alone.
    m_ventana->activateWindow();
    // Without an active window no widget has the keyboard focus, and both tabbing and
    // teclaEnElFoco depend on it.
    QVERIFY(QTest::qWaitForWindowActive(m_ventana.get()));
    Navegacion::push(QLatin1String(Rutas::kMesas));
    MesasPage *mesas = nullptr;
    QTRY_VERIFY((mesas = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual())) && !mesas->controller()->cargando());
    // Every page on the way says what each thing to press is, to a screen reader too.
    QCOMPARE(Pantalla::nombresSinSentido(mesas), QStringList());
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) {
        auto *t = qobject_cast<TarjetaMesa *>(w);
        return t && t->mesa().idDocHotel == 0;
    }));
    // abrirCarta is not used here, so the table is noted by hand for mesaLibre. It must be read
    // before Enter, which moves on to another page.
    m_mesa = qobject_cast<TarjetaMesa *>(QApplication::focusWidget())->mesa();
    teclaEnElFoco(Qt::Key_Return);
    CartaPage *pagina = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((pagina = qobject_cast<CartaPage *>(m_ventana->pila()->paginaActual()))
                                 && !pagina->controller()->cargando(),
                             10000);
    QTest::qWait(0);

    // A drink (no courses to share its units among): its group, then it, each with Enter.
    QString grupo, bebida;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            // The test for an empty bebida keeps the first match only; the loops then run on
            // without effect.
            if (bebida.isEmpty() && !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto == 0)
            {
                grupo = g.nombre;
                bebida = a.nombre;
            }
        }
    }
    QVERIFY(!bebida.isEmpty());
    const auto conTexto = [](const QString &texto) {
        // The text is captured by value, so the returned predicate stays valid after the outer
        // lambda's reference parameter is gone.
        return [texto](QWidget *w) {
            auto *c = qobject_cast<CajaTexto *>(w);
            return c && c->texto() == texto && c->isVisible();
        };
    };
    QVERIFY(Pantalla::tabularHasta(conTexto(grupo)));
    teclaEnElFoco(Qt::Key_Return);
    // The drink's box has to be visible to be found, so the group must be the current one before
    // tabbing on.
    QTRY_COMPARE(pagina->controller()->rowGrupoActual().nombre, grupo);
    QVERIFY(Pantalla::tabularHasta(conTexto(bebida)));
    teclaEnElFoco(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(GBL::lstDocActual.size() == 1 && !pagina->controller()->procesando(), 10000);
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());

    // Its amount in the current line's panel opens the line editor: 3 typed, then "Aceptar".
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) {
        return w->objectName() == QLatin1String("importe") && qobject_cast<CajaTexto *>(w) && w->isVisible();
    }));
    teclaEnElFoco(Qt::Key_Return);
    CambiarDatosArticulosPage *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<CambiarDatosArticulosPage *>(m_ventana->pila()->paginaActual())));
    QTest::qWait(0);
    QCOMPARE(Pantalla::nombresSinSentido(editor), QStringList());
    // Sent to the window and not to a focused box: the editor takes digits wherever the focus is.
    // The 3 replaces the units shown, it is not appended to them.
    QTest::keyClick(m_ventana.get(), Qt::Key_3);
    QTRY_COMPARE(caja(editor, QStringLiteral("valor_UDS"))->texto(), QStringLiteral("[3]"));
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        return b && b->text() == QLatin1String("Aceptar");
    }));
    teclaEnElFoco(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_ventana->pila()->paginaActual(), pagina, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!GBL::lstDocActual.isEmpty() && GBL::lstDocActual.first().uds == 3.0, 10000);
    // Worked out from the unit price, to be compared with checkout's total: at 2.50 each, three
    // units make 7.50.
    const double total = Dinero::redondear(3 * GBL::lstDocActual.first().precio);

    // Checkout from the app bar's icon; 100 typed on cash, "Facturar" pressed.
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) { return w->objectName() == QLatin1String("cobrar"); }));
    teclaEnElFoco(Qt::Key_Return);
    CheckoutPage *cobro = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cobro = qobject_cast<CheckoutPage *>(m_ventana->pila()->paginaActual()))
                                 && !cobro->controller()->cargando(),
                             10000);
    QCOMPARE(cobro->controller()->rowDatos().total, total);
    QTest::qWait(0);
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_0})
        QTest::keyClick(m_ventana.get(), k);
    QTRY_COMPARE(caja(cobro, QStringLiteral("importe_0"))->texto(), QStringLiteral("[100.0]"));
    // One Backspace clears the whole amount: 100 goes to 0 and not to 10. That is why the three
    // digits are typed again afterwards.
    QTest::keyClick(m_ventana.get(), Qt::Key_Backspace);
    QTRY_COMPARE(caja(cobro, QStringLiteral("importe_0"))->texto(), QStringLiteral("[0.0]"));
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_0})
        QTest::keyClick(m_ventana.get(), k);
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        return b && b->text() == QLatin1String("Facturar");
    }));
    teclaEnElFoco(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QVERIFY(mesaLibre());
}

// Supplies main with a QApplication and runs the slots. The class with Q_OBJECT lives in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestCobroPantalla)
#include "test_cobro_pantalla.moc"
