/*
 * Exercises DividirController without a window: a list of document lines becomes the JSON answer
 * of a scripted service, the controller reads it, and clicks move units between the origin and
 * destination sides of a row. The common path is abrir(), which scripts the answer, starts the
 * controller in a given mode and waits for the read to end. The rows then sit in the global
 * GBL::lstDividirDoc, and the tests look at them by the same index as the line they sent. In mode
 * 1 facturar() leads to the checkout route; in mode 2 it takes the moved units off and stays on
 * the page.
 */
#include "app_controler.h"
#include "casos_redondeo.h"
#include "conexion_prueba.h"
#include "dinero.h"
#include "dividir_controller.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

namespace {

// Filled by position in the lists below, so the order of the fields matters: a field put in the
// middle would shift the values of every longer initializer. Trailing fields left out keep their
// defaults.
struct Linea
{
    qint64 articulo;
    // Goes into the JSON as it is and must be UTF-8, because dump() throws on invalid bytes.
    const char *nombre;
    double uds;
    double precio;
    qint64 compuesto = 0; // the compound line it belongs to
    qint64 menu = 0;      // the menu line it belongs to
    int tipo = 0;         // 1 compound, 2 menu
    double peso = 0;
    double regalo = 0;
    // Price a dish carries for its menu, whose own line costs 0. Two dishes at 7.25 give the menu
    // its 14.50.
    double precioPadre = 0;
};

// Dishes of a menu are rows of their own that point to their parent by its article number.
// UdsOrigen starts equal to UdsTotal and UdsDestino at zero, so nothing has been moved when the
// page opens.
QByteArray respuesta(const QList<Linea> &lineas, const Dinero::Facturado &facturado = {})
{
    nlohmann::json lista = nlohmann::json::array();
    // Amounts travel as text with three decimals. A weight of 0.001 survives, but anything finer
    // would be rounded here before the controller reads it.
    const auto t = [](double v) { return QString::number(v, 'f', 3).toStdString(); };
    for (const Linea &l : lineas) {
        lista.push_back({{"ID_Articulo", l.articulo}, {"ID_ArticuloCompuesto", l.compuesto}, {"ID_ArticuloMenu", l.menu},
                         {"Nombre", l.nombre}, {"UdsTotal", t(l.uds)}, {"UdsOrigen", t(l.uds)}, {"UdsDestino", "0"},
                         {"Peso", t(l.peso)}, {"Uds", t(l.uds)}, {"UdsRegalo", t(l.regalo)},
                         {"PrecioLinea", t(l.precio)}, {"EsCompuesto", l.tipo == 1 ? 1 : 0},
                         {"NumeroCompuesto", l.compuesto > 0 ? 1 : 0}, {"EsMenu", l.tipo == 2 ? 1 : 0},
                         {"NumeroMenu", l.menu > 0 ? 1 : 0}, {"PrecioPadre", t(l.precioPadre)},
                         {"ImporteLinea", t(l.uds * l.precio)}});
        // With nothing billed before, both keys are left out of the row altogether rather than
        // sent as zero.
        if (facturado.exacto != 0 || facturado.centimos != 0) {
            lista.back()["Facturado"] = QString::number(Dinero::importe(facturado.centimos), 'f', 2).toStdString();
            // The exact amount is held in hundred-thousandths, so 2307500 is sent as "23.07500",
            // while the rounded one above is held in cents.
            lista.back()["FacturadoExacto"] = QString::number(facturado.exacto / 100000.0, 'f', 5).toStdString();
        }
    }
    return QByteArray::fromStdString(lista.dump());
}

// Beers, a weighed fish, and a set menu of two dishes whose price the dishes carry.
const QList<Linea> kLineas{{101, "Caña", 2.5, 2.2},
                           {202, "Lubina", 1, 24.0, 0, 0, 0, 0.75},
                           {500, "Menú del día", 1, 0.0, 0, 0, 2},
                           {301, "Ensalada", 1, 0.0, 0, 500, 0, 0, 0, 7.25},
                           {302, "Merluza", 1, 0.0, 0, 500, 0, 0, 0, 7.25}};

// Positions in kLineas, and so in the list the controller fills. The two dishes of the menu have
// no constant and appear in the tests as rows 3 and 4.
constexpr int kCana = 0;
constexpr int kLubina = 1;
constexpr int kMenu = 2;

} // namespace

// The split page's rules on its controller, against a scripted service, dialogs and pages.
class TestDividir final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unaUnidadOElResto();
    void elMenuSeMueveEntero();
    void totalYDocumento();
    void totalRedondeadoUnaVez();
    void partesQueSumanElDocumento();
    void facturarComprueba_data();
    void facturarComprueba();
    void facturarAbreElCobro();
    void parcialYReponer();
    void unidadesConDecimales_data();
    void unidadesConDecimales();
    void lecturaFallidaDejaLaListaVacia();

private:
    void abrir(int modo, const QList<Linea> &lineas = kLineas, const Dinero::Facturado &facturado = {});
    // Reads the live global list, so call it again after a click or a new abrir() instead of
    // keeping the reference.
    const DRowDividirDoc &l(int i) const { return GBL::lstDividirDoc.at(i); }

    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<NavegacionGuion> nav;
    std::unique_ptr<DividirController> ctl;
    // Created by abrir(), so it stays null in a test that builds its controller by hand.
    std::unique_ptr<QSignalSpy> cierre;
};

void TestDividir::init()
{
    c = std::make_unique<ConexionPrueba>();
    nav = std::make_unique<NavegacionGuion>();
    // These rows are global and would carry over from one test to the next, such as the numDecUds
    // that unidadesConDecimales() sets.
    GBL::rowAV = DRowAreaVenta();
    GBL::rowAV.nombre = QStringLiteral("Terraza");
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.mesa = QStringLiteral("T2");
}

void TestDividir::cleanup()
{
    // Taken down in the reverse order of use: the spy, then the controller it watches, then the
    // scripted pages and connection the controller works against.
    cierre.reset();
    ctl.reset();
    nav.reset();
    c.reset();
}

void TestDividir::abrir(int modo, const QList<Linea> &lineas, const Dinero::Facturado &facturado)
{
    // Replaces the whole script with one answer, which lets a test call abrir() several times and
    // start afresh each time.
    c->servidor.guion = {RespuestaGuion::json(respuesta(lineas, facturado))};
    ctl = std::make_unique<DividirController>();
    cierre = std::make_unique<QSignalSpy>(ctl.get(), &Controlador::cierrePedido);
    ctl->setArgumentos({modo});
    ctl->onInit();
    // The read finishes in the event loop, which this macro keeps running while it waits.
    QTRY_VERIFY(!ctl->cargando());
    // One row per line sent is what makes the indexes of both lists interchangeable.
    QCOMPARE(GBL::lstDividirDoc.size(), lineas.size());
}

void TestDividir::unaUnidadOElResto()
{
    abrir(1);
    QCOMPARE(ctl->getTitle(), QStringLiteral("T2 · Terraza. División parcial"));
    // Each click moves one unit or whatever is left if that is less. From 2.5 the origin goes to
    // 1.5, 0.5 and 0, the third click moving only 0.5, and a fourth changes nothing.
    const QList<std::pair<double, double>> esperado{{1.5, 1}, {0.5, 2}, {0, 2.5}, {0, 2.5}};
    for (const auto &[origen, destino] : esperado) {
        ctl->clickOrigen(kCana);
        QCOMPARE(l(kCana).udsOrigen, origen);
        QCOMPARE(l(kCana).udsDestino, destino);
    }
    // The way back follows the same step of one unit: 2.5 at the destination becomes 1.5.
    ctl->clickDestino(kCana);
    QCOMPARE(l(kCana).udsOrigen, 1.0);
    QCOMPARE(l(kCana).udsDestino, 1.5);
}

void TestDividir::elMenuSeMueveEntero()
{
    abrir(1);
    // A click on the menu line carries its dishes with it, while the beer, which belongs to no
    // menu, stays put.
    ctl->clickOrigen(kMenu);
    QCOMPARE(l(3).udsDestino, 1.0);
    QCOMPARE(l(4).udsDestino, 1.0);
    QCOMPARE(l(3).udsOrigen, 0.0);
    QCOMPARE(l(kCana).udsDestino, 0.0);
    // The menu line adds 0 and each dish adds its parent price: 7.25 + 7.25 = 14.50.
    QCOMPARE(ctl->total(), 14.5);
    ctl->clickDestino(kMenu);
    QCOMPARE(l(3).udsOrigen, 1.0);
    QCOMPARE(l(4).udsOrigen, 1.0);
    QCOMPARE(l(4).udsDestino, 0.0);
    QCOMPARE(ctl->total(), 0.0);
}

void TestDividir::totalYDocumento()
{
    abrir(1);
    // 2 beers at 2.20 and the fish by its weight: 4.40 + 0.75 x 24 = 22.40.
    ctl->clickOrigen(kCana);
    ctl->clickOrigen(kCana);
    ctl->clickOrigen(kLubina);
    QCOMPARE(ctl->total(), 22.4);
    // Rows with nothing moved are left out of the document. For the fish UdsTotal is its weight,
    // 0.75, and not the one unit that was clicked.
    QCOMPARE(ctl->getJsonDividir(),
             QStringLiteral(R"([{"ID_Articulo":101,"ID_ArticuloCompuesto":0,"NumeroCompuesto":0,"ID_ArticuloMenu":0,)"
                            R"("NumeroMenu":0,"UdsTotal":2.0,"UdsRegalo":0.0,"Peso":0.0},)"
                            R"({"ID_Articulo":202,"ID_ArticuloCompuesto":0,"NumeroCompuesto":0,"ID_ArticuloMenu":0,)"
                            R"("NumeroMenu":0,"UdsTotal":0.75,"UdsRegalo":0.0,"Peso":0.75}])"));
    // 0.1-style sums: three beers at 0.10 and two at 0.20 make 0.70, not 0.7000000000000001.
    abrir(1, {{1, "A", 3, 0.1}, {2, "B", 2, 0.2}, {3, "C", 1, 1}});
    for (int i = 0; i < 3; ++i)
        ctl->clickOrigen(0);
    ctl->clickOrigen(1);
    ctl->clickOrigen(1);
    // Compared with == on purpose: QCOMPARE is fuzzy for doubles and would also accept
    // 0.7000000000000001.
    QVERIFY(ctl->total() == 0.7);
}

void TestDividir::totalRedondeadoUnaVez()
{
    // A weighed plate moved alone: its weight times its price, half a cent away from zero
    // (0.355 × 65.00 = 23.075 is 23.08), as the service bills it.
    const QList<CasoRedondeo> casos = casosRedondeo();
    QVERIFY(!casos.isEmpty());
    for (const CasoRedondeo &caso : casos) {
        // The quantity of the case goes in as the weight of a single unit, so one click moves the
        // whole plate.
        abrir(1, {{1, "Al peso", 1, caso.precio.toDouble(), 0, 0, 0, caso.cantidad.toDouble()}, {2, "Caña", 1, 2.2}});
        ctl->clickOrigen(0);
        QCOMPARE(QString::number(ctl->total(), 'f', 2), caso.importe);
    }
}

void TestDividir::partesQueSumanElDocumento()
{
    // One weighed plate per invoice, the service telling on each row what was invoiced before:
    // each part is all billed so far rounded once less that, so the parts add up to the document.
    const QList<DocumentoEnPartes> documentos = documentosEnPartes();
    QVERIFY(!documentos.isEmpty());
    for (const DocumentoEnPartes &doc : documentos) {
        // Running sums of what the earlier invoices took, both exact and as rounded. They start at
        // zero for each document.
        Dinero::Facturado antes;
        for (qsizetype i = 0; i < doc.platos.size(); ++i) {
            QList<Linea> lineas;
            // The plates already invoiced drop out of the next reading. With three plates the
            // readings hold 1-2-3, then 2-3, then 3, so row 0 is the next one to bill.
            for (qsizetype j = i; j < doc.platos.size(); ++j)
                lineas.push_back({j + 1, "Al peso", 1, doc.platos[j].precio.toDouble(), 0, 0, 0,
                                  doc.platos[j].cantidad.toDouble()});
            // A gift beer, with UdsRegalo at 1, that is never moved and so adds nothing to the
            // parts.
            lineas.push_back({99, "Caña", 1, 2.2, 0, 0, 0, 0, 1});
            abrir(1, lineas, antes);
            ctl->clickOrigen(0);
            QCOMPARE(QString::number(ctl->total(), 'f', 2), doc.facturas.at(i));
            // The exact sum grows by the unrounded product and the cents by what the page really
            // showed. A first plate of 0.355 × 65.00 adds 2307500 and 2308.
            antes.exacto += Dinero::exacto(doc.platos[i].cantidad.toDouble(), doc.platos[i].precio.toDouble());
            antes.centimos += Dinero::centimos(ctl->total());
        }
        QCOMPARE(QString::number(Dinero::importe(antes.centimos), 'f', 2), doc.total);
    }

    // Shares counted for diners add up the same way, and count afresh after "Reponer".
    const QList<Linea> dosPlatos{{1, "Al peso", 1, 65.0, 0, 0, 0, 0.001}, {2, "Al peso", 1, 65.0, 0, 0, 0, 0.001},
                                 {3, "Caña", 1, 2.2}};
    abrir(2, dosPlatos);
    ctl->clickOrigen(0);
    // 0.001 × 65.00 is 0.065, which rounds to 0.07.
    QCOMPARE(ctl->total(), 0.07);
    QCoro::waitFor(ctl->facturar());
    ctl->clickOrigen(1);
    // Both plates make 0.13 exactly, and less the 0.07 already counted that leaves 0.06. Rounding
    // this plate alone would give 0.07 again.
    QCOMPARE(ctl->total(), 0.06);
    ctl->reponer();
    ctl->clickOrigen(1);
    // With the earlier share forgotten, the same plate is the first one again and rounds to 0.07.
    QCOMPARE(ctl->total(), 0.07);
}

void TestDividir::facturarComprueba_data()
{
    QTest::addColumn<QList<int>>("origenes");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("nada movido") << QList<int>{} << "No se han seleccionado unidades";
    // Three clicks are needed to empty the 2.5 beers, and the one on the menu brings its two
    // dishes along.
    QTest::newRow("todo movido") << QList<int>{kCana, kCana, kCana, kLubina, kMenu}
                                           << "No se pueden seleccionar todos los artículos";
}

void TestDividir::facturarComprueba()
{
    QFETCH(QList<int>, origenes);
    abrir(1);
    for (int fila : std::as_const(origenes))
        ctl->clickOrigen(fila);
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().titulo, QStringLiteral("Facturación parcial"));
    QTEST(c->dialogos.vistos.first().texto, "aviso");
    // A refused split opens no page and asks for no close, so the user is still on the split page
    // after the notice.
    QVERIFY(nav->rutas.isEmpty());
    QCOMPARE(cierre->size(), 0);
}

void TestDividir::facturarAbreElCobro()
{
    abrir(1);
    ctl->clickOrigen(kCana);
    // Plays the checkout page closing with 2 as its result, which makes the split page ask to
    // close too.
    nav->alAbrir = [](const QString &) { return QVariant(2); };
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCheckout)});
    QCOMPARE(nav->argumentos.first().size(), 2);
    // The rows still hold the split after the checkout, so the document can be built again here
    // and compared. They are emptied by onClose().
    QCOMPARE(nav->argumentos.first().at(0).toString(), ctl->getJsonDividir());
    QCOMPARE(nav->argumentos.first().at(1).toDouble(), 2.2);
    QCOMPARE(cierre->size(), 1);
    ctl->onClose();
    QVERIFY(GBL::lstDividirDoc.isEmpty());
}

void TestDividir::parcialYReponer()
{
    abrir(2);
    ctl->clickOrigen(kCana);
    ctl->clickOrigen(kMenu);
    // One beer at 2.20 plus the menu at 14.50.
    QCOMPARE(ctl->total(), 16.7);
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(ctl->total(), 0.0);
    QCOMPARE(l(kCana).udsOrigen, 1.5);
    QCOMPARE(l(kCana).udsDestino, 0.0);
    // Billed units leave the row altogether: the dish has none at either side, where before it had
    // one at the destination.
    QCOMPARE(l(3).udsOrigen + l(3).udsDestino, 0.0);
    // The one request is the opening read: a partial split in mode 2 sends nothing and opens no
    // page.
    QVERIFY(c->servidor.recibidas.size() == 1 && nav->rutas.isEmpty());
    ctl->reponer();
    // The full 2.5 units are back, including the beer already taken off.
    QCOMPARE(l(kCana).udsOrigen, 2.5);
    QCOMPARE(l(3).udsOrigen, 1.0);
    QCOMPARE(ctl->total(), 0.0);
}

void TestDividir::unidadesConDecimales_data()
{
    QTest::addColumn<qint64>("decimales");
    QTest::addColumn<double>("uds");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0 decimales") << qint64(0) << 3.0 << "3";
    // Whole amounts drop their decimals even when the area uses two; a fraction is padded to the
    // full count, so 2.5 reads "2.50".
    QTest::newRow("2 decimales, entero") << qint64(2) << 3.0 << "3";
    QTest::newRow("2 decimales, medio") << qint64(2) << 2.5 << "2.50";
    QTest::newRow("2 decimales, 0.8") << qint64(2) << 0.8 << "0.80";
    QTest::newRow("1 decimal, entero") << qint64(1) << 1.0 << "1";
}

void TestDividir::unidadesConDecimales()
{
    QFETCH(qint64, decimales);
    QFETCH(double, uds);
    GBL::rowAV.numDecUds = decimales;
    QTEST(DividirController::textoUds(uds), "texto");
}

void TestDividir::lecturaFallidaDejaLaListaVacia()
{
    // Starts with a leftover row, so an empty list at the end proves that the failed read cleared
    // it.
    GBL::lstDividirDoc = {DRowDividirDoc()};
    // Well-formed JSON with text where the article number belongs, so it is the reading of the row
    // that fails.
    c->servidor.guion = {RespuestaGuion::json(R"([{"ID_Articulo":"x"}])")};
    ctl = std::make_unique<DividirController>();
    ctl->setArgumentos({1});
    ctl->onInit();
    QTRY_VERIFY(!ctl->cargando());
    QVERIFY(GBL::lstDividirDoc.isEmpty());
    QCOMPARE(c->dialogos.vistos.size(), 1);
}

// No widgets are created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestDividir)
#include "test_dividir.moc"
