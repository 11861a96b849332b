// The service's HTTP face: every answer the client reads, malformed and hostile requests, texts
// that must arrive whole, injected faults, a log without passwords, and workers that slow,
// dripping or half-sent requests cannot hold up.
#include "app_controler.h"
#include "cocina_reglas.h"
#include "http/cola_trabajo.h"
#include "pedidos_prueba.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

// Runs the client and the service against each other over real HTTP on the loopback address. Most
// tests drive the application's client, `GBL::oCn`, whose answers land in the `GBL` globals and
// whose failures appear in `s->dialogos.vistos`. The rest use a plain HTTP client or a bare
// socket, to send what the application would not and to see the raw status and body. Where a
// request must do no harm, a fingerprint of the store taken before it is compared with one taken
// after.
class TestServicioHttp final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    // Qt Test calls `init` and `cleanup` around each test function and around each row of a
    // data-driven one, so every bad request and every text gets its own start and end.
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void cadaRespuestaSeLee();
    void peticionesMalas_data();
    void peticionesMalas();
    void textosLleganEnteros_data();
    void textosLleganEnteros();
    void fallosInyectados();
    void registroSinClaves();
    void clienteLentoSeCorta();
    void controlDeFallosSoloSiSePermite();
    void colaCedeElTurnoAlEsperarElDisco();
    void cuerposTroceadosOComprimidos();
    void lentosNoDetienenAlResto();
    void peticionGoteandoSeCortaAlPlazo();
};

// One table's whole life, in order: log in, load the room, open, order, send to the kitchen,
// rename, delete, cancel. Later steps use the document and line identifiers left by earlier ones,
// so the calls cannot be reordered freely.
void TestServicioHttp::cadaRespuestaSeLee()
{
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QCOMPARE(GBL::versionDatos, QStringLiteral("17"));
    QVERIFY(GBL::pedirUsuario);
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    QCOMPARE(GBL::nombreUsuario, QStringLiteral("Marta"));
    QVERIFY(ok(GBL::oCn->reloadConfig()));
    cargarSala();
    // Lower bounds rather than exact counts, so the sample menu and room can grow without breaking
    // the test.
    QVERIFY(GBL::lstCarta.size() >= 6);
    qsizetype articulos = 0;
    for (const auto &g : GBL::lstCarta)
        articulos += g.articulos.size();
    QVERIFY(articulos >= 60);
    QVERIFY(GBL::lstMesas.size() >= 10);
    // The starting point for the later checks: one document once the table is in use, none again
    // after it is cancelled.
    QVERIFY(GBL::lstDocs.isEmpty());

    abrirPrimeraMesa();
    // A plain article needs a default course above zero because that value is passed on when the
    // line is added. The three searches may find nothing, hence the null check before any pointer
    // is used.
    const DRowArticuloCarta *simple =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto > 0; });
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    const DRowArticuloCarta *compuesto = primerArticulo([](const DRowArticuloCarta &a) { return a.esCompuesto; });
    QVERIFY(simple && peso && compuesto);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(simple->idArticulo, simple->platoDefecto)));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.25").arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // One line for the plain article and one for the weighed one, in the order they were added.
    // The first line's identifier is kept for the changes that follow.
    QCOMPARE(GBL::lstDocActual.size(), 2);
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // Here `id_articulo` carries the identifier of the line, not of the article. The courses 2 and
    // 1 add up to the 3 units; more courses than units would be refused.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=1.0&precio=2.5&platos=2,1,0,0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato1, 2);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    // The amount leaves out the units in `uds_reg`: (3.0 - 1.0) * 2.5 = 5.0, not 7.5.
    QCOMPARE(GBL::lstDocActual.first().importe, 5.0);
    // The weighed line keeps its 1.25, so changing the first line did not touch its neighbour.
    QCOMPARE(GBL::lstDocActual.at(1).uds, 1.25);
    // The result is not checked here or in the three calls after the kitchen comment. A failure
    // among them would still show as a dialog, and the last check of the test requires that there
    // are none.
    esperar(GBL::oCn->gestionaSoloFijos(compuesto->idArticulo));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));
    // False is the expected value for a kitchen comment and does not mean an error: the dialogs
    // must still be empty at the end.
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    esperar(GBL::oCn->cambiarComensales(5));
    esperar(GBL::oCn->cambiarNombreArt(linea, QStringLiteral("Croquetas (sin gluten)")));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstDocs.size(), 1);
    QCOMPARE(GBL::lstMesas.first().comensales, 5);
    QCOMPARE(GBL::lstMesas.first().estadoMesa, 1);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.isEmpty());
    QVERIFY(ok(GBL::oCn->getComanda(true, false, 3)));
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(GBL::lstDocs.isEmpty());
    // `value(0)` gives a default entry when the list is empty, so the message can be built even
    // when the check passes.
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

// For status 200, `error` is the start of the expected message, and an empty one accepts any
// message that is not empty. For other statuses only the number is compared.
void TestServicioHttp::peticionesMalas_data()
{
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("ruta");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("error");
    // The same device that `peticionesMalas` gives an open document, so these rows get past the
    // device checks and reach the one they are about.
    const QByteArray q = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=dispositivo-a";
    QTest::newRow("procedimiento desconocido") << QByteArray("GET") << q + "&prcs=99" << QByteArray() << 200
                                               << "Procedimiento desconocido: 99";
    QTest::newRow("sin procedimiento") << QByteArray("GET") << q << QByteArray() << 200 << "Falta el parámetro «prcs»";
    QTest::newRow("sin puesto") << QByteArray("GET") << QByteArray("/WcfServiceLibraryMorlant/Quorvel?prcs=0")
                                << QByteArray() << 200 << "Falta el número de puesto («x»)";
    QTest::newRow("falta la mesa") << QByteArray("GET") << q + "&prcs=2&av=1" << QByteArray() << 200
                                   << "Falta el parámetro «id_mesa»";
    // Decodes to "1; DROP TABLE lineas". A parser that stopped at the first non-digit would take
    // it as table 1; the whole value has to be a number.
    QTest::newRow("mesa mal escrita") << QByteArray("GET") << q + "&prcs=2&av=1&id_mesa=1%3B%20DROP%20TABLE%20lineas"
                                      << QByteArray() << 200 << "El parámetro «id_mesa» debe ser un número entero";
    QTest::newRow("mesa desconocida") << QByteArray("GET") << q + "&prcs=2&av=1&id_mesa=999999" << QByteArray() << 200
                                      << "La mesa 999999 no existe";
    // A different device from the one in `q`, because that one does have a document open.
    QTest::newRow("sin documento abierto") << QByteArray("GET")
                                           << QByteArray("/WcfServiceLibraryMorlant/Quorvel?x=91&uuid=nuevo&prcs=6")
                                           << QByteArray() << 200 << "Este dispositivo no tiene ningún documento abierto";
    QTest::newRow("línea ajena") << QByteArray("GET") << q + "&prcs=9&id_articulo=999999" << QByteArray() << 200
                                 << "La línea 999999 no está en el documento abierto";
    QTest::newRow("texto que no es UTF-8") << QByteArray("GET") << q + "&prcs=28&nombre=Mesa%FF" << QByteArray() << 200
                                           << "El parámetro «nombre» no es texto UTF-8 válido";
    // Strict UTF-8: overlong, surrogate, a lead byte past F4, a code point past U+10FFFF.
    for (const char *malo : {"%C0%AF", "%E0%80%AF", "%ED%A0%80", "%F5%80%80%80", "%F4%90%80%80"})
        QTest::newRow(qPrintable(QStringLiteral("UTF-8 no válido %1").arg(QLatin1String(malo))))
            << QByteArray("GET") << q + "&prcs=28&nombre=Mesa" + malo << QByteArray() << 200
            << "El parámetro «nombre» no es texto UTF-8 válido";
    QTest::newRow("carácter nulo") << QByteArray("GET") << q + "&prcs=28&nombre=Mesa%00norte" << QByteArray() << 200
                                   << "El parámetro «nombre» contiene un carácter nulo";
    // An ñ is two bytes, so this is 201 characters in 402 bytes: one over the limit.
    // Percent-encoded it takes 1206 characters, far shorter than the URL that is refused with 414.
    // The accepted side of the limit, exactly 200, is tested in `textosLleganEnteros`.
    const QByteArray largo = QByteArray("%C3%B1").repeated(201);
    QTest::newRow("descripción de más de 200 caracteres")
        << QByteArray("GET") << q + "&prcs=28&nombre=" + largo << QByteArray() << 200
        << "El parámetro «nombre» no puede pasar de 200 caracteres";
    QTest::newRow("nombre de línea de más de 200 caracteres")
        << QByteArray("GET") << q + "&prcs=22&id_articulo=1&nombre=" + largo << QByteArray() << 200
        << "El parámetro «nombre» no puede pasar de 200 caracteres";
    // The largest signed 64-bit integer. It is still a well-formed number, so the message expected
    // is the one about the range, not the one about the format.
    QTest::newRow("comensales sin fin") << QByteArray("GET") << q + "&prcs=21&comensales=9223372036854775807"
                                        << QByteArray() << 200 << "El número de comensales no puede pasar de 1000";
    // 1e-320 is a subnormal double, still greater than zero, so a bare `> 0` test would let it
    // through. The floor of 0.001 is what stops it.
    QTest::newRow("cantidad que se desvanece")
        << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1e-320" << QByteArray() << 200
        << "Las unidades deben ser mayores que cero (al menos 0.001)";
    QTest::newRow("precio desorbitado") << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&precio=1e300"
                                        << QByteArray() << 200 << "";
    // A third decimal would be rounded one way on the ticket and another on the invoice.
    QTest::newRow("precio de tres decimales")
        << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1.0&precio=2.675" << QByteArray() << 200
        << "El precio debe ser un importe en céntimos, con dos decimales como mucho: 2.675 no lo es";
    QTest::newRow("peso con precio de tres decimales")
        << QByteArray("GET") << q + "&prcs=8&id_articulo=1001&uds=1.0&precio=10.005" << QByteArray() << 200
        << "El precio debe ser un importe en céntimos, con dos decimales como mucho: 10.005 no lo es";
    // 2 + 1 courses against 1 unit.
    QTest::newRow("platos que no cuadran") << QByteArray("GET")
                                           << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1.0&platos=2,1,0,0"
                                           << QByteArray() << 200 << "Hay más platos que unidades en la línea";
    QTest::newRow("unidades negativas") << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=-2"
                                        << QByteArray() << 200 << "";
    QTest::newRow("puesto de cocina desconocido")
        << QByteArray("GET") << QByteArray("/WcfServiceLibraryMorlant/ZelmoraVextra?x=12&accion=GetComandaVextra")
        << QByteArray() << 200 << "El puesto de cocina 12 no está configurado";
    // Station 85 passes the check that stops station 12 in the row above, so the request gets as
    // far as looking for the line.
    QTest::newRow("marca de línea desconocida")
        << QByteArray("GET")
        << QByteArray("/WcfServiceLibraryMorlant/ZelmoraVextra?x=85&accion=actualizar_comanda&ID_DocHotel=1&id=999"
                      "&udsEnPreparacion=1.0&udsDestino=0.0&json=")
        << QByteArray() << 200 << "La línea de cocina 999 no existe";
    QTest::newRow("ruta desconocida") << QByteArray("GET") << QByteArray("/otra/cosa") << QByteArray() << 404 << "";
    // The message ends in a colon because only its start is compared; the detail after it may
    // vary. The unquoted keys are not what is wrong: the next rows use them too and get past this
    // point.
    QTest::newRow("cuerpo mal formado") << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
                                        << QByteArray("{x: 89, prcs: 11}") << 200 << "Cuerpo de la petición no válido: ";
    QTest::newRow("documento de cobro que no es una lista")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << QByteArray("{x: 89, idArticulo: 1, av: 0, tipoDoc: 0, uuid: 'dispositivo-a', prcs: 13, accion: '', "
                      "modo: '', json: '', jsonDivDoc: '', jsonCheckOut: '{\"a\": 1}'}")
        << 200 << "El documento de cobro debe ser una lista";
    // Wraps a recovery request in the body of procedure 18. The inner text sits between single
    // quotes, so it may hold double quotes as they are, but a single quote would end it early.
    const auto recuperar = [](const QByteArray &peticion) {
        return "{x: 89, idArticulo: 0, av: 1, tipoDoc: 0, uuid: 'dispositivo-a', prcs: 18, accion: '', modo: '', json: '"
               + peticion + "', jsonDivDoc: '', jsonCheckOut: ''}";
    };
    // Recovery requests have their own form, with bare keys. Position 1 counts from zero: the
    // brace is at 0 and the unexpected quote comes right after it.
    QTest::newRow("recuperación en JSON")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << recuperar("{\"ID_Recuperado\": 1}") << 200
        << "La petición de recuperación no es válida: se esperaba «ID_Recuperado: » en la posición 1";
    // Every field is present and well formed, so the request is read to the end and fails only
    // when the document is looked up.
    QTest::newRow("recuperar lo que no existe")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << recuperar("{ID_Recuperado: 999999, ID_Cliente: 0, Ocupantes: 0, NumeroDocDiario: 0, ID_Mesa: 101, "
                     "ID_UsuarioDoc: 0, ID_PuestoDoc: 0, ID_AlmacenDoc: 0, ID_TarifaDoc: 0, OpcionesCalculoDoc: 0, "
                     "TotalImporteDoc: 0.0}")
        << 200 << "El documento 999999 no existe";
    // This row and the next are refused for size alone, with an HTTP status instead of a JSON
    // error.
    QTest::newRow("cuerpo enorme") << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
                                   << QByteArray(2 * 1024 * 1024, 'x') << 413 << "";
    QTest::newRow("url enorme") << QByteArray("GET") << q + "&prcs=28&nombre=" + QByteArray(20000, 'a') << QByteArray()
                                << 414 << "";
}

void TestServicioHttp::peticionesMalas()
{
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, ruta);
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    QFETCH(QString, error);
    // A device with a document and a line, so that a wrong request has something to spoil.
    cargarSala();
    // Must match the `x` and `uuid` in the rows. With another device the document opened below
    // would not be theirs, and many rows would fail for the wrong reason.
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Taken once the setup is done and just before the request, so any difference at the end comes
    // from the request itself.
    const std::string antes = huella(s->almacen());

    httplib::Client cliente("127.0.0.1", s->puerto());
    cliente.set_read_timeout(10, 0);
    // Any method other than GET is sent as a POST.
    const auto r = metodo == "GET" ? cliente.Get(ruta.toStdString())
                                   : cliente.Post(ruta.toStdString(), cuerpo.toStdString(), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, estado);
    // Errors of the application travel with status 200, as an object with an `error` text. Other
    // statuses promise no JSON, so their body is not parsed.
    if (estado == 200) {
        const auto j = nlohmann::json::parse(r->body);
        QVERIFY2(j.is_object() && j.contains("error"), r->body.c_str());
        const QString texto = QString::fromStdString(j.at("error").get<std::string>());
        // Needed for the rows with an empty `error`: every string starts with the empty one, so
        // the next check alone would accept a blank message.
        QVERIFY(!texto.isEmpty());
        QVERIFY2(texto.startsWith(error), qPrintable(texto));
    }
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicioHttp::textosLleganEnteros_data()
{
    QTest::addColumn<QString>("texto");
    // Characters with a meaning of their own in a URL or in quoted JSON: an unescaped # or & would
    // cut the text short.
    QTest::newRow("signos") << QStringLiteral("Mesa #5 & 'terraza' \"norte\", 100% {ñ}");
    // Catches decoding twice or not enough: "%2B" must not become a plus sign, nor a plus sign a
    // space.
    QTest::newRow("más y porcentajes") << QStringLiteral("2+2=4; 50%+10% a+b %2B %25 ?x=1&y=2");
    QTest::newRow("saltos de línea") << QStringLiteral("Sin sal\nSin gluten\r\nGracias");
    // Emoji made of several code points, one with invisible joiners and one a flag from two
    // letters. Losing or splitting any part changes the text.
    QTest::newRow("emoji") << QStringLiteral("🎂 Cumpleaños de Ana 👨‍👩‍👧 🇪🇸");
    QTest::newRow("acentos") << QStringLiteral("Ñandú, pingüino, crème brûlée, Ærøskøbing, ça va");
    // Four bytes each: 240 in all, past any limit counted in bytes.
    QTest::newRow("60 emoji") << QStringLiteral("🍰").repeated(60);
    // 400 bytes but 200 characters, so a limit counted in bytes would refuse it.
    QTest::newRow("200 caracteres, el máximo") << QStringLiteral("é").repeated(200);
}

// Sends the same text by three routes, as the table's description, a line's name and a comment for
// the kitchen, then reads it back from the document, the room and the kitchen order.
void TestServicioHttp::textosLleganEnteros()
{
    QFETCH(QString, texto);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    esperar(GBL::oCn->describirMesa(texto));
    esperar(GBL::oCn->cambiarNombreArt(linea, texto));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(texto, false)));
    // Sent after the description so that the later check also shows that changing the number of
    // diners does not erase it.
    esperar(GBL::oCn->cambiarComensales(3));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));

    // Each comes back whole wherever it is shown.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().nombre, texto);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, texto);
    QCOMPARE(GBL::lstMesas.first().comensales, qint64(3));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    // The order holds the renamed line first and the comment last. Both have the same text, so the
    // note check below is what tells them apart.
    QCOMPARE(pedido->lstPlatos.first().nombre, texto);
    QCOMPARE(pedido->lstPlatos.last().nombre, texto);
    QVERIFY(CocinaReglas::esNota(pedido->lstPlatos.last()));

    // The line so named is still the one deleted.
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.isEmpty());
}

// Three ways an answer can go wrong: an error status, a notice in place of the data and a cut
// connection. Each fault is tied to a piece of the request, so it hits only the call under test:
// `prcs=0` is `getAreasventa` and `prcs=23` is `getVersionDatos`.
void TestServicioHttp::fallosInyectados()
{
    servicio::Fallo error500;
    error500.estado = 500;
    s->servidor().inyectarFallo("prcs=0", error500);
    // Starts with one row so that the empty list afterwards proves the failed call cleared it;
    // otherwise it might just never have been filled.
    GBL::lstAV = {DRowAreaVenta{}};
    QVERIFY(!ok(GBL::oCn->getAreasventa()));
    QVERIFY(GBL::lstAV.isEmpty());
    QVERIFY(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("el servicio contestó con el estado 500")));

    servicio::Fallo aviso;
    aviso.tipo = servicio::Fallo::Tipo::info;
    aviso.texto = "Cocina cerrada a las 23:00";
    s->servidor().inyectarFallo("accion=GetComandaVextra", aviso);
    // A notice still counts as not ok, since no order came with it, but its text is shown as it is
    // and on its own background colour.
    QVERIFY(!ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Cocina cerrada a las 23:00"));
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF81C784));

    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortar;
    s->servidor().inyectarFallo("prcs=23", corte);
    QVERIFY(!ok(GBL::oCn->getVersionDatos()));
    QVERIFY(s->dialogos.vistos.last().texto.contains(QStringLiteral("Proceso: getVersionDatos")));

    s->servidor().quitarFallos();
    // The call that failed first now works, so the faults leave nothing behind in the client or
    // the service.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

void TestServicioHttp::registroSinClaves()
{
    s->servidor().limpiarRegistro();
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("5678"))));
    // The server logs a request once its answer has left: the client may be first.
    QTRY_COMPARE(s->servidor().registro().size(), std::size_t(1));
    // A copy, so all the checks look at the same entry. The log was cleared before the call and
    // holds exactly one request.
    const auto registro = s->servidor().registro();
    QCOMPARE(registro.front().metodo, std::string("GET"));
    QCOMPARE(registro.front().ruta, std::string("/WcfServiceLibraryMorlant/Quorvel"));
    // Both checks are needed: the mask shows the parameter was logged and hidden, and the search
    // shows the password appears nowhere else in the query.
    QVERIFY(registro.front().query.find("psw=****") != std::string::npos);
    QVERIFY(registro.front().query.find("5678") == std::string::npos);
    QCOMPARE(registro.front().estado, 200);
}

void TestServicioHttp::clienteLentoSeCorta()
{
    // Half a request, then silence: the service lets go instead of holding a thread forever.
    QTcpSocket lento;
    lento.connectToHost(QHostAddress::LocalHost, quint16(s->puerto()));
    QVERIFY(lento.waitForConnected(5000));
    // Ends after a header line, without the blank line that closes the headers, so the service
    // keeps waiting for more.
    lento.write("GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=0 HTTP/1.1\r\nHost: a\r\n");
    QVERIFY(lento.waitForBytesWritten(5000));
    // The state is looked at first because `waitForDisconnected` returns false on a socket that is
    // already closed. The 15 s leave ample room over the 5 s silence limit.
    QTRY_VERIFY_WITH_TIMEOUT(lento.state() == QAbstractSocket::UnconnectedState || lento.waitForDisconnected(100), 15000);
    // Meanwhile, and afterwards, others are served.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

void TestServicioHttp::controlDeFallosSoloSiSePermite()
{
    httplib::Client cliente("127.0.0.1", s->puerto());
    // Not enabled: the control path does not exist.
    auto r = cliente.Post("/_pruebas/fallo?procedimiento=prcs%3D0&tipo=error&texto=x", "", "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 404);

    // A second server over the same store, with fault control switched on. Port 0 lets the system
    // choose a free one, which `enlazar` returns, so it cannot clash with the first server.
    servicio::Servidor conControl(s->almacen(), {.controlDeFallos = true});
    const int puerto = conControl.enlazar("127.0.0.1", 0);
    conControl.atenderEnHilo();
    httplib::Client control("127.0.0.1", puerto);
    // `prcs%3D0` decodes to `prcs=0`, the same kind of pattern that `inyectarFallo` takes
    // directly.
    r = control.Post("/_pruebas/fallo?procedimiento=prcs%3D0&tipo=error&texto=Servicio%20en%20mantenimiento", "",
                     "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    r = control.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=u&prcs=0");
    QVERIFY(r);
    QCOMPARE(nlohmann::json::parse(r->body).at("error").get<std::string>(), std::string("Servicio en mantenimiento"));
    r = control.Delete("/_pruebas/fallo");
    QVERIFY(r);
    r = control.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=u&prcs=0");
    // An array is the normal answer and an object with `error` the injected one, so this shows
    // that the DELETE removed the fault.
    QVERIFY(r && nlohmann::json::parse(r->body).is_array());
    conControl.parar();
}

void TestServicioHttp::colaCedeElTurnoAlEsperarElDisco()
{
    // One turn: a request waiting for the disk must let the next one be handled, or the
    // first (which waits for the second) never ends.
    std::promise<void> segundoHecho;
    std::atomic<bool> segundoAntes{false};
    std::atomic<int> trabajando{0};
    std::atomic<int> maximo{0};
    std::atomic<int> hechos{0};
    {
        // The queue lives in an inner block so that it is gone before the promise and the
        // counters, which its jobs use by reference.
        servicio::ColaTrabajo cola(1, 4);
        // The future is taken here, before the second job can fulfil the promise. `share()` makes
        // it copyable; a lambda holding a plain future could not be stored in a `std::function`.
        cola.enqueue([&, segundo = segundoHecho.get_future().share()] {
            servicio::ColaTrabajo::Turno turno;
            servicio::ColaTrabajo::Espera espera;
            // The wait is bounded: if the turn were not given up, this would end as false after 5
            // s instead of hanging the test.
            segundoAntes = segundo.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        });
        cola.enqueue([&] {
            servicio::ColaTrabajo::Turno turno;
            segundoHecho.set_value();
        });
        // Without waits, never more than one handled at a time; jobs still queued at shutdown run.
        for (int i = 0; i < 20; ++i) {
            cola.enqueue([&] {
                servicio::ColaTrabajo::Turno turno;
                const int ahora = ++trabajando;
                // Raises the maximum without a lock. When the exchange fails, `m` is reloaded with
                // the current value, so the loop ends once this count is stored or another thread
                // has stored one at least as high.
                for (int m = maximo; ahora > m && !maximo.compare_exchange_weak(m, ahora);) {
                }
                // Holds the turn long enough for a second job to overlap if the queue allowed it;
                // without the pause the jobs could finish too fast to be caught.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --trabajando;
                ++hechos;
            });
        }
        // Called while many of the 20 jobs may still be queued. They must all have run by the time
        // the counters are read below.
        cola.shutdown();
    }
    QVERIFY(segundoAntes);
    QCOMPARE(hechos.load(), 20);
    QCOMPARE(maximo.load(), 1);
}

void TestServicioHttp::cuerposTroceadosOComprimidos()
{
    cargarSala();
    const std::string antes = huella(s->almacen());
    const std::string ruta = "/WcfServiceLibraryMorlant/QuorvelPost";
    // Chunked, past the limit: no stated length to refuse it by.
    httplib::Client troceado("127.0.0.1", s->puerto());
    const std::string trozo(64 * 1024, 'x');
    auto r = troceado.Post(
        ruta,
        [&trozo, enviados = std::size_t(0)](std::size_t, httplib::DataSink &sink) mutable {
            // 4 MiB in pieces of 64 KiB: 64 writes, and then `done` closes the body.
            if (enviados >= 4 * 1024 * 1024) {
                sink.done();
                return true;
            }
            enviados += trozo.size();
            return sink.write(trozo.data(), trozo.size());
        },
        "text/plain");
    // No answer at all is also accepted: the service may close the connection while the client is
    // still writing, and the client then has no status to read.
    QVERIFY(!r || r->status >= 400);
    // Compressed: small on the wire, large once inflated.
    httplib::Client comprimido("127.0.0.1", s->puerto());
    comprimido.set_compress(true);
    // 8 MiB of spaces compress to a few kilobytes, so the size on the wire gives no hint of the
    // real one. The answer is 400, not the 413 given to a plain body that is too large.
    r = comprimido.Post(ruta, std::string(8 * 1024 * 1024, ' '), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 400);
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicioHttp::lentosNoDetienenAlResto()
{
    // More senders than turns, a byte a second, each well inside the read time-out.
    constexpr int kLentos = 10;
    std::atomic<bool> parar{false};
    std::atomic<int> conectados{0};
    std::vector<std::thread> lentos;
    // Read once here and copied into each thread, so the senders never touch `s`.
    const int puerto = s->puerto();
    for (int i = 0; i < kLentos; ++i) {
        lentos.emplace_back([&parar, &conectados, puerto] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in dir{};
            dir.sin_family = AF_INET;
            dir.sin_port = htons(quint16(puerto));
            dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0) {
                const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=23 HTTP/1.1\r\nHost: a\r\n";
                ::send(fd, peticion.data(), 1, MSG_NOSIGNAL);
                // Counted only after the first byte is sent, so each connection counted has a
                // request already begun.
                ++conectados;
                // About seventy bytes at one a second, and no blank line at the end: these
                // requests never complete, and the senders normally stop because `parar` is set.
                for (std::size_t k = 1; k < peticion.size() && !parar; ++k) {
                    // 20 * 50 ms make the second between bytes. Sleeping in slices lets a sender
                    // notice `parar` within about 50 ms.
                    for (int espera = 0; espera < 20 && !parar; ++espera)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ::send(fd, peticion.data() + k, 1, MSG_NOSIGNAL);
                }
            }
            ::close(fd);
        });
    }
    // The normal request must not start until all ten are in place, or it could be served before
    // they hold anything up.
    QTRY_COMPARE(conectados.load(), kLentos);
    httplib::Client normal("127.0.0.1", puerto);
    normal.set_read_timeout(4, 0);
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    // Stop and join before any check: a failed `QVERIFY` returns at once, and destroying a thread
    // not yet joined ends the whole program.
    parar = true;
    for (auto &t : lentos)
        t.join();
    QVERIFY(r);
    QCOMPARE(r->status, 200);
}

void TestServicioHttp::peticionGoteandoSeCortaAlPlazo()
{
    // A byte every 200 ms never trips the 5 s silence limit; only the whole-request
    // deadline ends it.
    s->servidor().setPlazoPeticion(std::chrono::milliseconds(1500));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(quint16(s->puerto()));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir), 0);
    // Padded to well over a hundred bytes: at 200 ms each the full request would take more than 20
    // s, far beyond the 1.5 s deadline.
    const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23 HTTP/1.1\r\nHost: a\r\n"
                                 "X-Relleno: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    const auto inicio = std::chrono::steady_clock::now();
    bool cortada = false;
    for (std::size_t k = 0; k < peticion.size() && !cortada; ++k) {
        // A send can still succeed just after the other side has closed, so a failure here is not
        // enough and `poll` looks too. `MSG_NOSIGNAL` makes it return an error instead of raising
        // SIGPIPE, which would kill the test. The `poll` wait also sets the pace of the bytes.
        cortada = ::send(fd, peticion.data() + k, 1, MSG_NOSIGNAL) < 0;
        pollfd p{fd, POLLIN, 0};
        // The server only ever speaks to end this connection: an error answer or the close.
        cortada = cortada || ::poll(&p, 1, 200) > 0;
    }
    const auto tardo = std::chrono::steady_clock::now() - inicio;
    ::close(fd);
    QVERIFY2(cortada, "la petición lenta se leyó entera");
    // The lower bound, with 100 ms of slack, shows the cut did not come early for another reason.
    // The upper one stays below the 5 s silence limit, so that limit cannot be what ended it.
    QVERIFY(tardo >= std::chrono::milliseconds(1400));
    QVERIFY(tardo < std::chrono::milliseconds(4000));

    // A request that arrives at once is unaffected.
    httplib::Client normal("127.0.0.1", s->puerto());
    // The 1.5 s deadline is still in force here.
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    QVERIFY(r);
    QCOMPARE(r->status, 200);
}

// Runs without a graphical application, so no display is needed. The `.moc` file is included
// because the `Q_OBJECT` class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestServicioHttp)
#include "test_servicio_http.moc"
