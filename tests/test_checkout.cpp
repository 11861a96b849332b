/*
 * Drives a CheckoutController the way the checkout page does, through keys, row buttons and
 * awaited actions, and checks amounts, messages, posted documents and closing results. A test
 * scripts server replies and dialog answers on a ConexionPrueba, opens the controller so that it
 * reads its data, acts on it, then inspects rowDatos(), the requests received and the cierrePedido
 * spy. The GBL rows are global state shared between tests, so they are rebuilt before a test
 * starts. Replies have to be scripted before the action that sends the request.
 */
#include "app_controler.h"
#include "checkout_controller.h"
#include "conexion_prueba.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Checkout data as the service answers it: cash, card and a voucher.
QByteArray datos(const char *total, qint64 tipoCambio = 1, const char *cambio = "0.00", qint64 tipoDoc = 4)
{
    // The arg() calls fill the markers in numeric order: tipoDoc, total, tipoCambio, cambio. Total
    // and Cambio travel as quoted text while the other figures are JSON numbers, so "10.00"
    // reaches the controller with its two decimals as written.
    return QStringLiteral(R"([{"TipoStr":"Factura simplificada","TipoDoc":%1,"Fecha":"15/12/2026","Serie":"T",)"
                          R"("Numero":41,"Total":"%2","Diferencia":0,"TipoCambio":%3,"Cambio":"%4","Cobros":[)"
                          R"({"ID_Fpago":1,"Nombre":"Efectivo","EsEfectivo":true,"Importe":0},)"
                          R"({"ID_Fpago":2,"Nombre":"Tarjeta","EsEfectivo":false,"Importe":0},)"
                          R"({"ID_Fpago":3,"Nombre":"Vale","EsEfectivo":false,"Importe":0}]}])")
        .arg(tipoDoc)
        .arg(QLatin1String(total))
        .arg(tipoCambio)
        .arg(QLatin1String(cambio))
        .toUtf8();
}

// Positions in the Cobros array above, not payment ids: ID_Fpago is one higher, so kTarjeta (1) is
// posted as id_fpago 2. Reordering the rows in datos() means changing these too.
constexpr int kEfectivo = 0;
constexpr int kTarjeta = 1;
constexpr int kVale = 2;

} // namespace

// The checkout page's rules on its controller, against a scripted service and dialogs.
class TestCheckout final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around a test function, and again around each row of a
    // data-driven one, so no controller or connection outlives its row.
    void init();
    void cleanup();
    void teclado_data();
    void teclado();
    void laPrimeraTeclaSustituye();
    void botonesDeFila();
    void verificacion_data();
    void verificacion();
    void facturarConCambio();
    void soloSeEnvianFilasConImporte();
    void parcialCierraConDos();
    void facturaRechazadaSeQueda();
    void imprimirMarcaLaMesa();
    void cambiarTipoRelee();
    void facturarEsperaAlTipo();
    void aperturaFallida_data();
    void aperturaFallida();
    void atrasCierraConCero();

private:
    void abrir(const char *total, qint64 tipoCambio = 1, QVariantList args = {});
    void teclear(const QStringList &teclas);
    // The posted payment document of the last request, as sent.
    QString documentoPosteado() const;

    // Created in this order and released in reverse by cleanup(): the spy watches the controller,
    // and the controller works against the connection.
    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<CheckoutController> ctl;
    std::unique_ptr<QSignalSpy> cierre;
};

void TestCheckout::init()
{
    c = std::make_unique<ConexionPrueba>();
    // Tests change these globals (puedeFacturar, the two confirmation flags, estadoMesa), so fresh
    // rows keep one test from leaking into the next. With both flags at 0, a test that wants the
    // confirmation question has to switch it on itself.
    GBL::rowAV = DRowAreaVenta();
    GBL::rowAV.preguntarFacturar = 0;
    GBL::rowAV.preguntarImprimir = 0;
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.estadoMesa = 1;
}

void TestCheckout::cleanup()
{
    cierre.reset();
    ctl.reset();
    c.reset();
}

// Opens a checkout and returns once its data is loaded. The opening read is request number one in
// servidor.recibidas, which is why later counts start from 1. It replaces the script, so replies
// for further requests must be set after this call.
void TestCheckout::abrir(const char *total, qint64 tipoCambio, QVariantList args)
{
    c->servidor.guion = {RespuestaGuion::json(datos(total, tipoCambio))};
    ctl = std::make_unique<CheckoutController>();
    // Attached before onInit() so that a close during opening would be counted as well.
    cierre = std::make_unique<QSignalSpy>(ctl.get(), &Controlador::cierrePedido);
    ctl->setArgumentos(args);
    ctl->onInit();
    QTRY_VERIFY(!ctl->cargando());
}

void TestCheckout::teclear(const QStringList &teclas)
{
    for (const QString &t : teclas)
        ctl->clickTecla(t);
}

namespace {

// A quoted value of the posted body ("clave: '…'"); the documents here hold no quote.
QByteArray valorPosteado(const QByteArray &cuerpo, const QByteArray &clave)
{
    // The value runs from just after the opening quote to the next quote, so for "jsonCheckOut:
    // '[]'" the result is []. The key has to be present in the body.
    const QByteArray inicio = clave + ": '";
    const qsizetype desde = cuerpo.indexOf(inicio) + inicio.size();
    return cuerpo.mid(desde, cuerpo.indexOf('\'', desde) - desde);
}

} // namespace

// Reads the last request only, so call it once the post has been sent and before anything else is
// requested.
QString TestCheckout::documentoPosteado() const
{
    return QString::fromUtf8(valorPosteado(c->servidor.recibidas.last().cuerpo, "jsonCheckOut"));
}

void TestCheckout::teclado_data()
{
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("importe");
    // A digit after a leading zero gets the decimal point put in for it: 0 then 5 reads 0.5, not
    // 05 or 5.
    QTest::newRow("0 5") << QStringList{"0", "5"} << "0.5" << 0.5;
    // The whole part stops at five digits; the sixth key is ignored instead of shifting the
    // number.
    QTest::newRow("cinco enteros y un sexto") << QStringList{"1", "2", "3", "4", "5", "6"} << "12345" << 12345.0;
    QTest::newRow("dos decimales y un tercero") << QStringList{"1", ".", "2", "5", "9"} << "1.25" << 1.25;
    QTest::newRow("punto primero") << QStringList{".", "5"} << "0.5" << 0.5;
    // The text keeps the trailing point while the amount is already 1.0, so text and number are
    // checked separately.
    QTest::newRow("segundo punto") << QStringList{"1", ".", "."} << "1." << 1.0;
    QTest::newRow("borrar y seguir") << QStringList{"7", "C", "3"} << "3" << 3.0;
    QTest::newRow("ceros") << QStringList{"0", "0"} << "0.0" << 0.0;
    // The five-digit limit counts only the whole part, so two decimals still fit after it.
    QTest::newRow("enteros con punto") << QStringList{"9", "9", "9", "9", "9", ".", "9", "9"} << "99999.99" << 99999.99;
}

void TestCheckout::teclado()
{
    QFETCH(QStringList, teclas);
    // No row is selected here: the keys land on the cash row, which is the active one after
    // opening.
    abrir("10.00");
    teclear(teclas);
    QVERIFY(ctl->tecleando());
    QTEST(ctl->rowDatos().cobros.at(kEfectivo).importeTxt, "texto");
    QTEST(ctl->rowDatos().cobros.at(kEfectivo).importe, "importe");
}

void TestCheckout::laPrimeraTeclaSustituye()
{
    abrir("10.00");
    teclear({"1", "2"});
    ctl->seleccionarFila(kTarjeta);
    teclear({"4"});
    ctl->seleccionarFila(kEfectivo);
    // Coming back to a row ends typing, so the next key starts a new amount: 3 replaces the 12,
    // and only then does 5 append to give 35.
    QVERIFY(!ctl->tecleando());
    teclear({"3"});
    QCOMPARE(ctl->rowDatos().cobros.at(kEfectivo).importe, 3.0);
    teclear({"5"});
    QCOMPARE(ctl->rowDatos().cobros.at(kEfectivo).importe, 35.0);
    QCOMPARE(ctl->rowDatos().cobros.at(kTarjeta).importe, 4.0);
    // 35 + 4 over 10: 29 back.
    QCOMPARE(ctl->rowDatos().cambio, 29.0);
}

void TestCheckout::botonesDeFila()
{
    // 0.7 typed and the rest on another row: 0.1 exactly, and the sum is the total.
    abrir("0.80");
    teclear({"0", ".", "7"});
    // The rest is the total less the other rows, 0.80 - 0.70 = 0.10. The button also makes its row
    // active and ends typing, as the next checks show.
    ctl->restoEnFila(kTarjeta);
    QCOMPARE(ctl->rowDatos().cobros.at(kTarjeta).importe, 0.1);
    QCOMPARE(ctl->filaActiva(), kTarjeta);
    QVERIFY(!ctl->tecleando());
    // In plain doubles 0.7 + 0.1 falls just short of 0.8, so a naive comparison would report the
    // payment as too small. This holds the controller to cent-exact sums.
    QCOMPARE(ctl->verificar(true), QString());
    QCOMPARE(ctl->rowDatos().cambio, 0.0);
    // "T" puts the whole total on one row; "C" clears it; "R" with the others above the total goes negative.
    ctl->todoEnFila(kVale);
    QCOMPARE(ctl->rowDatos().cobros.at(kEfectivo).importe, 0.0);
    QCOMPARE(ctl->rowDatos().cobros.at(kVale).importe, 0.8);
    ctl->borrarFila(kVale);
    QCOMPARE(ctl->rowDatos().cobros.at(kVale).importe, 0.0);
    ctl->seleccionarFila(kEfectivo);
    teclear({"1"});
    // The rows were all at zero before the 1 was typed, so the rest is 0.80 - 1.00 = -0.20. The
    // sum matches the total, yet verificar() must still refuse the negative row.
    ctl->restoEnFila(kTarjeta);
    QCOMPARE(ctl->rowDatos().cobros.at(kTarjeta).importe, -0.2);
    QCOMPARE(ctl->verificar(false), QStringLiteral("No puede haber importes negativos"));
}

void TestCheckout::verificacion_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("tipoCambio");
    // As the rows below use it: 0 sets no limit, 1 refuses cash when invoicing, 2 refuses
    // invoicing altogether. Printing is not held back by either value.
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<double>("efectivo");
    QTest::addColumn<double>("tarjeta");
    QTest::addColumn<QString>("alFacturar");
    QTest::addColumn<QString>("alImprimir");
    const QString corto = QStringLiteral("El importe de los cobros es menor que el total.");
    const QString ninguno = QStringLiteral("Debe elegir algún método de pago");
    const QString propina = QStringLiteral("No se puede elegir propina cuando el pago es en efectivo.");
    const QString cambio = QStringLiteral("No se puede elegir cambio si no se paga nada en efectivo.");
    const QString sinPermiso = QStringLiteral("Este dispositivo no tiene permiso para facturar");
    const QString sinEfectivo = QStringLiteral("Este dispositivo no puede cobrar en efectivo");
    QTest::newRow("un céntimo corto") << "10.00" << qint64(1) << qint64(0) << 9.99 << 0.0 << corto << corto;
    QTest::newRow("exacto") << "10.00" << qint64(1) << qint64(0) << 10.0 << 0.0 << QString() << QString();
    QTest::newRow("un céntimo de más") << "10.00" << qint64(1) << qint64(0) << 10.01 << 0.0 << QString() << QString();
    QTest::newRow("0.1 y 0.2 pagan 0.3") << "0.30" << qint64(1) << qint64(0) << 0.1 << 0.2 << QString() << QString();
    QTest::newRow("nada") << "10.00" << qint64(1) << qint64(0) << 0.0 << 0.0 << ninguno << ninguno;
    // With nothing to pay, empty rows are accepted; the same empty rows over 10.00 give the "Debe
    // elegir" message.
    QTest::newRow("total cero sin pagos") << "0.00" << qint64(1) << qint64(0) << 0.0 << 0.0 << QString() << QString();
    // tipoCambio 3 treats the excess as a tip: 5 + 6 over 10 leaves 1, refused because part was
    // paid in cash. The next row leaves 2 from the card alone and passes.
    QTest::newRow("propina con efectivo") << "10.00" << qint64(3) << qint64(0) << 5.0 << 6.0 << propina << propina;
    QTest::newRow("propina con tarjeta") << "10.00" << qint64(3) << qint64(0) << 0.0 << 12.0 << QString() << QString();
    // Here tipoCambio is 1, so the extra 2 would be change, and there is no cash to give it from.
    QTest::newRow("cambio solo con tarjeta") << "10.00" << qint64(1) << qint64(0) << 0.0 << 12.0 << cambio << cambio;
    QTest::newRow("no puede facturar") << "10.00" << qint64(1) << qint64(2) << 0.0 << 10.0 << sinPermiso << QString();
    QTest::newRow("sin efectivo, con efectivo") << "10.00" << qint64(1) << qint64(1) << 10.0 << 0.0 << sinEfectivo << QString();
    QTest::newRow("sin efectivo, con tarjeta") << "10.00" << qint64(1) << qint64(1) << 0.0 << 10.0 << QString() << QString();
}

void TestCheckout::verificacion()
{
    QFETCH(QString, total);
    QFETCH(qint64, tipoCambio);
    QFETCH(qint64, puedeFacturar);
    QFETCH(double, efectivo);
    QFETCH(double, tarjeta);
    // Set after init() has rebuilt the row and before the controller exists.
    GBL::rowAV.puedeFacturar = puedeFacturar;
    abrir(total.toLatin1().constData(), tipoCambio);
    // Typed as a waiter would, key by key.
    for (const auto &[fila, importe] : {std::pair{kEfectivo, efectivo}, std::pair{kTarjeta, tarjeta}}) {
        ctl->seleccionarFila(fila);
        // Splitting on an empty separator gives single characters plus empty ends, which are
        // skipped: 9.99 becomes the keys 9, ".", 9, 9.
        teclear(QString::number(importe, 'f', 2).split(QString(), Qt::SkipEmptyParts));
    }
    // The same amounts are checked for invoicing (true) and for printing (false), since the device
    // permissions count only for the first.
    QTEST(ctl->verificar(true), "alFacturar");
    QTEST(ctl->verificar(false), "alImprimir");
}

void TestCheckout::facturarConCambio()
{
    abrir("10.00");
    teclear({"2", "0"});
    QCOMPARE(ctl->rowDatos().cambio, 10.0);
    GBL::rowAV.preguntarFacturar = 1;
    c->dialogos.respuestas = {true};
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().texto, QStringLiteral("¿Desea facturar este documento?"));
    // The opening read and the post; the confirmation itself sends nothing.
    QCOMPARE(c->servidor.recibidas.size(), 2);
    // The row carries what was handed over, 20, with tipoCambio 0. The closing entry has id_fpago
    // 0, the kind of change and its amount: 20 - 10 = 10.
    QCOMPARE(documentoPosteado(),
             QStringLiteral(R"([{"id_fpago":1,"tipoCambio":0,"importe":20.0},{"id_fpago":0,"tipoCambio":1,"importe":10.0}])"));
    QCOMPARE(cierre->size(), 1);
    // The signal's argument is itself a QVariant, so the spy holds one inside another and it has
    // to be unwrapped before toInt().
    QCOMPARE(cierre->first().first().value<QVariant>().toInt(), 1);
}

void TestCheckout::soloSeEnvianFilasConImporte()
{
    // Card with a tip: the change entry carries the tip; the empty rows are not sent.
    abrir("10.00", 3);
    ctl->seleccionarFila(kTarjeta);
    teclear({"1", "1", ".", "5"});
    ctl->seleccionarFila(kVale);
    // A typed zero counts as empty: the voucher row is left out just like the untouched cash row.
    // The tip is 11.5 - 10 = 1.5.
    teclear({"0"});
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(documentoPosteado(),
             QStringLiteral(R"([{"id_fpago":2,"tipoCambio":0,"importe":11.5},{"id_fpago":0,"tipoCambio":3,"importe":1.5}])"));
}

void TestCheckout::parcialCierraConDos()
{
    const QString division = QStringLiteral(R"([{"ID_Articulo":7}])");
    // The arguments are the divided lines and their total. They turn the opening read into a
    // partial one (Parcial=1), and the lines go back unchanged in jsonDivDoc when invoicing.
    abrir("12.50", 1, {division, 12.5});
    QVERIFY(c->servidor.recibidas.first().ruta.endsWith("&TipoDoc=0&prcs=12&Parcial=1&Total=12.5"));
    ctl->todoEnFila(kTarjeta);
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(QString::fromUtf8(valorPosteado(c->servidor.recibidas.last().cuerpo, "jsonDivDoc")), division);
    // A partial invoice closes with 2, where a whole one closes with 1.
    QCOMPARE(cierre->first().first().value<QVariant>().toInt(), 2);
}

void TestCheckout::facturaRechazadaSeQueda()
{
    abrir("10.00");
    ctl->todoEnFila(kTarjeta);
    // The refusal arrives as an ordinary JSON string beginning with "ERROR", not as a failed
    // request. The page must stay open with both busy flags lowered so that the user can try
    // again.
    c->servidor.guion = {RespuestaGuion::json(R"("ERROR: La serie está bloqueada")")};
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(cierre->size(), 0);
    QVERIFY(!ctl->procesando() && !ctl->enviando());
    QCOMPARE(c->dialogos.vistos.size(), 1);
}

void TestCheckout::imprimirMarcaLaMesa()
{
    abrir("10.00");
    ctl->todoEnFila(kTarjeta);
    GBL::rowAV.preguntarImprimir = 1;
    c->dialogos.respuestas = {false};
    QCoro::waitFor(ctl->imprimir());
    // Declining the question sends nothing: the count is still the opening read alone.
    QCOMPARE(c->servidor.recibidas.size(), 1);
    c->dialogos.respuestas = {true};
    // The service refuses, yet the lines are read again and the table counts as printed.
    c->servidor.guion = {RespuestaGuion::json(R"("ERROR: Sin papel")"), RespuestaGuion::json("[]")};
    QCoro::waitFor(ctl->imprimir());
    // Opening read, print request and reading of the lines, in that order, so index 2 is the last
    // one.
    QCOMPARE(c->servidor.recibidas.size(), 3);
    QVERIFY(c->servidor.recibidas.at(2).ruta.contains("prcs=6"));
    QCOMPARE(GBL::rowMesaActual.estadoMesa, qint64(2));
    QCOMPARE(cierre->size(), 0);
    QVERIFY(!ctl->procesando());
}

void TestCheckout::cambiarTipoRelee()
{
    abrir("10.00");
    // The change row's label switches between change and tip.
    QCoro::waitFor(ctl->cambiarAccion(QStringLiteral("Cambio")));
    // 1 is change and 3 is a tip; the action is chosen by the label on screen, so the second call
    // has to pass the new label.
    QCOMPARE(ctl->rowDatos().tipoCambio, qint64(3));
    QCOMPARE(ctl->rowDatos().cambioTxt, QStringLiteral("Propina"));
    QCoro::waitFor(ctl->cambiarAccion(QStringLiteral("Propina")));
    QCOMPARE(ctl->rowDatos().cambioTxt, QStringLiteral("Cambio"));
    // "Albaran" reads the data for its type.
    c->dialogos.elecciones = {1};
    // The scripted data carries TipoDoc 3 to match the second choice in the dialog, whereas
    // datos() defaults to 4.
    c->servidor.guion = {RespuestaGuion::json(datos("10.00", 1, "0.00", 3))};
    QCoro::waitFor(ctl->cambiarAccion(QStringLiteral("Tipo")));
    QVERIFY(c->servidor.recibidas.last().ruta.contains("&TipoDoc=3&prcs=12"));
    QCOMPARE(ctl->tipoDoc(), qint64(3));
    // A failed read keeps the type on screen, the albaran, with its data; dismissing changes
    // nothing.
    c->dialogos.elecciones = {0};
    c->servidor.guion = {RespuestaGuion::texto("caído", 500)};
    QCoro::waitFor(ctl->cambiarAccion(QStringLiteral("Tipo")));
    QCOMPARE(ctl->tipoDoc(), qint64(3));
    QCOMPARE(ctl->rowDatos().tipoDoc, qint64(3));
    QCOMPARE(ctl->rowDatos().total, 10.0);
    // Counted here so that the checks below measure only what later actions send.
    const auto peticiones = c->servidor.recibidas.size();
    QCoro::waitFor(ctl->cambiarAccion(QStringLiteral("Tipo")));
    QCOMPARE(c->servidor.recibidas.size(), peticiones);
    // "Facturar" posts nothing until the albaran's data is read again; then an albaran.
    ctl->todoEnFila(kTarjeta);
    c->servidor.guion = {RespuestaGuion::texto("caído", 500)};
    QCoro::waitFor(ctl->facturar());
    // One more request, and it is the read: with that failing again, the invoice is never posted
    // and the page stays open.
    QCOMPARE(c->servidor.recibidas.size(), peticiones + 1);
    QVERIFY(c->servidor.recibidas.last().ruta.contains("&TipoDoc=3&prcs=12"));
    QCOMPARE(cierre->size(), 0);
    QVERIFY(!ctl->procesando());
    // Two replies in the order they are used: the pending read first, then the post.
    c->servidor.guion = {RespuestaGuion::json(datos("10.00", 1, "0.00", 3)), RespuestaGuion::json("\"OK\"")};
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(cierre->size(), 1);
    QVERIFY(c->servidor.recibidas.last().cuerpo.contains("tipoDoc: 3,"));
    // The card's amount typed before the read is what was posted.
    QVERIFY(documentoPosteado().contains(QStringLiteral(R"({"id_fpago":2,"tipoCambio":0,"importe":10.0})")));
}

void TestCheckout::facturarEsperaAlTipo()
{
    abrir("10.00");
    ctl->todoEnFila(kTarjeta);
    // "Albaran" chosen and "Facturar" tapped at once: the invoice is posted only once the
    // albaran's series and number are on screen, and as an albaran.
    c->dialogos.elecciones = {1};
    c->servidor.guion = {RespuestaGuion::json(datos("10.00", 1, "0.00", 3)), RespuestaGuion::json("\"OK\"")};
    bool posteadoDuranteLaLectura = false;
    // Runs as the server receives a request. For the albaran's read it holds the reply back,
    // opening a window in which an early post would show up.
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        if (!p.ruta.contains("&TipoDoc=3&prcs=12"))
            return;
        // qWait keeps the event loop turning, so a controller that did not wait would get its post
        // out during these 300 ms.
        QTest::qWait(300);
        for (const PeticionRecibida &r : std::as_const(c->servidor.recibidas))
            posteadoDuranteLaLectura = posteadoDuranteLaLectura || r.metodo == "POST";
    };
    // Neither task is awaited before the other starts; that overlap is what the test is about.
    // Waiting for the first here would remove it.
    QCoro::Task<> tipo = ctl->cambiarAccion(QStringLiteral("Tipo"));
    QCoro::Task<> factura = ctl->facturar();
    // The close is the last step of the chain, so waiting for it covers the held read and the
    // post.
    QTRY_COMPARE_WITH_TIMEOUT(cierre->size(), 1, 10000);
    QVERIFY(!posteadoDuranteLaLectura);
    QCOMPARE(c->servidor.recibidas.last().metodo, QByteArray("POST"));
    QVERIFY(c->servidor.recibidas.last().cuerpo.contains("tipoDoc: 3,"));
    QCOMPARE(ctl->rowDatos().tipoDoc, qint64(3));
    // The card's amount typed before the type changed is what was posted.
    QCOMPARE(documentoPosteado(),
             QStringLiteral(R"([{"id_fpago":2,"tipoCambio":0,"importe":10.0},{"id_fpago":0,"tipoCambio":1,"importe":0.0}])"));
}

void TestCheckout::aperturaFallida_data()
{
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QVariant>("resultado");
    // An empty list closes with 0, while an error reply closes with an invalid QVariant, so the
    // caller can tell the two apart.
    QTest::newRow("sin datos") << QByteArray("[]") << "No se han podido leer los datos. Inténtelo de nuevo" << QVariant(0);
    QTest::newRow("error") << QByteArray(R"("ERROR: documento cerrado")") << "Error cargando datos" << QVariant();
}

void TestCheckout::aperturaFallida()
{
    QFETCH(QByteArray, respuesta);
    // abrir() is not used because it would script good data; the failing reply has to be the first
    // one read.
    ctl = std::make_unique<CheckoutController>();
    cierre = std::make_unique<QSignalSpy>(ctl.get(), &Controlador::cierrePedido);
    c->servidor.guion = {RespuestaGuion::json(respuesta)};
    ctl->onInit();
    QTRY_COMPARE(cierre->size(), 1);
    QTEST(c->dialogos.vistos.last().texto, "mensaje");
    QTEST(cierre->first().first().value<QVariant>(), "resultado");
}

void TestCheckout::atrasCierraConCero()
{
    abrir("10.00");
    // onVolver() answers false and the close comes through cierrePedido instead, with 0, the same
    // result as an opening without data.
    QVERIFY(!QCoro::waitFor(ctl->onVolver()));
    QCOMPARE(cierre->size(), 1);
    QCOMPARE(cierre->first().first().value<QVariant>().toInt(), 0);
}

// Runs on QCoreApplication, so the tests need no display. The .moc include below is required
// because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCheckout)
#include "test_checkout.moc"
