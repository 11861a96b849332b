// Billing against the reference service: checkout data, invoices whole with their payments and
// refusals, numbering under devices invoicing at once, an invoice that fails half-way, the
// customer's bill and recovering an invoiced document. Requests go through the client's own
// operations and records, so what is checked is what the client reads.
#include "app_controler.h"
#include "carta_controller.h"
#include "cobro_prueba.h"
#include "dinero.h"
#include "pedidos_prueba.h"
#include "peticion/cuerpo_post.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <QDir>
#include <QTest>

#include <future>

class TestServicioCobro final : public QObject, private PruebaCobro
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of a
    // data-driven one. Cases can therefore expect numbering to start at 1 whatever ran before.
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    // Qt Test pairs a slot ending in _data with the slot of the same name without it. Renaming one
    // of the two alone separates the rows from their test.
    void datosDeCobroPorTipo_data();
    void datosDeCobroPorTipo();
    void facturaCompletaLiberaLaMesa();
    void cobrosAceptados_data();
    void cobrosAceptados();
    void cobrosRechazados_data();
    void cobrosRechazados();
    void dosDispositivosFacturanALaVez();
    void facturaQueFallaNoDejaNada();
    void cuentaImpresa();
    void cuentaParcialYCuentaQueNoSeImprime();
    void recuperarAnulaLaFactura();
    void papelComoLaPantalla();
};

void TestServicioCobro::datosDeCobroPorTipo_data()
{
    QTest::addColumn<qint64>("pedido");
    QTest::addColumn<qint64>("tipo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("serie");
    // Asking for type 0 leaves the choice to the service, which must answer with type 4 and its
    // series, the same as the explicit request in the last row.
    QTest::newRow("el del servicio") << qint64(0) << qint64(4) << QStringLiteral("Factura simplificada") << serie("T");
    QTest::newRow("factura") << qint64(1) << qint64(1) << QStringLiteral("Factura") << serie("F");
    QTest::newRow("albarán") << qint64(3) << qint64(3) << QStringLiteral("Albaran") << serie("A");
    QTest::newRow("factura simplificada") << qint64(4) << qint64(4) << QStringLiteral("Factura simplificada")
                                          << serie("T");
}

// Orders 2 croquettes at 8.50 and a beer at 2.50, 19.50 in total, then checks the checkout data
// for the requested document type before anything has been paid.
void TestServicioCobro::datosDeCobroPorTipo()
{
    QFETCH(qint64, pedido);
    QFETCH(qint64, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, serie);
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    const DRowDatosCheckOut d = datos(pedido);
    QCOMPARE(d.tipoDoc, tipo);
    QCOMPARE(d.tipoStr, nombre);
    QCOMPARE(d.serie, serie);
    QCOMPARE(d.numero, qint64(1));
    QCOMPARE(d.fecha, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(d.total, 19.5);
    QCOMPARE(d.diferencia, 0.0);
    QCOMPARE(d.tipoCambio, kCambio);
    QCOMPARE(d.cambio, 0.0);
    QStringList cobros;
    for (const DRowCobro &c : d.cobros) {
        // The two texts go into one arg() call, so a percent sign inside a payment name could not
        // be taken for a placeholder. The suffix shows that Efectivo alone carries the cash flag.
        cobros << QStringLiteral("%1 %2%3").arg(c.idFpago).arg(c.nombre, c.esEfectivo ? QStringLiteral(" (efectivo)") : QString());
        QCOMPARE(c.importe, 0.0);
    }
    // Order matters here as well as content: the list is compared whole, so a payment form added,
    // dropped or moved breaks it.
    QCOMPARE(cobros, QStringList({"1 Efectivo (efectivo)", "2 Tarjeta", "3 Bizum", "4 Vale"}));
    // Reading the number does not take it.
    QCOMPARE(datos(pedido).numero, qint64(1));
    sinAvisos();
}

// Follows one table from order to invoice to free table, then invoices two more documents to see
// how numbers advance within a series and start afresh in another.
void TestServicioCobro::facturaCompletaLiberaLaMesa()
{
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    abrir(0, 0);
    // Taken as a copy because the current table is global client state, and this id is needed
    // after the document has been closed and the tables read again.
    const DRowMesa mesa = GBL::rowMesaActual;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    QCOMPARE(datos().total, 19.5);
    // 20.00 in cash against 19.50 leaves 0.50 of change. The empty text invoices the whole
    // document, and type 0 lets the service pick the series, which turns out to be T.
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, 20.0}}, kCambio, 0.5), QString(), 0)));
    // The order page may read its document once more, and the tables page leaves it: no errors.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // An invoiced document still answers the read, but with no lines.
    QVERIFY(GBL::lstDocActual.isEmpty());
    esperar(GBL::oCn->closeDoc());
    // Leaving again, as after an answer lost on the way, is no error either.
    esperar(GBL::oCn->closeDoc());
    sinAvisos();

    // The table is free and the paid document is offered for recovery with what it was invoiced for.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const auto libre = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                    [&mesa](const DRowMesa &m) { return m.idMesa == mesa.idMesa; });
    // Document id 0 means that no document is open on the table.
    QCOMPARE(libre->idDocHotel, qint64(0));
    QCOMPARE(libre->color, QStringLiteral("green"));
    QVERIFY(GBL::lstDocs.isEmpty());
    const QList<DRowDocRecuperado> pagados = esperar(GBL::oCn->getDocsRecuperar());
    // Checked before first() is used below, which needs a list that is not empty.
    QCOMPARE(pagados.size(), 1);
    QCOMPARE(pagados.first().totalImporte, 19.5);
    QCOMPARE(pagados.first().numeroDocDiario, qint64(1));

    // Numbered per series: the next of its series, another series from 1.
    abrir(0, 1);
    pedir(QStringLiteral("Caña"));
    // The invoice above took T/1, so the next document is offered 2 even though it is on another
    // table.
    QCOMPARE(datos().numero, qint64(2));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 2.5}}), QString(), 4)));
    abrir(0, 2);
    pedir(QStringLiteral("Caña"));
    // Type 1 belongs to series F, where nothing has been invoiced yet, so the count starts at 1
    // despite the two invoices in T.
    QCOMPARE(datos(1).numero, qint64(1));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 2.5}}), QString(), 1)));
    QStringList numeros;
    for (const FacturaGuardada &f : facturas())
        numeros << QStringLiteral("%1/%2 %3 %4").arg(f.serie).arg(f.numero).arg(euros(f.total), f.cobros.join(", "));
    // Payments are stored as handed over, not net of change: the first invoice totals 19.50 but
    // keeps Efectivo 20.00.
    QCOMPARE(numeros, QStringList({serie("T") + "/1 19.50 Efectivo 20.00", serie("T") + "/2 2.50 Tarjeta 2.50",
                                   serie("F") + "/1 2.50 Tarjeta 2.50"}));
    const FacturaGuardada primera = facturas().first();
    // In cents: 2000 paid less 1950 owed.
    QCOMPARE(primera.cambio, qint64(50));
    QCOMPARE(primera.tipoCambio, kCambio);
    QVERIFY(!primera.parcial);
    sinAvisos();
}

// Payments that must go through, with the text that the test rebuilds from the stored invoice. In
// the rows with an excess, the declared change or tip is exactly what is left over 19.50.
void TestServicioCobro::cobrosAceptados_data()
{
    QTest::addColumn<QString>("documento");
    // Value written to the area's puede_facturar. As the rows here and in cobrosRechazados_data()
    // expect, 0 allows cash and card, 1 allows invoicing without cash, and 2 refuses to invoice.
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<QString>("guardado");
    // The document holds 19.50.
    QTest::newRow("justo") << documentoCobro({{kTarjeta, 19.5}}) << qint64(0) << "Tarjeta 19.50; cambio 0.00";
    QTest::newRow("un céntimo de más, devuelto") << documentoCobro({{kEfectivo, 19.51}}, kCambio, 0.01) << qint64(0)
                                                 << "Efectivo 19.51; cambio 0.01";
    // 25.00 less 19.50 is 5.50. The same excess is refused as change in cobrosRechazados_data(),
    // because no cash is paid.
    QTest::newRow("propina con tarjeta") << documentoCobro({{kTarjeta, 25.0}}, kPropina, 5.5) << qint64(0)
                                         << "Tarjeta 25.00; propina 5.50";
    // The two payments add up to 20.00, so 0.50 is left, and the 10.00 in cash is enough to give
    // it back.
    QTest::newRow("efectivo y tarjeta con cambio") << documentoCobro({{kEfectivo, 10.0}, {kTarjeta, 10.0}}, kCambio, 0.5)
                                                   << qint64(0) << "Efectivo 10.00, Tarjeta 10.00; cambio 0.50";
    // As doubles, 0.1 + 0.2 is not exactly 0.3. Counted in cents the three payments are 10 + 20 +
    // 1920 = 1950, which matches the total with nothing left over.
    QTest::newRow("sumas que en coma flotante no cuadran") << documentoCobro({{kEfectivo, 0.1}, {3, 0.2}, {kTarjeta, 19.2}})
                                                           << qint64(0) << "Efectivo 0.10, Bizum 0.20, Tarjeta 19.20; cambio 0.00";
    QTest::newRow("sin efectivo donde no se cobra en efectivo") << documentoCobro({{kTarjeta, 19.5}}) << qint64(1)
                                                                << "Tarjeta 19.50; cambio 0.00";
}

void TestServicioCobro::cobrosAceptados()
{
    QFETCH(QString, documento);
    QFETCH(qint64, puedeFacturar);
    QFETCH(QString, guardado);
    // Written straight to the database, before the table is opened, so the whole case runs under
    // the permission of its row.
    ejecutarSql("UPDATE areas SET puede_facturar = " + std::to_string(puedeFacturar) + " WHERE id = 1");
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    QVERIFY(ok(GBL::oCn->checkOut(documento, QString(), 0)));
    sinAvisos();
    // value(0) gives a default invoice when the list is empty, so a missing invoice shows up as a
    // failed comparison and not as an access out of range.
    const FacturaGuardada f = facturas().value(0);
    QCOMPARE(f.total, qint64(1950));
    // Rebuilds the expected text from the stored invoice. What is not a tip reads as change, so an
    // exact payment ends in "cambio 0.00".
    QCOMPARE(f.cobros.join(", ") + (f.tipoCambio == kPropina ? "; propina " : "; cambio ") + euros(f.cambio), guardado);
}

// Payments that must be refused, with the start of the message expected. Many rows keep the sums
// right so that a single rule is broken, which shows that this rule is the one that answers.
void TestServicioCobro::cobrosRechazados_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<QString>("error");
    // The document holds 19.50.
    QTest::newRow("un céntimo de menos") << documentoCobro({{kTarjeta, 19.49}}) << qint64(0)
                                         << "El importe de los cobros es menor que el total.";
    // 9.75 + 9.74 = 19.49: the shortfall has to be found in the sum, since neither payment is
    // wrong by itself.
    QTest::newRow("un céntimo de menos entre dos") << documentoCobro({{kEfectivo, 9.75}, {kTarjeta, 9.74}}) << qint64(0)
                                                   << "El importe de los cobros es menor que el total.";
    // -1.00 + 20.50 is exactly 19.50, so a check of the sum alone would let it through.
    QTest::newRow("importe negativo") << documentoCobro({{kEfectivo, -1.0}, {kTarjeta, 20.5}}) << qint64(0)
                                      << "No puede haber importes negativos";
    QTest::newRow("cambio negativo") << documentoCobro({{kEfectivo, 19.5}}, kCambio, -0.5) << qint64(0)
                                     << "No puede haber importes negativos";
    QTest::newRow("sin cobros") << documentoCobro({}) << qint64(0) << "Debe elegir algún método de pago";
    // 5.50 is the true excess over 19.50; what is wrong is taking a tip out of a cash payment.
    QTest::newRow("propina en efectivo") << documentoCobro({{kEfectivo, 25.0}}, kPropina, 5.5) << qint64(0)
                                         << "No se puede elegir propina cuando el pago es en efectivo.";
    QTest::newRow("cambio sin efectivo") << documentoCobro({{kTarjeta, 25.0}}, kCambio, 5.5) << qint64(0)
                                         << "No se puede elegir cambio si no se paga nada en efectivo.";
    // The message has to name both figures: 20.00 less 19.50 leaves 0.50, while the client
    // declared 1.00.
    QTest::newRow("cambio que no es lo que sobra") << documentoCobro({{kEfectivo, 20.0}}, kCambio, 1.0) << qint64(0)
                                                   << "Lo que sobra de los cobros es 0.50, no 1.00: el total del documento "
                                                      "es 19.50. Vuelva a abrir el cobro";
    // 21.00 less 19.50 does leave 1.50, so the excess is right, but 1.00 in cash cannot give back
    // 1.50.
    QTest::newRow("cambio mayor que el efectivo") << documentoCobro({{kEfectivo, 1.0}, {kTarjeta, 20.0}}, kCambio, 1.5)
                                                  << qint64(0)
                                                  << "El cambio (1.50) no puede ser mayor que lo pagado en efectivo (1.00)";
    QTest::newRow("forma de pago desconocida") << documentoCobro({{99, 19.5}}) << qint64(0) << "La forma de pago 99 no existe";
    // 10.00 + 9.50 covers the total, so the refusal comes from the repeated form and not from the
    // amount.
    QTest::newRow("forma de pago dos veces") << documentoCobro({{kTarjeta, 10.0}, {kTarjeta, 9.5}}) << qint64(0)
                                             << "La forma de pago 2 aparece dos veces en el documento de cobro";
    QTest::newRow("fracciones de céntimo") << documentoCobro({{kTarjeta, 19.505}}) << qint64(0)
                                           << "Fila 1 del documento de cobro: «importe» debe ser un importe con dos "
                                              "decimales como mucho";
    // Written by hand to put two change entries in one document. It has no payments either, so
    // this message is expected ahead of the one for an empty payment list.
    QTest::newRow("dos entradas de cambio") << QStringLiteral("[{\"id_fpago\":0,\"tipoCambio\":1,\"importe\":0.0},"
                                                              "{\"id_fpago\":0,\"tipoCambio\":1,\"importe\":0.0}]")
                                            << qint64(0)
                                            << "El documento de cobro tiene más de una entrada de cambio («id_fpago» 0)";
    // The figure is right, but it is quoted: the amount must be a JSON number and is not converted
    // from text.
    QTest::newRow("importe en texto") << QStringLiteral("[{\"id_fpago\":2,\"tipoCambio\":0,\"importe\":\"19.50\"}]")
                                      << qint64(0) << "Fila 1 del documento de cobro: «importe» debe ser un número";
    QTest::newRow("no es JSON") << QStringLiteral("Tarjeta 19.50") << qint64(0) << "El documento de cobro no es JSON válido";
    QTest::newRow("área que no factura") << documentoCobro({{kTarjeta, 19.5}}) << qint64(2)
                                         << "Este dispositivo no tiene permiso para facturar";
    // 5.00 + 14.50 = 19.50. Area value 1 accepts a card alone, as cobrosAceptados_data() shows, so
    // it is the cash part that gets this refused.
    QTest::newRow("área que no cobra en efectivo") << documentoCobro({{kEfectivo, 5.0}, {kTarjeta, 14.5}}) << qint64(1)
                                                   << "Este dispositivo no puede cobrar en efectivo";
}

// Runs each bad payment against the same 19.50 document and checks three things: the message, a
// database left as it was, and a number not used up.
void TestServicioCobro::cobrosRechazados()
{
    QFETCH(QString, documento);
    QFETCH(qint64, puedeFacturar);
    QFETCH(QString, error);
    ejecutarSql("UPDATE areas SET puede_facturar = " + std::to_string(puedeFacturar) + " WHERE id = 1");
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    // Taken after ordering and just before checkout, so that any difference can only come from the
    // refused payment.
    const std::string antes = huella();
    QVERIFY(!ok(GBL::oCn->checkOut(documento, QString(), 0)));
    // Only the beginning is compared, which lets a message go on after the expected text. QVERIFY2
    // prints the real one when it differs.
    QVERIFY2(ultimoError().startsWith(error), qPrintable(ultimoError()));
    QCOMPARE(huella(), antes);
    // Nothing was taken: the next invoice still gets the first number.
    QCOMPARE(datos().numero, qint64(1));
}

// Four devices on four tables invoice together, three rounds running. The numbers are checked once
// at the end, over the twelve invoices.
void TestServicioCobro::dosDispositivosFacturanALaVez()
{
    constexpr int kDispositivos = 4;
    constexpr int kRondas = 3;
    httplib::Client preparar("127.0.0.1", s->puerto());
    // The uuid tells one device from another; without a different one per index, the requests
    // would come from a single device.
    const auto camarero = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=simultaneo-" + std::to_string(i); };
    // A failed connection gives an empty result, so that is tested before the status is read. The
    // body carries its own quotes because the answer is a JSON string.
    const auto esOk = [](const httplib::Result &r) { return r && r->status == 200 && r->body == "\"OK\""; };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        for (int i = 0; i < kDispositivos; ++i) {
            // Preparation is sequential: device i takes table 101 + i and orders one dish. Only
            // the checkouts compete.
            QVERIFY(esOk(preparar.Get(camarero(i) + "&prcs=2&av=1&comensales=2&id_mesa=" + std::to_string(101 + i))));
            QVERIFY(esOk(preparar.Get(camarero(i) + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1")));
        }
        // Every device invoices at the same moment.
        std::promise<void> salida;
        // A starting gate: the threads wait on copies of one future and are released together.
        // Without it, the first requests could be over before the last thread had started.
        const std::shared_future<void> todos = salida.get_future().share();
        std::vector<std::future<bool>> respuestas;
        for (int i = 0; i < kDispositivos; ++i) {
            // std::launch::async asks for a real thread; a deferred task would not run until
            // get(), one after another. The index is captured by value because the loop changes it
            // while the threads run.
            respuestas.push_back(std::async(std::launch::async, [&, i] {
                servicio::CuerpoPost c;
                c.x = "89";
                c.uuid = "simultaneo-" + std::to_string(i);
                c.prcs = 13;
                c.jsonCheckOut = documentoCobro({{kTarjeta, 8.5}}).toStdString();
                httplib::Client cliente("127.0.0.1", s->puerto());
                // The body and the client are built before waiting, so that little more than the
                // request itself remains once the gate opens.
                todos.wait();
                return esOk(cliente.Post("/WcfServiceLibraryMorlant/QuorvelPost", servicio::escribirCuerpoPost(c),
                                         "text/plain"));
            }));
        }
        // Must come before the get() calls below: the threads are held at the gate until then, and
        // waiting for their answers first would never end.
        salida.set_value();
        for (auto &r : respuestas)
            QVERIFY(r.get());
    }
    // One series, every number once and none skipped.
    QList<qint64> numeros;
    for (const FacturaGuardada &f : facturas()) {
        QCOMPARE(f.serie, serie("T"));
        numeros << f.numero;
    }
    // Sorting first leaves the order of the invoices out of the comparison. Against 1 to 12, a
    // repeated number and a skipped one both fail.
    std::sort(numeros.begin(), numeros.end());
    QList<qint64> esperados;
    for (int n = 1; n <= kDispositivos * kRondas; ++n)
        esperados << n;
    QCOMPARE(numeros, esperados);
}

// Makes the database fail in the middle of invoicing, first for a part and then for the whole
// document, and checks that neither attempt leaves a trace.
void TestServicioCobro::facturaQueFallaNoDejaNada()
{
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Croquetas de jamón"));
    tocarOrigen(QStringLiteral("Menú del día#2"));
    // The split is kept as text, so the same part can be tried under the failure and again once it
    // is gone. It holds a croquette at 8.50 and a menu at 14.50, hence the 23.00 paid below.
    const QString division = jsonDividir();
    // The disk gives up once the invoice, its lines and the document's are written.
    ejecutarSql("CREATE TRIGGER falla BEFORE INSERT ON factura_cobros BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    // In SQLite, RAISE(ABORT) undoes only the statement that fired it. Rows written earlier in the
    // transaction stay until it is rolled back, and this comparison would show them.
    const std::string antes = huella();
    for (const QString &d : {division, QString()}) {
        const double total = d.isEmpty() ? 143.33 : 23.0;
        // Counted before each attempt, so that one failure is seen to bring exactly one message to
        // the waiter.
        const qsizetype vistos = s->dialogos.vistos.size();
        QVERIFY(!ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, total}}), d, 0)));
        QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
        QCOMPARE(huella(), antes);
    }
    // Once it works again, the numbers start where they would have.
    ejecutarSql("DROP TRIGGER falla");
    // The split made before the failures is sent unchanged: it still fits, because the document
    // was not altered.
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 23.0}}), division, 0)));
    QCOMPARE(facturas().size(), 1);
    QCOMPARE(facturas().first().numero, qint64(1));
}

// Prints the bill of a whole document and compares its text, from heading to closing rule, then
// invoices that document with the same payment.
void TestServicioCobro::cuentaImpresa()
{
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    abrir(0, 0);
    const QString mesa = GBL::rowMesaActual.mesa;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"), 2);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Gives away one of the two beers. The bill then charges 2.50 for the line, with the gift
    // noted beneath it.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    dosMenus();
    // 17.00 + 2.50 + 29.00 = 48.50, so 50.00 in cash leaves 1.50 of change.
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kEfectivo, 50.0}}, kCambio, 1.5), QString(), 0)));

    // The table shows the bill printed; the document stays open and can be invoiced.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(3));
    QCOMPARE(GBL::lstMesas.first().color, QStringLiteral("yellow"));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Three lines for six units: the two menus share a line, although their choices differ.
    QCOMPARE(GBL::lstDocActual.size(), 3);

    const QStringList ficheros = QDir(s->colaImpresion()).entryList({QStringLiteral("*-cuenta.txt")}, QDir::Files);
    QCOMPARE(ficheros.size(), 1);
    QFile f(QDir(s->colaImpresion()).filePath(ficheros.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // The paper is 42 characters wide. Lines are measured after decoding UTF-8, because in bytes
    // an accented letter would count twice.
    for (const QString &l : texto.split(QLatin1Char('\n')))
        QVERIFY2(l.size() <= 42, qPrintable(l));
    const QString regla = QString(42, QLatin1Char('='));
    const QString guiones = QString(42, QLatin1Char('-'));
    const QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The expected text stops at the space after the date, so the time that follows is not
    // compared.
    QVERIFY2(texto.startsWith(regla + QStringLiteral("\nCUENTA\nMesa: %1 (Comedor)\nComensales: 2\nCamarero: Marta\nFecha: %2 ")
                                          .arg(mesa, fecha)),
             qPrintable(texto));
    // Tax is taken out of the total, not added: 48.50 / 1.10 = 44.09, which leaves 4.41. The
    // second menu wraps because "al" would bring its line to 43 characters.
    const QString lineas = QStringLiteral("\nFactura simplificada, serie ") + serie("T") + QLatin1Char('\n') + guiones
                           + QLatin1Char('\n') + alineada(QStringLiteral("2 x Croquetas de jamón"), QStringLiteral("17.00"))
                           + alineada(QStringLiteral("2 x Caña"), QStringLiteral("2.50"))
                           + QStringLiteral("    Invitación: 1\n")
                           + alineada(QStringLiteral("2 x Menú del día"), QStringLiteral("29.00"))
                           + QStringLiteral("    1: Ensalada mixta, Albóndigas en salsa\n"
                                            "    2: Gazpacho andaluz, Pollo de corral\n"
                                            "    al ajillo\n")
                           + guiones + QLatin1Char('\n') + alineada(QStringLiteral("TOTAL"), QStringLiteral("48.50"))
                           + alineada(QStringLiteral("Base imponible"), QStringLiteral("44.09"))
                           + alineada(QStringLiteral("IVA 10% (incluido)"), QStringLiteral("4.41")) + guiones
                           + QLatin1Char('\n') + alineada(QStringLiteral("Efectivo"), QStringLiteral("50.00"))
                           + alineada(QStringLiteral("Cambio"), QStringLiteral("1.50")) + regla + QLatin1Char('\n');
    // endsWith() also shows that nothing is printed after the closing rule.
    QVERIFY2(texto.endsWith(lineas), qPrintable(texto));

    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, 50.0}}, kCambio, 1.5), QString(), 0)));
    QCOMPARE(facturas().size(), 1);
    sinAvisos();
}

// Prints one diner's share, where rounding by line and by total differ, and then forces a failure
// in the print queue.
void TestServicioCobro::cuentaParcialYCuentaQueNoSeImprime()
{
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Pescado del día (kg) 0.333"));
    tocarOrigen(QStringLiteral("Pescado del día (kg) 0.433"));
    tocarOrigen(QStringLiteral("Entrecot a la brasa#2"));
    const QString division = jsonDividir();
    // The share comes to 61.83, so 65.00 by card leaves a tip of 3.17. Type 1 is what makes the
    // bill read "Factura" with series F.
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 65.0}}, kPropina, 3.17), division, 1)));
    // One diner's share does not mark the table: the rest can still be split.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(1));
    const QStringList ficheros = QDir(s->colaImpresion()).entryList({QStringLiteral("*-cuenta.txt")}, QDir::Files);
    QCOMPARE(ficheros.size(), 1);
    QFile f(QDir(s->colaImpresion()).filePath(ficheros.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // A weighed plate by its weight, rounded on its own; the total, once, as the split page showed it.
    QVERIFY2(texto.contains(QStringLiteral("\nCUENTA PARCIAL\n")), qPrintable(texto));
    const QString guiones = QString(42, QLatin1Char('-'));
    // The printed lines add up to 17.32 + 22.52 + 22.00 = 61.84, one cent over the 61.83 charged,
    // and the rounding line makes up for it. The entrecot keeps its number 2 although it is the
    // only one on this bill.
    QVERIFY2(texto.contains(QStringLiteral("\nFactura, serie ") + serie("F") + QLatin1Char('\n') + guiones + QLatin1Char('\n')
                            + alineada(QStringLiteral("0.333 x Pescado del día (kg)"), QStringLiteral("17.32"))
                            + alineada(QStringLiteral("0.433 x Pescado del día (kg)"), QStringLiteral("22.52"))
                            + alineada(QStringLiteral("1 x Entrecot a la brasa"), QStringLiteral("22.00"))
                            + QStringLiteral("    2: Poco hecho, Patatas fritas\n") + guiones + QLatin1Char('\n')
                            + alineada(QStringLiteral("Redondeo"), QStringLiteral("-0.01"))
                            + alineada(QStringLiteral("TOTAL"), QStringLiteral("61.83"))),
             qPrintable(texto));
    QVERIFY2(texto.contains(alineada(QStringLiteral("Tarjeta"), QStringLiteral("65.00"))
                            + alineada(QStringLiteral("Propina"), QStringLiteral("3.17"))),
             qPrintable(texto));

    // A spool that cannot be written: the waiter is told, and the table is not marked.
    QDir(s->colaImpresion()).removeRecursively();
    // An ordinary file takes the place of the queue's directory, so no bill can be created under
    // that path.
    QFile estorbo(s->colaImpresion());
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    QVERIFY(!ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 143.33}}), QString(), 0)));
    QVERIFY2(ultimoError().startsWith(QStringLiteral("No se pudo imprimir la cuenta: ")), qPrintable(ultimoError()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(1));
}

// Invoices a document, recovers it, adds a dish and invoices it again, checking that the first
// invoice is kept as void and its number is not given out twice.
void TestServicioCobro::recuperarAnulaLaFactura()
{
    abrir(0, 0);
    const qint64 mesa = GBL::rowMesaActual.idMesa;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 17.0}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    const QList<DRowDocRecuperado> pagados = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(pagados.size(), 1);
    DocRecJson peticion;
    // The recovery request is built from the row the service listed, the way the client sends it.
    peticion.doc = pagados.first();
    QVERIFY(ok(GBL::oCn->recuperarDoc(peticion.texto())));

    // Back on its table with its lines to pay again; its invoice is void and keeps its number.
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa, 0)));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    pedir(QStringLiteral("Croquetas de jamón"));
    // Three croquettes at 8.50: the two recovered and the one just added.
    QCOMPARE(datos().total, 25.5);
    QCOMPARE(datos().numero, qint64(2));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 25.5}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    const QList<FacturaGuardada> lista = facturas();
    // Two invoices remain for one document: the void one with number 1 and the valid one with
    // number 2.
    QCOMPARE(lista.size(), 2);
    QVERIFY(lista.at(0).anulada);
    QVERIFY(!lista.at(1).anulada);
    QCOMPARE(lista.at(1).numero, qint64(2));
    // The document is offered again with the amount of its second invoice, not the 17.00 of the
    // first.
    QCOMPARE(esperar(GBL::oCn->getDocsRecuperar()).value(0).totalImporte, 25.5);
    sinAvisos();
}

namespace {

// What the ticket showed of a line, as a bill prints it.
QString comoEnLaCuenta(const DRowArtDocActual &l)
{
    // QString::number() drops trailing zeros, so 2.0 prints as "2" and 0.355 stays "0.355", as on
    // the bill. The amount goes through cents to get its two decimals.
    QString texto = alineada(QString::number(l.uds) + QStringLiteral(" x ") + l.nombre, euros(Dinero::centimos(l.importe)));
    // The gift line appears only when something was given away: 0.1 kg gives "Invitación: 0.1"
    // under the dish.
    if (l.udsRegalo > 0)
        texto += QStringLiteral("    Invitación: ") + QString::number(l.udsRegalo) + QLatin1Char('\n');
    return texto;
}

} // namespace

void TestServicioCobro::papelComoLaPantalla()
{
    // A weighed plate with some of it given away, beers with one given away, croquettes: the
    // part holding the first two, then the rest. Each bill and each invoice lists what the
    // ticket showed of those lines and what checkout asked for, tax included.
    abrir(0, 0);
    pesar(QStringLiteral("Marisco a la plancha (kg)"), 0.355);
    pedir(QStringLiteral("Caña"), 2);
    pedir(QStringLiteral("Croquetas de jamón"));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    for (const auto &[nombre, regalo] : {std::pair{QStringLiteral("Caña"), 1.0},
                                         std::pair{QStringLiteral("Marisco a la plancha (kg)"), 0.1}}) {
        // arg() writes the doubles in short form, so the gifts travel as 1 and 0.1.
        QVERIFY2(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=%2")
                                                    .arg(linea(nombre)).arg(regalo))),
                 qPrintable(ultimoError()));
    }
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Kept as a copy: GBL::lstDocActual is read again after the part is invoiced, and the bills
    // are compared with what the ticket showed before that.
    const QList<DRowArtDocActual> pantalla = GBL::lstDocActual;
    QCOMPARE(pantalla.size(), 3);
    // 0.255 kg paid at 65.00 is 16.575: the ticket shows it as an invoice bills it.
    QCOMPARE(pantalla.at(0).importe, 16.58);

    // Returns the text of the bill whose file name sorts last, taken as the latest. If it cannot
    // be opened the result is empty, and the contains() checks that follow fail.
    const auto ultimaCuenta = [this] {
        QStringList ficheros = QDir(s->colaImpresion()).entryList({QStringLiteral("*-cuenta.txt")}, QDir::Files, QDir::Name);
        QFile f(QDir(s->colaImpresion()).filePath(ficheros.value(ficheros.size() - 1)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Compares the newest stored invoice with the ticket's lines and with the printed tax. A
    // QVERIFY or QCOMPARE that fails in here leaves only the lambda: the test is marked as failed,
    // but its body goes on.
    const auto comprobarFactura = [this](const QList<DRowArtDocActual> &lineas, qint64 total, const QString &cuenta) {
        // The service runs in this same process, so its database is read under its own mutex, held
        // until the lambda returns.
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement f(s->almacen().db(), "SELECT id, total, impuesto, porcentaje, cuota FROM facturas ORDER BY id DESC");
        QVERIFY(f.executeStep());
        QCOMPARE(f.getColumn(1).getInt64(), total);
        const QString impuesto = QStringLiteral("%1 %2% (incluido)")
                                     .arg(QString::fromStdString(f.getColumn(2).getString()))
                                     .arg(f.getColumn(3).getInt64());
        QVERIFY2(cuenta.contains(alineada(impuesto, euros(f.getColumn(4).getInt64()))), qPrintable(cuenta));
        // Two zeros would also match in the comparison above, so the tax is required to be a real
        // amount.
        QVERIFY(f.getColumn(4).getInt64() > 0);
        SQLite::Statement q(s->almacen().db(),
                            "SELECT nombre, uds, uds_regalo, importe FROM factura_lineas WHERE factura = ? ORDER BY id");
        q.bind(1, f.getColumn(0).getInt64());
        for (const DRowArtDocActual &l : lineas) {
            QVERIFY(q.executeStep());
            QCOMPARE(QString::fromStdString(q.getColumn(0).getString()), l.nombre);
            QCOMPARE(q.getColumn(1).getDouble(), l.uds);
            QCOMPARE(q.getColumn(2).getDouble(), l.udsRegalo);
            QCOMPARE(q.getColumn(3).getInt64(), Dinero::centimos(l.importe));
        }
        // No row may be left over: the invoice has the given lines, in that order, and nothing
        // else.
        QVERIFY(!q.executeStep());
    };

    // The part, as the split page shows it and checkout asks for it.
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Marisco a la plancha (kg) 0.355"));
    tocarOrigen(QStringLiteral("Caña"));
    // Touched twice because each touch moves one unit, and the part takes both beers, the free one
    // included.
    tocarOrigen(QStringLiteral("Caña"));
    const double parte = totalDestino();
    // 16.58 for the seafood and 2.50 for the one beer that is paid.
    QCOMPARE(parte, 19.08);
    QVERIFY(ok(GBL::oCn->getDatosCheckOut(true, parte, 0)));
    QCOMPARE(GBL::lstDatosCheckOut.first().total, parte);
    const QString division = jsonDividir();
    // The bill and the invoice below receive the same split and payment, so paper and stored
    // invoice can be held against the same ticket lines.
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, parte}}), division, 0)));
    const QString guiones = QString(42, QLatin1Char('-'));
    const QString cuentaParcial = ultimaCuenta();
    // The rules on both sides close the block, so an extra line between the dishes and the total
    // would make this fail.
    QVERIFY2(cuentaParcial.contains(guiones + QLatin1Char('\n') + comoEnLaCuenta(pantalla.at(0))
                                    + comoEnLaCuenta(pantalla.at(1)) + guiones + QLatin1Char('\n')
                                    + alineada(QStringLiteral("TOTAL"), euros(Dinero::centimos(parte)))),
             qPrintable(cuentaParcial));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, parte}}), division, 0)));
    comprobarFactura({pantalla.at(0), pantalla.at(1)}, Dinero::centimos(parte), cuentaParcial);

    // The rest, as the ticket's foot and checkout show it.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const QList<DRowArtDocActual> resto = GBL::lstDocActual;
    QCOMPARE(resto.size(), 1);
    // Worked out by the client from the remaining lines; the comparisons below hold it against the
    // part already invoiced and against the service's own total.
    const CartaController::Cuenta cuenta = CartaController::cuenta(resto);
    QCOMPARE(cuenta.facturado, Dinero::centimos(parte));
    const double total = datos().total;
    // Compared in cents, so that a rounding difference between doubles cannot decide the result.
    QCOMPARE(Dinero::centimos(total), cuenta.porCobrar);
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kEfectivo, total}}), QString(), 0)));
    const QString cuentaFinal = ultimaCuenta();
    QVERIFY2(cuentaFinal.contains(guiones + QLatin1Char('\n') + comoEnLaCuenta(resto.at(0)) + guiones + QLatin1Char('\n')
                                  + alineada(QStringLiteral("TOTAL"), euros(cuenta.porCobrar))),
             qPrintable(cuentaFinal));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, total}}), QString(), 0)));
    comprobarFactura(resto, cuenta.porCobrar, cuentaFinal);
    sinAvisos();
}

// Runs without a graphical session. The moc file has to be included after the class, because a
// Q_OBJECT class defined in a .cpp gets its generated code that way.
QTEST_GUILESS_MAIN(TestServicioCobro)
#include "test_servicio_cobro.moc"
