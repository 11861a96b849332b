// Tables, documents and lines: a line's way from the order to the pick-up, devices and waiters
// sharing tables, weighed dishes, cancelling, and recovering a paid document.
#include "app_controler.h"
#include "pedidos_prueba.h"
#include "peticion/peticion_recuperacion.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A table of the last tables list; an empty record when it is not there.
DRowMesa mesaConId(qint64 idMesa)
{
    // Searches the list as the last request left it, so a test calls getMesasAndDocs() first when
    // a step may have changed the table. The record is returned by value and outlives the next
    // refresh of the list.
    const auto m = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                [idMesa](const DRowMesa &r) { return r.idMesa == idMesa; });
    return m == GBL::lstMesas.cend() ? DRowMesa{} : *m;
}

} // namespace

// The tests act through the client's own calls and then read the GBL lists those calls refill, so
// a check is only as fresh as the request before it. The _data functions feed the table-driven
// tests, and each of their rows gets its own init() and cleanup().
class TestServicioSala final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void caminoDeUnaLinea();
    void dosDispositivosNoSeMezclan();
    void dosCamarerosEnUnaMesa_data();
    void dosCamarerosEnUnaMesa();
    void platoDeUnPlatoAlPeso();
    void anularDejaLaMesaLibre();
    void recuperarDocumento();
    void recuperacionRechazada_data();
    void recuperacionRechazada();
    void peticionRecuperacion_data();
    void peticionRecuperacion();
};

// Follows two units of one dish through the kitchen: ordered, in preparation, prepared, and gone
// from the pending view. Each stage is one request followed by a new poll, because the marks
// change the service and not the lists already read.
void TestServicioSala::caminoDeUnaLinea()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *croquetas = articulo(QStringLiteral("Croquetas de jamón"));
    QVERIFY(croquetas);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    // The second order of the same dish and course adds to the first: the kitchen has to show one
    // line with 2 units.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());

    // The kitchen's next poll has it, and the first order rings the bell once.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QVERIFY(GBL::lstZelmora.first().cambio);
    QVERIFY(pedido->columnaPreparacion);
    // Copied by value, because the polls below refill the kitchen list while the marks still need
    // this line to build their address.
    const DRowComandaList linea = pedido->lstPlatos.first();
    QCOMPARE(linea.udsTotal, 2.0);
    QCOMPARE(linea.udsPlato1, 2.0);
    // The same poll with nothing new ordered in between: cambio has to fall back to false, or the
    // bell would ring at every poll.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.first().cambio);

    // pending -> in preparation -> prepared, one unit, absolute counts.
    const DRowComanda p = *pedidoDeMesa(mesa);
    // The last two arguments are the units in preparation and the units prepared. True means the
    // mark was accepted.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 1.0, 0.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 1.0);
    // The counts replace the stored ones, so moving the unit on means sending 0 in preparation
    // together with 1 prepared. Sending only the new state as an addition would leave the unit in
    // both.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 1.0))));

    // The waiters' pick-up view sees it prepared.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    const DRowComandaList lista = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(lista.udsPreparadas, 1.0);
    QCOMPARE(lista.udsEnPreparacion, 0.0);
    QVERIFY(lista.segundosModificacionCamarero > 0);
    // Only what is still pending, when asked so.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 2.0))));
    QVERIFY(ok(GBL::oCn->getComanda(true, false)));
    QVERIFY(!pedidoDeMesa(mesa));
}

// Two devices work on different tables from one process. GBL::lstDocActual is a single list that
// both share, so each check first switches the device and then reads its document again; what the
// list held before belongs to whichever device read last.
void TestServicioSala::dosDispositivosNoSeMezclan()
{
    cargarSala();
    // Sets the workstation and device identity under which the following requests are sent, until
    // the next call changes it.
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    abrirPrimeraMesa(0);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    s->comoDispositivo(QStringLiteral("90"), QStringLiteral("dispositivo-b"));
    abrirPrimeraMesa(1);
    // Takes a plain dish that needs no menu, parts or weight to be ordered, and one with a
    // different name, since the name is what tells the two documents apart below.
    const DRowArticuloCarta *otro =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.nombre != QStringLiteral("Croquetas de jamón"); });
    QVERIFY(ok(GBL::oCn->addUpdArticulo(otro->idArticulo, 0)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().nombre, otro->nombre);
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().nombre, QStringLiteral("Croquetas de jamón"));
}

void TestServicioSala::dosCamarerosEnUnaMesa_data()
{
    // Each row is a script that dosCamarerosEnUnaMesa runs step by step. The other three columns
    // are what the tables page has to show after the last step, not after each one.
    QTest::addColumn<QStringList>("pasos");
    // The table's document at the end: 0 free, else the first or second one it had.
    QTest::addColumn<int>("documento");
    // Whoever opens the free table sets the diners. B's 4 leaves A's 2 alone when B joins an open
    // document, and shows up only in the rows where B's opening starts a new one.
    QTest::addColumn<int>("comensales");
    QTest::addColumn<QString>("descripcion");
    // A opens for 2 diners and orders croquetas, B opens for 4 and orders bravas; "describe"
    // names the table. "X ve AB": X's lines, by who ordered them; "… → motivo": refused so.
    QTest::newRow("uno sale sin pedir, el otro pide")
        << QStringList{"A abre", "B abre", "A describe", "A sale", "B añade", "B ve B"} << 1 << 2 << "Cumpleaños";
    // What A ordered belongs to the document and not to the device, so B still sees it after A has
    // left.
    QTest::newRow("sale quien pidió, el otro sigue")
        << QStringList{"A abre", "A añade", "B abre", "A sale", "B añade", "B ve AB"} << 1 << 2 << "";
    QTest::newRow("sale el segundo, pide el primero")
        << QStringList{"A abre", "B abre", "B sale", "A añade", "A ve A"} << 1 << 2 << "";
    // The last device to leave an empty document closes it. The description goes too, which is why
    // A's "describe" leaves nothing to expect.
    QTest::newRow("salen los dos sin pedir")
        << QStringList{"A abre", "A describe", "B abre", "A sale", "B sale"} << 0 << 0 << "";
    // A opens twice but leaves once. If openings were counted instead of devices, one of A's would
    // remain and the table would still be taken at the end.
    QTest::newRow("abrir dos veces es una sola estancia")
        << QStringList{"A abre", "B abre", "A abre", "B sale", "A sale"} << 0 << 0 << "";
    // Leaving ends only A's hold: A's order is refused, while the document stays open for B and
    // has no lines, which the script writes as "-".
    QTest::newRow("quien sale ya no escribe")
        << QStringList{"A abre", "B abre", "A sale", "A añade → sin documento", "B ve -"} << 1 << 2 << "";
    // A document with lines stays open with nobody at it. B's later visit finds the same one, with
    // A's dish and A's 2 diners, and leaving it does not close it either.
    QTest::newRow("lo pedido se queda cuando salen todos")
        << QStringList{"A abre", "A añade", "A sale", "B abre", "B ve A", "B sale"} << 1 << 2 << "";
    // The counterpart of the row above: without lines the first document closes when A leaves, so
    // B gets a second one with 4 diners.
    QTest::newRow("vacío y sin nadie se cierra")
        << QStringList{"A abre", "A sale", "B abre", "B añade", "B ve B"} << 2 << 4 << "";
    // After the cancel the two devices are refused for different reasons. A, who cancelled, simply
    // has no document to order on, while B is told that another device cancelled the one it was
    // using. B can still leave without an error.
    QTest::newRow("anulado bajo el otro")
        << QStringList{"A abre", "B abre", "B añade", "A anula", "A añade → sin documento", "B añade → anulado",
                       "B ve → anulado", "B sale"}
        << 0 << 0 << "";
    // Opening again is the way out for B after A's cancel: it gets a new document, number 2 in the
    // script, with none of A's lines.
    QTest::newRow("tras anular se vuelve a abrir")
        << QStringList{"A abre", "A añade", "B abre", "A anula", "B abre", "B ve -", "B añade", "B ve B"} << 2 << 4
        << "";
    // The order page reads its document after a cancel and the tables page may still leave it.
    QTest::newRow("quien anula lee su documento vacío y sale")
        << QStringList{"A abre", "A describe", "A añade", "B abre", "A anula", "A ve -", "A sale", "B ve → anulado",
                       "B sale"}
        << 0 << 0 << "";
    // The cancelled document can be read as empty only until A leaves it; from then on the read is
    // refused.
    QTest::newRow("tras anular y salir ya no hay documento")
        << QStringList{"A abre", "A anula", "A sale", "A ve → sin documento"} << 0 << 0 << "";
    // Leaving a cancelled document must not touch the table's next visit.
    QTest::newRow("sale del anulado cuando ya hay otra visita")
        << QStringList{"A abre", "B abre", "A anula", "A abre", "A describe", "B sale", "A ve -"} << 2 << 2
        << "Cumpleaños";
}

void TestServicioSala::dosCamarerosEnUnaMesa()
{
    QFETCH(QStringList, pasos);
    QFETCH(int, documento);
    QFETCH(int, comensales);
    QFETCH(QString, descripcion);
    cargarSala();
    // Id and name are copied now because the tables list is refreshed while the script runs.
    const qint64 idMesa = GBL::lstMesas.first().idMesa;
    const QString nombreMesa = GBL::lstMesas.first().mesa;
    // Read both ways: from waiter to dish when ordering, and with key() from dish back to waiter
    // when the lines are checked. The two dishes must therefore differ.
    const QMap<QString, QString> pedido{{"A", "Croquetas de jamón"}, {"B", "Patatas bravas"}};
    const QMap<QString, QString> motivos{{"sin documento", "no tiene ningún documento abierto"},
                                         {"anulado", "otro dispositivo lo anuló"}};
    QList<qint64> documentos;
    for (const QString &paso : pasos) {
        // A step without an arrow gives an empty motivo, which means it has to be accepted. "A
        // añade → sin documento" gives the motivo "sin documento" and the parts "A" and "añade";
        // "B ve AB" gives no motivo and a third part, "AB".
        const QString motivo = paso.section(QStringLiteral(" → "), 1);
        const QStringList partes = paso.section(QStringLiteral(" → "), 0, 0).split(QLatin1Char(' '));
        const QString quien = partes.at(0);
        const QString accion = partes.at(1);
        s->comoDispositivo(quien == "A" ? QStringLiteral("89") : QStringLiteral("90"), "dispositivo-" + quien.toLower());
        // Refusals are told by the dialogs and not by the result of each call, so the count is
        // taken before the step and compared after it.
        const qsizetype vistos = s->dialogos.vistos.size();
        if (accion == "abre")
            esperar(GBL::oCn->openMesaAndDoc(idMesa, quien == "A" ? 2 : 4));
        else if (accion == "añade")
            esperar(GBL::oCn->addUpdArticulo(articulo(pedido.value(quien))->idArticulo, 1));
        else if (accion == "sale")
            esperar(GBL::oCn->closeDoc());
        else if (accion == "anula")
            esperar(GBL::oCn->anularDocumento());
        else if (accion == "describe")
            esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
        else if (accion == "ve")
            esperar(GBL::oCn->getDocHotelActual());
        else
            QFAIL(qPrintable("paso desconocido: " + paso));
        // The client shows every refusal it gets.
        const bool rechazado = s->dialogos.vistos.size() > vistos;
        const QString visto = rechazado ? s->dialogos.vistos.last().texto : QStringLiteral("aceptado");
        // Works in both directions: a refusal nobody expected fails, and so does an expected one
        // that did not come.
        QVERIFY2(rechazado == !motivo.isEmpty(), qPrintable(paso + ": " + visto));
        if (rechazado) {
            QVERIFY(motivos.contains(motivo));
            QVERIFY2(visto.contains(motivos.value(motivo)), qPrintable(paso + ": " + visto));
        } else if (accion == "ve") {
            // Turns the lines into waiter letters in the order of the document: croquetas and then
            // bravas give "AB". The order counts, an unknown dish gives "?", and no lines at all
            // give "-".
            QString quienes;
            for (const auto &l : GBL::lstDocActual)
                quienes += pedido.key(l.nombre, QStringLiteral("?"));
            QCOMPARE(quienes.isEmpty() ? QStringLiteral("-") : quienes, partes.value(2));
        } else if (accion == "abre") {
            // Opening does not tell the test which document it got, so the id is read from the
            // tables page. Only an id not seen before is added, which keeps the list in order of
            // appearance: joining an open document adds nothing, and a new one becomes the next
            // number of the documento column.
            QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
            const qint64 id = mesaConId(idMesa).idDocHotel;
            QVERIFY(id != 0);
            if (!documentos.contains(id))
                documentos << id;
        }
    }

    // What the tables page shows of it.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa mesa = mesaConId(idMesa);
    // documento counts from 1 and the list from 0. If the script produced fewer documents than
    // expected, value() falls back to -1 and the comparison fails instead of reading past the end.
    QCOMPARE(mesa.idDocHotel, documento == 0 ? qint64(0) : documentos.value(documento - 1, -1));
    QCOMPARE(mesa.estadoMesa, qint64(documento == 0 ? 0 : 1));
    QCOMPARE(mesa.color, documento == 0 ? QStringLiteral("green") : QStringLiteral("red"));
    QCOMPARE(mesa.comensales, qint64(comensales));
    QCOMPARE(mesa.descripcion, descripcion);
    // The documents list has to agree with the tables list: the table is named there exactly when
    // it has an open document.
    const bool enDocumentos = std::any_of(GBL::lstDocs.cbegin(), GBL::lstDocs.cend(),
                                          [&nombreMesa](const DRowDoc &d) { return d.mesa == nombreMesa; });
    QCOMPARE(enDocumentos, documento != 0);
}

void TestServicioSala::platoDeUnPlatoAlPeso()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    // Orders a weight of 1.35 for course 2. The weight must not be taken for a number of portions:
    // the checks below expect 1 unit in course 2, and the 1.35 apart from it in peso.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.35&uds_reg=0.0&platos=2")
                                               .arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QCOMPARE(pedido->lstPlatos.first().peso, 1.35);
    QCOMPARE(pedido->lstPlatos.first().udsTotal, 1.0);
    // The kitchen also sees it among the second courses.
    bool porPlato = false;
    // The entry may stand anywhere in the list, so all of them are searched; an entry with no
    // dishes does not count.
    for (const auto &c : GBL::lstZelmora)
        porPlato = porPlato || (c.impresora == 9999 && c.plato == 2 && !c.lstPlatos.isEmpty());
    QVERIFY(porPlato);
}

void TestServicioSala::anularDejaLaMesaLibre()
{
    cargarSala();
    // The copy keeps the table's id and name for the checks after the list has been refreshed.
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    // The order page reads the document again and finds it empty; a tables page that
    // releases it all the same gets no error either.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.isEmpty());
    esperar(GBL::oCn->closeDoc());
    // Checked before the refused read at the end of the test, which adds a dialog of its own.
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));

    // The table is free, without the visit's description, and the kitchen has nothing of it.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa libre = mesaConId(mesa.idMesa);
    QCOMPARE(libre.idDocHotel, qint64(0));
    QCOMPARE(libre.estadoMesa, qint64(0));
    QCOMPARE(libre.color, QStringLiteral("green"));
    QCOMPARE(libre.descripcion, QString());
    QVERIFY(GBL::lstDocs.isEmpty());
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(!pedidoDeMesa(mesa.mesa));

    // Once it has left, the device holds nothing to read.
    QVERIFY(!ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("Este dispositivo no tiene ningún documento abierto")));
}

// Takes one document from order to payment, back to its table and into the kitchen again, and
// checks at each stop what the tables page, the recovery list and the kitchen show. It keeps the
// same id throughout, which is how the steps are tied together.
void TestServicioSala::recuperarDocumento()
{
    cargarSala();
    // Logging in first makes the document belong to a user; the recovered record is checked for it
    // further down.
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Caña"))->idArticulo, 0)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Summed while the device still holds the document, to be compared later with the total that
    // the recovery list gives.
    double total = 0;
    for (const auto &l : GBL::lstDocActual)
        total += l.importe;
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    // The id has to be read before the payment, because a paid table no longer shows any document.
    const qint64 documento = mesaConId(mesa.idMesa).idDocHotel;
    esperar(GBL::oCn->closeDoc());
    s->cerrarCobrado(documento);

    // Paid: the table is free and the document is offered, with every field.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(mesaConId(mesa.idMesa).idDocHotel, qint64(0));
    const QList<DRowDocRecuperado> docs = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(docs.size(), 1);
    const DRowDocRecuperado d = docs.first();
    QCOMPARE(d.morlantID, documento);
    QCOMPARE(d.idMesa, mesa.idMesa);
    QCOMPARE(d.mesa, mesa.mesa);
    QCOMPARE(d.ocupantes, qint64(2));
    QCOMPARE(d.numeroDocDiario, qint64(1));
    QCOMPARE(d.idUsuario, qint64(1));
    QCOMPARE(d.idPuesto, qint64(89));
    QCOMPARE(d.totalImporte, total);
    QVERIFY(d.fechaYHora.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy "))));
    // Asks the service directly, because the client's record no longer shows the names and the
    // order of the keys. ordered_json keeps the order in which they were sent; the ordinary json
    // type would sort them.
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=otro&prcs=17");
    QVERIFY(r);
    const auto respuesta = nlohmann::ordered_json::parse(r->body).at(0);
    std::vector<std::string> claves;
    for (auto it = respuesta.begin(); it != respuesta.end(); ++it)
        claves.push_back(it.key());
    QCOMPARE(claves, (std::vector<std::string>{"morlantID", "ID_Cliente", "Ocupantes", "NumeroDocDiario", "ID_Mesa",
                                               "Mesa", "FechaYHora", "Hora", "ID_Usuario", "ID_Puesto", "ID_Almacen",
                                               "ID_Tarifa", "OpcionesCalculo", "TotalImporte"}));

    // Back on its table, open and marked recovered; no longer offered.
    QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa recuperada = mesaConId(mesa.idMesa);
    QCOMPARE(recuperada.idDocHotel, documento);
    QVERIFY(recuperada.estadoMesa & 8);
    QCOMPARE(recuperada.comensales, qint64(2));
    QVERIFY(esperar(GBL::oCn->getDocsRecuperar()).isEmpty());

    // The kitchen sees it recovered, what was served done; the waiters have nothing to collect.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(pedidoDeMesa(mesa.mesa));
    QVERIFY(pedidoDeMesa(mesa.mesa)->estadoMesa & 8);
    // The one unit served before the payment comes back as prepared, so the kitchen does not cook
    // it a second time.
    QCOMPARE(pedidoDeMesa(mesa.mesa)->lstPlatos.first().udsPreparadas, 1.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    QCOMPARE(pedidoDeMesa(mesa.mesa)->lstPlatos.first().segundosModificacionCamarero, qint64(0));

    // Opened again it has its lines, and only a new unit is left to cook.
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 0)));
    // Opening the table also fills the document's lines, without a separate read: croquetas and
    // caña.
    QCOMPARE(GBL::lstDocActual.size(), 2);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(true, false)));
    const DRowComandaList croquetas = pedidoDeMesa(mesa.mesa)->lstPlatos.first();
    // What is left to cook is the total less the units prepared and in preparation. It has to be
    // 1, the unit just ordered; the one served before the payment must not add to it.
    QCOMPARE(croquetas.udsTotal - croquetas.udsPreparadas - croquetas.udsEnPreparacion, 1.0);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicioSala::recuperacionRechazada_data()
{
    // caso selects the branch that prepares the situation, and error is a piece of the text the
    // refusal has to contain.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("dos veces") << QStringLiteral("dos veces") << QStringLiteral("ya está abierto en la mesa");
    QTest::newRow("la mesa tiene otro documento") << QStringLiteral("mesa ocupada")
                                                  << QStringLiteral("tiene otro documento abierto");
    QTest::newRow("anulado") << QStringLiteral("anulado") << QStringLiteral("no se cerró cobrado");
    // Recovering a document takes away its paid closing. If it is then cancelled or emptied it
    // ends like any unpaid one, so both rows expect the same refusal as a plain cancel.
    QTest::newRow("recuperado y anulado después") << QStringLiteral("recuperado y anulado")
                                                  << QStringLiteral("no se cerró cobrado");
    QTest::newRow("recuperado y vaciado después") << QStringLiteral("recuperado y vaciado")
                                                  << QStringLiteral("no se cerró cobrado");
    QTest::newRow("cerrado otro día") << QStringLiteral("de otro día") << QStringLiteral("se cerró otro día");
    QTest::newRow("no existe") << QStringLiteral("no existe") << QStringLiteral("no existe");
    QTest::newRow("de otra mesa") << QStringLiteral("otra mesa") << QStringLiteral("es de la mesa");
    QTest::newRow("mal escrita") << QStringLiteral("mal escrita")
                                 << QStringLiteral("La petición de recuperación no es válida: ");
}

// Each case prepares its own situation and then meets in one common request that has to be
// refused, with one dialog and no change in the store.
void TestServicioSala::recuperacionRechazada()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    cargarSala();
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    DRowDocRecuperado d;
    // Read while the document is still open; once it is cancelled or paid the table does not show
    // it. Only this id and the table's are filled in, as the cases turn on those two.
    d.morlantID = mesaConId(mesa.idMesa).idDocHotel;
    d.idMesa = mesa.idMesa;
    if (caso == "anulado") {
        QVERIFY(ok(GBL::oCn->anularDocumento()));
    } else {
        esperar(GBL::oCn->closeDoc());
        s->cerrarCobrado(d.morlantID);
    }
    if (caso == "de otro día") {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        // Moves the closing back by 172800 seconds, two whole days, so it falls on another date
        // whatever the time of day. It is written straight to the database under the store's lock.
        SQLite::Statement q(s->almacen().db(), "UPDATE documentos SET cerrado = cerrado - 2 * 86400 WHERE id = ?");
        q.bind(1, std::int64_t(d.morlantID));
        q.exec();
    } else if (caso == "dos veces") {
        // This first recovery succeeds; the common request at the end is the second one, and the
        // one refused.
        QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
    } else if (caso.startsWith(QLatin1String("recuperado y"))) {
        QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
        QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 0)));
        if (caso.endsWith(QLatin1String("anulado"))) {
            QVERIFY(ok(GBL::oCn->anularDocumento()));
        } else {
            // Deleting the only line and then leaving closes the document as empty, the other way
            // to end a recovered one without payment.
            QVERIFY(ok(GBL::oCn->borrarArticulo(GBL::lstDocActual.first().morlantID)));
            esperar(GBL::oCn->closeDoc());
        }
        QVERIFY(esperar(GBL::oCn->getDocsRecuperar()).isEmpty());
    } else if (caso == "mesa ocupada") {
        abrirPrimeraMesa();
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    } else if (caso == "no existe") {
        d.morlantID = 999999;
    } else if (caso == "otra mesa") {
        // The document is right but the table is the second of the list, so the two no longer
        // belong together.
        d.idMesa = GBL::lstMesas.at(1).idMesa;
    }
    // Taking out the single space after a comma is enough to make the text invalid; the rest of it
    // stays as the client writes it.
    const QString texto = caso == "mal escrita" ? textoRecuperacion(d).replace(QStringLiteral(", Ocupantes"),
                                                                               QStringLiteral(",Ocupantes"))
                                                : textoRecuperacion(d);
    // Taken after all the preparation, so that any difference at the end can only come from the
    // refused request.
    const std::string antes = huella(s->almacen());
    const qsizetype vistos = s->dialogos.vistos.size();
    QVERIFY(!ok(GBL::oCn->recuperarDoc(texto)));
    QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
    QVERIFY2(s->dialogos.vistos.last().texto.contains(error), qPrintable(s->dialogos.vistos.last().texto));
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicioSala::peticionRecuperacion_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("error");
    const QByteArray buena = "{ID_Recuperado: 57, ID_Cliente: 0, Ocupantes: 3, NumeroDocDiario: 2, ID_Mesa: 4, "
                             "ID_UsuarioDoc: 1, ID_PuestoDoc: 89, ID_AlmacenDoc: 0, ID_TarifaDoc: 0, "
                             "OpcionesCalculoDoc: 0, TotalImporteDoc: 23.5}";
    // Works on a copy, so buena stays whole for the next row. replace() changes every occurrence,
    // so the piece to change has to appear once in the text.
    const auto con = [&buena](const char *de, const char *a) { return QByteArray(buena).replace(de, a); };
    QTest::newRow("como la escribe el cliente") << buena << QString();
    QTest::newRow("total negativo") << con("23.5", "-4.25") << QString();
    QTest::newRow("vacía") << QByteArray() << QStringLiteral("se esperaba «{» al principio");
    // The brace takes position 0, so the first key is expected at position 1, and without quotes.
    QTest::newRow("en JSON") << con("ID_Recuperado: 57", "\"ID_Recuperado\": 57")
                             << QStringLiteral("se esperaba «ID_Recuperado: » en la posición 1");
    QTest::newRow("claves en otro orden") << con("ID_Cliente: 0, Ocupantes: 3", "Ocupantes: 3, ID_Cliente: 0")
                                          << QStringLiteral("se esperaba «ID_Cliente: »");
    QTest::newRow("falta una clave") << con("NumeroDocDiario: 2, ", "") << QStringLiteral("se esperaba «NumeroDocDiario: »");
    QTest::newRow("clave de más") << con("}", ", Otra: 1}") << QStringLiteral("se esperaba «}» al final");
    QTest::newRow("sin separador") << con("57, ", "57,") << QStringLiteral("se esperaba «, »");
    // The key is matched with its one space, and the second space is then read as the start of the
    // number.
    QTest::newRow("espacio de más") << con(": 57", ":  57") << QStringLiteral("«ID_Recuperado» debe ser un número entero");
    QTest::newRow("entero con decimales") << con("Ocupantes: 3", "Ocupantes: 3.0")
                                          << QStringLiteral("«Ocupantes» debe ser un número entero");
    QTest::newRow("ceros a la izquierda") << con("ID_Mesa: 4", "ID_Mesa: 04")
                                          << QStringLiteral("«ID_Mesa» debe ser un número entero");
    QTest::newRow("signo más") << con("ID_Mesa: 4", "ID_Mesa: +4") << QStringLiteral("«ID_Mesa» debe ser un número entero");
    // Twenty nines are more than a signed 64-bit integer can hold, whose largest value has 19
    // digits.
    QTest::newRow("entero que no cabe") << con("57", "99999999999999999999")
                                        << QStringLiteral("«ID_Recuperado» debe ser un número entero");
    QTest::newRow("total sin decimales") << con("23.5", "23")
                                         << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    QTest::newRow("total con exponente") << con("23.5", "2.5e3")
                                         << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    // A 1 followed by 400 zeros has the right form but is beyond the range of a double, which ends
    // near 1.8e308.
    QTest::newRow("total desmesurado") << con("23.5", QByteArray("1" + QByteArray(400, '0') + ".0").constData())
                                       << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    QTest::newRow("sin llave final") << con("}", "") << QStringLiteral("se esperaba «}» al final");
    // Even a single space after the brace is refused: the text has to end there.
    QTest::newRow("texto tras la llave") << buena + " " << QStringLiteral("sobra texto tras «}»");
}

void TestServicioSala::peticionRecuperacion()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, error);
    std::string porQue;
    const auto p = servicio::leerPeticionRecuperacion(texto.toStdString(), &porQue);
    // A result comes back exactly when the row expects no error.
    QCOMPARE(p.has_value(), error.isEmpty());
    if (!error.isEmpty()) {
        // Only the beginning is compared, so a row may leave out what the message adds after it,
        // such as the position.
        QVERIFY2(QString::fromStdString(porQue).startsWith(error), porQue.c_str());
        // A refused text has no value in p, so the field checks below must not be reached.
        return;
    }
    QCOMPARE(p->idRecuperado, std::int64_t(57));
    QCOMPARE(p->ocupantes, std::int64_t(3));
    QCOMPARE(p->numeroDocDiario, std::int64_t(2));
    QCOMPARE(p->idMesa, std::int64_t(4));
    QCOMPARE(p->idUsuarioDoc, std::int64_t(1));
    QCOMPARE(p->idPuestoDoc, std::int64_t(89));
    // The two accepted rows differ only in the total, so the expected value is chosen by the text
    // itself.
    QCOMPARE(p->totalImporteDoc, texto.contains("-4.25") ? -4.25 : 23.5);
}

QTEST_GUILESS_MAIN(TestServicioSala)
#include "test_servicio_sala.moc"
