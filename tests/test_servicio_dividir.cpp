// Splitting a bill against the reference service: the partial checkout data, the lines offered
// for splitting, partial invoices that add up to the whole with their refusals, and the lines
// billed staying on the document. Requests go through the client's own operations and records.
#include "app_controler.h"
#include "base/dinero.h"
#include "casos_redondeo.h"
#include "carta_controller.h"
#include "cobro_prueba.h"
#include "dinero.h"
#include "pedidos_prueba.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <QTest>

// Drives the service under test through the client's own calls and checks that the split rows, the
// checkout data and the stored invoices agree on what a partial bill costs. A typical test orders
// articles with PruebaCobro's helpers, requests the split rows into GBL::lstDividirDoc, moves
// units with tocarOrigen(), and then checks out with jsonDividir() and a payment of
// totalDestino(). The running service `s` and the client's GBL lists are shared state, so a list
// has to be requested again after a change before its rows mean anything. QTest pairs a slot with
// its _data table, runs it once per row, and calls init() and cleanup() around each run.
class TestServicioDividir final : public QObject, private PruebaCobro
{
    Q_OBJECT

private slots:
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void datosDeCobroParciales_data();
    void datosDeCobroParciales();
    void lineasParaDividir();
    void partesSumanElTodo_data();
    void partesSumanElTodo();
    void divisionesRechazadas_data();
    void divisionesRechazadas();
    void lineasFacturadasSeQuedan();
    void redondeoComoElCliente();
    void parteAlPesoSePagaPorLoQueMuestra();
    void facturasSumanElDocumento();

private:
    // An article priced by the kilo: 0.755 kg at 48 is worth 36.24. Tests find one by its price
    // and then use its name to weigh it.
    struct Pesado
    {
        QString nombre;
        double precio = 0;
    };
    // The demo's articles sold by weight, as the service holds them.
    QList<Pesado> pesados();
};

// Reads the prices from the service's own database instead of fixing them here, so the rounding
// tests follow whatever the card holds. It needs a running service, since it goes through `s`.
QList<TestServicioDividir::Pesado> TestServicioDividir::pesados()
{
    QList<Pesado> lista;
    // Held for the whole read because the service shares this connection. It is declared before
    // the statement, so the statement is destroyed first, while the lock is still held.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(), "SELECT nombre, precio FROM articulos WHERE solo_peso <> 0 ORDER BY id");
    while (q.executeStep())
        lista.push_back({QString::fromStdString(q.getColumn(0).getString()), q.getColumn(1).getDouble()});
    return lista;
}

// Each row is a query tail plus the answer it must give. An empty error means a checkout row is
// expected; with an error text the total and difference columns are not looked at.
void TestServicioDividir::datosDeCobroParciales_data()
{
    QTest::addColumn<QByteArray>("consulta");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("diferencia");
    QTest::addColumn<QString>("error");
    // The document holds 19.50.
    QTest::newRow("una parte") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=8.5") << "8.50" << 11.0 << "";
    QTest::newRow("lo que queda entero") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=19.5") << "19.50" << 0.0 << "";
    // This is what 0.1 + 0.2 gives in binary floating point. The client may add up a part that
    // way, so the service has to take it as 0.30 and leave 19.20.
    QTest::newRow("una suma en coma flotante") << QByteArray("&TipoDoc=3&prcs=12&Parcial=1&Total=0.30000000000000004")
                                               << "0.30" << 19.2 << "";
    QTest::newRow("sin parcial el total no cuenta") << QByteArray("&TipoDoc=0&prcs=12&Total=1.0") << "19.50" << 0.0 << "";
    // One cent over the limit, while the 19.5 row above sits exactly on it and is accepted.
    QTest::newRow("más de lo que queda") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=19.51") << "" << 0.0
                                         << "El total parcial (19.51) es mayor que lo que queda por cobrar (19.50)";
    QTest::newRow("negativo") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=-1.0") << "" << 0.0
                              << "El total parcial no puede ser negativo";
    QTest::newRow("sin total") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1") << "" << 0.0
                               << "Falta el parámetro «Total»";
    QTest::newRow("tipo desconocido") << QByteArray("&TipoDoc=2&prcs=12") << "" << 0.0
                                      << "Tipo de documento desconocido: 2 (1 Factura, 3 Albaran, 4 Factura simplificada)";
}

// Sends the raw query instead of going through the client's operation, so that malformed and
// out-of-range parameters can reach the service as written in the table.
void TestServicioDividir::datosDeCobroParciales()
{
    QFETCH(QByteArray, consulta);
    QFETCH(QString, total);
    QFETCH(double, diferencia);
    QFETCH(QString, error);
    abrir(0, 0);
    // 2 x 8.50 + 2.50 gives the 19.50 that the table's rows count on; changing the order here
    // changes the expected totals and differences.
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString()
                               + consulta.toStdString());
    // The result is empty when no response arrived, so it has to be checked before its body is
    // read.
    QVERIFY(r);
    const auto j = nlohmann::json::parse(r->body);
    // The shape of the answer tells the two outcomes apart: a refusal is a single object with an
    // "error" key, a success is an array holding one row.
    if (!error.isEmpty()) {
        QVERIFY2(j.is_object(), r->body.c_str());
        QCOMPARE(QString::fromStdString(j.at("error").get<std::string>()), error);
        return;
    }
    QVERIFY2(j.is_array() && j.size() == 1, r->body.c_str());
    QCOMPARE(QString::fromStdString(j[0].at("Total").get<std::string>()), total);
    QCOMPARE(j[0].at("Diferencia").get<double>(), diferencia);
    // Every key the client reads, and their forms.
    const DRowDatosCheckOut d = DRowDatosCheckOut::fromJson(j[0]);
    QCOMPARE(d.cobros.size(), 4);
}

// Builds a document with each kind of row the split page can get (plain, partly invited, weighed,
// compound and menu), then checks the raw keys, the parsed rows and finally how an invited
// compound unit is charged.
void TestServicioDividir::lineasParaDividir()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"), 3);
    // The ticket is requested again before linea() is asked for an id, here and in the other
    // tests, so that the lookup comes after the latest orders.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    pesar(QStringLiteral("Chuletón de vaca (kg)"), 0.755);
    dosEntrecots();
    dosMenus();
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 entrecot = linea(QStringLiteral("Entrecot a la brasa"));
    const qint64 menu = linea(QStringLiteral("Menú del día"));

    // The answer as it goes on the wire: every key the client reads, in its form.
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString() + "&prcs=15");
    QVERIFY(r);
    // ordered_json keeps the keys as they came; the plain json type would sort them by name and
    // the comparison below could not check their order.
    const auto filas = nlohmann::ordered_json::parse(r->body);
    QVERIFY2(filas.is_array() && !filas.empty(), r->body.c_str());
    std::vector<std::string> claves;
    for (auto it = filas[0].begin(); it != filas[0].end(); ++it)
        claves.push_back(it.key());
    QCOMPARE(claves, (std::vector<std::string>{"ID_Articulo", "ID_ArticuloCompuesto", "ID_ArticuloMenu", "Nombre",
                                               "UdsTotal", "UdsOrigen", "UdsDestino", "Peso", "Uds", "UdsRegalo",
                                               "PrecioLinea", "EsCompuesto", "NumeroCompuesto", "EsMenu", "NumeroMenu",
                                               "PrecioPadre", "ImporteLinea"}));

    // "name | total origin destination weight units gift | price parent's price | compound menu".
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    // Flattening each row into one line of text lets a single comparison cover values, number of
    // rows and their order, with the differing row readable in the failure.
    QStringList vistas;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc)) {
        QString grupo;
        // Headers are tested first, then units by the parent they point to; a plain line falls
        // through with an empty group. A "?" in the result means the unit hangs from a parent
        // other than the expected one.
        if (f.esCompuesto || f.esMenu)
            grupo = f.esCompuesto ? QStringLiteral("compuesto") : QStringLiteral("menú");
        else if (f.idArticuloCompuesto > 0)
            grupo = QStringLiteral("unidad %1 de %2").arg(f.numeroCompuesto).arg(f.idArticuloCompuesto == entrecot ? "entrecot" : "?");
        else if (f.idArticuloMenu > 0)
            grupo = QStringLiteral("unidad %1 de %2").arg(f.numeroMenu).arg(f.idArticuloMenu == menu ? "menú" : "?");
        vistas << QStringLiteral("%1 | %2 %3 %4 %5 %6 %7 | %8 %9 | %10")
                      .arg(f.nombre)
                      .arg(f.udsTotal)
                      .arg(f.udsOrigen)
                      .arg(f.udsDestino)
                      .arg(f.peso)
                      .arg(f.uds)
                      .arg(f.udsRegalo)
                      .arg(f.precioLinea)
                      .arg(f.precioPadre)
                      .arg(grupo);
    }
    // A header carries the price per unit and no parent price, while its units carry 0 and the
    // parent's price, so adding both up does not charge a compound twice. The caña row reads 3
    // units, 1 of them invited, and a total of 4.
    QCOMPARE(vistas, QStringList({
                         "Croquetas de jamón | 3 3 0 0 3 0 | 8.5 0 | ",
                         // The invited one is counted on top: the client charges it last.
                         "Caña | 4 3 0 0 3 1 | 2.5 0 | ",
                         "Chuletón de vaca (kg) 0.755 | 1 1 0 0.755 1 0 | 48 0 | ",
                         "Entrecot a la brasa | 2 2 0 0 2 0 | 22 0 | compuesto",
                         "1: Al punto, Patatas fritas | 1 1 0 0 1 0 | 0 22 | unidad 1 de entrecot",
                         "2: Poco hecho, Patatas fritas | 1 1 0 0 1 0 | 0 22 | unidad 2 de entrecot",
                         "Menú del día | 2 2 0 0 2 0 | 14.5 0 | menú",
                         "1: Ensalada mixta, Albóndigas en salsa | 1 1 0 0 1 0 | 0 14.5 | unidad 1 de menú",
                         "2: Gazpacho andaluz, Pollo de corral al ajillo | 1 1 0 0 1 0 | 0 14.5 | unidad 2 de menú",
                     }));
    // A unit is named by one of its parts: every row has an id of its own.
    QSet<qint64> ids;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc))
        ids.insert(f.idArticulo);
    QCOMPARE(ids.size(), GBL::lstDividirDoc.size());

    // An invited unit of a compound is its last one, and costs nothing.
    ejecutarSql("UPDATE lineas SET uds_regalo = 1 WHERE id = " + std::to_string(entrecot));
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    QCOMPARE(GBL::lstDividirDoc.at(filaDividir(QStringLiteral("Entrecot a la brasa#1"))).udsRegalo, 0.0);
    QCOMPARE(GBL::lstDividirDoc.at(filaDividir(QStringLiteral("Entrecot a la brasa#2"))).udsRegalo, 1.0);
    // Touching the header moves both units: the first costs 22.00 and the invited second nothing,
    // hence 22.00 and not 44.00.
    tocarOrigen(QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(totalDestino(), 22.0);
    sinAvisos();
}

// Each row lists the touches on the split page and the amount they must add up to. A touch on a
// plain line moves one unit, on a "#n" row that unit, and on a header all of its units.
void TestServicioDividir::partesSumanElTodo_data()
{
    QTest::addColumn<QStringList>("toques");
    QTest::addColumn<double>("parte");
    QTest::newRow("una unidad de una línea") << QStringList{"Croquetas de jamón"} << 8.5;
    QTest::newRow("una línea entera") << QStringList{"Croquetas de jamón", "Croquetas de jamón", "Croquetas de jamón"}
                                      << 25.5;
    // Two of the three cañas are paid and one is invited. Moving two costs 2 x 2.50, and moving
    // the third as well leaves the amount at 5.00.
    QTest::newRow("la invitada va la última") << QStringList{"Caña", "Caña"} << 5.0;
    QTest::newRow("con la invitada") << QStringList{"Caña", "Caña", "Caña"} << 5.0;
    QTest::newRow("un plato al peso") << QStringList{"Pescado del día (kg) 0.333"} << 17.32;
    // At 52.00 a kilo the plates are 17.316 and 22.516. Added first they give 39.832, so 39.83;
    // rounding each one before adding would give 39.84.
    QTest::newRow("dos al peso se redondean juntos")
        << QStringList{"Pescado del día (kg) 0.333", "Pescado del día (kg) 0.433"} << 39.83;
    QTest::newRow("una unidad de un compuesto") << QStringList{"Entrecot a la brasa#2"} << 22.0;
    QTest::newRow("un compuesto entero") << QStringList{"Entrecot a la brasa"} << 44.0;
    QTest::newRow("una unidad de un menú") << QStringList{"Menú del día#1"} << 14.5;
    // 29.00 + 8.50 + 2.50 + 22.00 + 22.516 = 84.516, which rounds to 84.52.
    QTest::newRow("de todo un poco") << QStringList{"Menú del día", "Croquetas de jamón", "Caña", "Entrecot a la brasa#1",
                                                    "Pescado del día (kg) 0.433"}
                                     << 84.52;
}

// Invoices a part, then the rest, and checks that both add up to the whole document and that the
// rows offered afterwards have lost exactly the units moved.
void TestServicioDividir::partesSumanElTodo()
{
    QFETCH(QStringList, toques);
    QFETCH(double, parte);
    abrir(0, 0);
    documentoVariado();
    // 25.50 + 5.00 + 17.316 + 22.516 + 44.00 + 29.00, rounded once.
    const DRowDatosCheckOut entero = datos();
    QCOMPARE(entero.total, 143.33);

    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    for (const QString &t : std::as_const(toques))
        tocarOrigen(t);
    // What the split page shows is what the checkout is asked for and what is invoiced.
    QCOMPARE(totalDestino(), parte);
    QVERIFY(ok(GBL::oCn->getDatosCheckOut(true, parte, 0)));
    QCOMPARE(GBL::lstDatosCheckOut.first().total, parte);
    // The subtraction is rounded to cents because two doubles such as 143.33 and 17.32 need not
    // give the nearest double to 126.01.
    QCOMPARE(GBL::lstDatosCheckOut.first().diferencia, Dinero::redondear(entero.total - parte));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, parte}}), jsonDividir(), 0)));

    // The rest stays open, offered again for splitting without what was billed.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(!GBL::lstDocActual.isEmpty());
    const double resto = datos().total;
    // Compared in whole cents so that no floating-point sum is involved. With the 0.333 kg fish
    // the part is 17.32 and the rest is 126.016 exactly; rounding it alone to 126.02 would make
    // 143.34, so the rest has to come out as 126.01.
    QCOMPARE(qRound64(resto * 100) + qRound64(parte * 100), qRound64(entero.total * 100));
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    double quedan = 0;
    // Headers count as 0 because their units have rows of their own and would otherwise be counted
    // twice.
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc))
        quedan += f.esCompuesto || f.esMenu ? 0 : f.udsOrigen;
    // 3 croquetas, 3 cañas, 2 fish, 2 entrecot and 2 menu units were there to move.
    double movidas = 0;
    // A header touch moves two units and the others one. The mixed case moves 2 + 1 + 1 + 1 + 1 =
    // 6 and leaves 6 of the 12.
    for (const QString &t : std::as_const(toques))
        movidas += t == QStringLiteral("Entrecot a la brasa") || t == QStringLiteral("Menú del día") ? 2 : 1;
    QCOMPARE(quedan, 12 - movidas);

    // The rest invoiced whole: the two invoices add up to the cent to the whole document.
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, resto}}), QString(), 0)));
    qint64 suma = 0;
    for (const FacturaGuardada &f : facturas())
        suma += f.total;
    QCOMPARE(suma, qRound64(entero.total * 100));
    QCOMPARE(facturas().size(), 2);
    QVERIFY(facturas().first().parcial);
    // The two invoices take consecutive numbers, so the split leaves no gap in the series.
    QCOMPARE(facturas().at(1).numero, facturas().at(0).numero + 1);
    sinAvisos();
}

// Each case name selects a branch in the test body, so a new row needs a matching branch there; an
// unknown name would send the plain one-croqueta division.
void TestServicioDividir::divisionesRechazadas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("más unidades de las que quedan") << "más" << "De «Croquetas de jamón» quedan 3 unidades por facturar, no 4";
    QTest::newRow("una línea que no está") << "ajena" << "La división no corresponde al documento tal como está ahora (no "
                                                         "queda nada por facturar de su fila 999999)";
    QTest::newRow("un peso que cambió") << "peso" << "La división no corresponde al documento tal como está ahora "
                                                     "(«Pescado del día (kg) 0.333» ha cambiado)";
    QTest::newRow("media unidad de un compuesto") << "media unidad" << "Cada unidad de «Entrecot a la brasa» se factura entera";
    QTest::newRow("la fila de un compuesto") << "cabecera" << "«Entrecot a la brasa» se factura por unidades: elija cuáles";
    QTest::newRow("dos veces una línea") << "dos veces" << "«Croquetas de jamón» aparece dos veces en la división";
    QTest::newRow("todo el documento") << "todo" << "No se pueden seleccionar todos los artículos";
    QTest::newRow("nada") << "nada" << "No se han seleccionado unidades";
    QTest::newRow("con la cuenta impresa") << "impresa"
                                           << "No se puede 'facturar parcialmente' si la factura ha sido impresa o "
                                              "recuperada.\n\nDebe anular el documento previamente.";
}

// Starts from a division of one croqueta, spoils it in a single way per case, and checks that
// checkout is refused with the right message and changes nothing.
void TestServicioDividir::divisionesRechazadas()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    auto &filas = GBL::lstDividirDoc;
    // A reference into the client's list, so edits through it end up in what jsonDividir() sends.
    DRowDividirDoc &croquetas = filas[filaDividir(QStringLiteral("Croquetas de jamón"))];
    croquetas.udsDestino = 1;
    if (caso == "más") {
        croquetas.udsDestino = 4;
    } else if (caso == "ajena") {
        // Changes only the id, so the row still looks valid on the client's side but points at no
        // line of the document.
        croquetas.idArticulo = 999999;
    } else if (caso == "peso") {
        tocarOrigen(QStringLiteral("Pescado del día (kg) 0.333"));
        // The plate is moved first and its weight altered by one gram afterwards, as if the
        // document had changed since the split rows were requested.
        filas[filaDividir(QStringLiteral("Pescado del día (kg) 0.333"))].peso = 0.334;
    } else if (caso == "media unidad") {
        filas[filaDividir(QStringLiteral("Entrecot a la brasa#1"))].udsDestino = 0.5;
    } else if (caso == "cabecera") {
        filas[filaDividir(QStringLiteral("Entrecot a la brasa"))].udsDestino = 1;
    } else if (caso == "dos veces") {
        // Appending can reallocate the list and leave `croquetas` dangling, so nothing may use
        // that reference after this point.
        filas.append(croquetas);
    } else if (caso == "todo") {
        // Moves the unit rows and leaves the headers alone, since a header with units to move is a
        // different refusal, covered by "cabecera".
        for (DRowDividirDoc &f : filas)
            if (!f.esCompuesto && !f.esMenu)
                f.udsDestino = f.udsOrigen;
    } else if (caso == "nada") {
        // Takes back the croqueta moved by default, so the division is empty.
        croquetas.udsDestino = 0;
    } else if (caso == "impresa") {
        QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 143.33}}), QString(), 0)));
    }
    // Taken after the case's own steps, because printing the bill in "impresa" may change the
    // stored state and must not count as a change made by the refused checkout.
    const std::string antes = huella();
    // The tip fills the gap between the moved units and the 150.00 paid: 141.50 for one croqueta,
    // 6.67 for the whole document. Payment and amount balance in each case, which leaves the
    // division as the reason for the refusal.
    QVERIFY(!ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 150.0}}, kPropina, 150.0 - totalDestino()), jsonDividir(), 0)));
    // Only the start is compared, so the dialog may add text after the message.
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(error), qPrintable(s->dialogos.vistos.last().texto));
    QCOMPARE(huella(), antes);
}

// Follows one document from a partial invoice to its close, checking that invoiced units stay
// stored while the ticket, edits and deletion act on what is left.
void TestServicioDividir::lineasFacturadasSeQuedan()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"));
    dosEntrecots();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Croquetas de jamón"));
    tocarOrigen(QStringLiteral("Entrecot a la brasa#1"));
    // One croqueta at 8.50 and one entrecot at 22.00 make the 30.50 paid.
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 30.5}}), jsonDividir(), 0)));

    // The ticket shows what is left to pay, and a line's units are what is left of it.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 3);
    // Copied by value because the list is requested again below, while the line's id is still
    // needed for the edit, the deletion and the database check.
    const DRowArtDocActual croquetas = GBL::lstDocActual.first();
    QCOMPARE(croquetas.uds, 2.0);
    QCOMPARE(croquetas.importe, 17.0);
    QCOMPARE(croquetas.udsPlato1, 2);
    QCOMPARE(GBL::lstDocActual.at(2).uds, 1.0);
    // The units sent are those left to pay, not the line's stored total, so 1.0 here leaves one
    // croqueta open beside the one already invoiced.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=1.0").arg(croquetas.morlantID))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);

    // A compound with a unit invoiced keeps its units as they are.
    const qint64 entrecot = linea(QStringLiteral("Entrecot a la brasa"));
    QVERIFY(!ok(GBL::oCn->getCompuestos(false, entrecot, 0)));
    QCOMPARE(ultimoError(), QStringLiteral("Ya se facturaron unidades de «Entrecot a la brasa»: su ficha ya no se puede cambiar"));
    QVERIFY(!ok(GBL::oCn->borrarArticulo(entrecot)));
    QCOMPARE(ultimoError(), QStringLiteral("Ya se facturaron unidades de «Entrecot a la brasa»: no se puede borrar"));
    // The two refusals above were expected, so their dialogs are dropped before sinAvisos() runs
    // at the end.
    s->dialogos.vistos.clear();

    // Deleting a line takes away only what was not invoiced.
    QVERIFY(ok(GBL::oCn->borrarArticulo(croquetas.morlantID)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(), "SELECT uds, facturadas FROM lineas WHERE id = ?");
        q.bind(1, std::int64_t(croquetas.morlantID));
        QVERIFY(q.executeStep());
        QCOMPARE(q.getColumn(0).getDouble(), 1.0);
        QCOMPARE(q.getColumn(1).getDouble(), 1.0);
    }

    // With the rest invoiced the document closes; the invoices hold the croqueta, one entrecot
    // and then the caña and the other entrecot.
    QCOMPARE(datos().total, 24.5);
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 24.5}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(GBL::lstDocs.isEmpty());
    // value(0) gives a default row if the list is empty, so the comparison fails cleanly instead
    // of reading out of range.
    QCOMPARE(esperar(GBL::oCn->getDocsRecuperar()).value(0).totalImporte, 55.0);
    sinAvisos();
}

// Checks the service's and the client's rounding against the shared table and then against each
// other. If they differed by a cent, the amount shown by the client would not match what the
// service charges.
void TestServicioDividir::redondeoComoElCliente()
{
    // Works on integers: 0.333 kg at 52.00 is 333 thousandths by 5200 cents, 1731.6 cents, rounded
    // to 1732 only when the sum is read.
    const auto delServicio = [](double cantidad, double precio) {
        servicio::SumaExacta suma;
        suma.sumar(servicio::aMilesimas(cantidad), servicio::aCentimos(precio));
        return suma.centimos();
    };
    const auto delCliente = [](double cantidad, double precio) {
        return Dinero::centimosDeExacto(Dinero::exacto(cantidad, precio));
    };
    const QList<CasoRedondeo> casos = casosRedondeo();
    // An empty table would make the loop pass without checking anything.
    QVERIFY(!casos.isEmpty());
    for (const CasoRedondeo &c : casos) {
        const qint64 esperado = Dinero::centimos(c.importe.toDouble());
        QCOMPARE(delServicio(c.cantidad.toDouble(), c.precio.toDouble()), esperado);
        QCOMPARE(delCliente(c.cantidad.toDouble(), c.precio.toDouble()), esperado);
    }
    // Every gram up to 3 kg at each weighed price of the card, and at prices ending in odd cents.
    QList<double> precios;
    for (const Pesado &p : pesados())
        precios << p.precio;
    QVERIFY(precios.size() >= 3);
    for (const QString &p : preciosImpares())
        precios << p.toDouble();
    for (const double precio : std::as_const(precios)) {
        // Counts in whole grams and divides once per step; adding 0.001 repeatedly would build up
        // error and stop testing the exact weights.
        for (int gramos = 1; gramos <= 3000; ++gramos) {
            const double kilos = gramos / 1000.0;
            // Compared by hand so that a failure names the weight and price, which comparing the
            // two amounts alone would not show.
            if (delCliente(kilos, precio) != delServicio(kilos, precio))
                QFAIL(qPrintable(QStringLiteral("%1 kg a %2").arg(kilos).arg(precio)));
        }
    }
}

// For a weighed plate, pays exactly the amount the split page shows and expects the checkout to
// accept it and store that same total.
void TestServicioDividir::parteAlPesoSePagaPorLoQueMuestra()
{
    // The cases of the shared table whose price is one of the card's weighed articles.
    for (const CasoRedondeo &caso : casosRedondeo()) {
        QString nombre;
        for (const Pesado &p : pesados())
            if (Dinero::centimos(p.precio) == Dinero::centimos(caso.precio.toDouble()))
                nombre = p.nombre;
        // The table also has prices that no weighed article on the card has; those cases cannot be
        // ordered here.
        if (nombre.isEmpty())
            continue;
        // QTest's init() runs once for the whole function, so each case restarts the service
        // itself. terminar() goes first because one is already running, and cleanup() stops the
        // last one.
        terminar();
        iniciar();
        abrir(0, 0);
        pesar(nombre, caso.cantidad.toDouble());
        // Something has to stay behind, since a division that takes the whole document is refused.
        pedir(QStringLiteral("Caña"));
        QVERIFY(ok(GBL::oCn->getDividirDoc()));
        // Split rows for weighed plates are named by article and weight, such as "Chuletón de vaca
        // (kg) 0.755", so the table's weight text is used as it is written.
        tocarOrigen(nombre + QLatin1Char(' ') + caso.cantidad);
        // The split shows it, checkout is given it, and exactly that pays it.
        const double parte = totalDestino();
        QCOMPARE(QString::number(parte, 'f', 2), caso.importe);
        QVERIFY(ok(GBL::oCn->getDatosCheckOut(true, parte, 0)));
        QCOMPARE(GBL::lstDatosCheckOut.first().total, parte);
        QVERIFY2(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, parte}}), jsonDividir(), 0)),
                 qPrintable(nombre + QLatin1Char(' ') + caso.cantidad + QLatin1String(": ") + ultimoError()));
        QCOMPARE(facturas().last().total, Dinero::centimos(parte));
        sinAvisos();
    }
}

void TestServicioDividir::facturasSumanElDocumento()
{
    // The shared table's documents: weighed plates invoiced one by one for what the split page
    // shows, then the rest (a beer given away) for what the ticket and checkout show. Parts that
    // rounded up are taken back by the next, never by clamping the last at nothing.
    for (const DocumentoEnPartes &doc : documentosEnPartes()) {
        terminar();
        iniciar();
        abrir(0, 0);
        QStringList nombres;
        for (const CasoRedondeo &plato : doc.platos) {
            for (const Pesado &p : pesados()) {
                // Prices are matched in whole cents to avoid comparing doubles.
                if (Dinero::centimos(p.precio) != Dinero::centimos(plato.precio.toDouble()))
                    continue;
                pesar(p.nombre, plato.cantidad.toDouble());
                nombres << p.nombre + QLatin1Char(' ') + plato.cantidad;
            }
        }
        // Catches a plate whose price no article has, and also one matched by two articles, which
        // would have been weighed twice.
        QCOMPARE(nombres.size(), doc.platos.size());
        // The invited caña adds nothing to the sum but keeps the document open, so that even the
        // last plate can be split off without selecting everything.
        pedir(QStringLiteral("Caña"));
        QVERIFY(ok(GBL::oCn->getDocHotelActual()));
        QVERIFY(ok(GBL::oCn->updArtCalculadora(
            QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));

        qint64 facturado = 0;
        // The rows are requested again for each plate because earlier invoices change what the
        // next part costs. Under this rule plates of 17.316 and 22.516 would be billed as 17.32
        // and then 22.51, closing on 39.83.
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            QVERIFY(ok(GBL::oCn->getDividirDoc()));
            tocarOrigen(nombres.at(i));
            const double parte = totalDestino();
            // doc.facturas holds one amount per plate, in order, and a last one for the rest.
            QCOMPARE(QString::number(parte, 'f', 2), doc.facturas.at(i));
            QVERIFY(ok(GBL::oCn->getDatosCheckOut(true, parte, 0)));
            QCOMPARE(GBL::lstDatosCheckOut.first().total, parte);
            // A part can come to 0.00, and then it is invoiced with no payment at all instead of
            // one of zero.
            const QList<PagoPrueba> pagos = parte > 0 ? QList<PagoPrueba>{{kEfectivo, parte}} : QList<PagoPrueba>{};
            QVERIFY2(ok(GBL::oCn->checkOut(documentoCobro(pagos), jsonDividir(), 0)), qPrintable(ultimoError()));
            QCOMPARE(facturas().last().total, Dinero::centimos(parte));
            facturado += Dinero::centimos(parte);
        }

        // The ticket's foot, the tables' list and checkout agree on the rest, and it closes the sum.
        QVERIFY(ok(GBL::oCn->getDocHotelActual()));
        const CartaController::Cuenta cuenta = CartaController::cuenta(GBL::lstDocActual);
        // The ticket's figures are whole cents, so they compare exactly with the running sum of
        // the parts.
        QCOMPARE(cuenta.facturado, facturado);
        QCOMPARE(euros(cuenta.porCobrar), doc.facturas.last());
        QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
        QCOMPARE(GBL::lstDocs.size(), 1);
        QCOMPARE(Dinero::centimos(GBL::lstDocs.first().importe), cuenta.porCobrar);
        const double resto = datos().total;
        QCOMPARE(Dinero::centimos(resto), cuenta.porCobrar);
        // Only the invited caña is left, so the rest may be nothing; it is still checked out, and
        // the invoice count below expects an invoice for it.
        const QList<PagoPrueba> pagos = resto > 0 ? QList<PagoPrueba>{{kEfectivo, resto}} : QList<PagoPrueba>{};
        QVERIFY2(ok(GBL::oCn->checkOut(documentoCobro(pagos), QString(), 0)), qPrintable(ultimoError()));
        qint64 suma = 0;
        for (const FacturaGuardada &f : facturas())
            suma += f.total;
        QCOMPARE(facturas().size(), doc.facturas.size());
        QCOMPARE(euros(suma), doc.total);
        sinAvisos();
    }
}

// Generates a main() without a GUI application. The .moc include that follows is required because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServicioDividir)
#include "test_servicio_dividir.moc"
