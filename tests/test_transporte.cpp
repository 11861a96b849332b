/*
 * Drives the global connection object GBL::oCn against a scripted HTTP server and checks three
 * results: what the call returns, what the GBL lists hold afterwards and which dialog the user
 * would have seen. A test builds a ConexionPrueba, queues replies in servidor.guion, starts a call
 * and waits for it with esperar. The server keeps the requests it received and dialogos.vistos the
 * dialogs shown, so both can be counted at the end. GBL is shared by the whole program, so a test
 * first sets the globals it is going to check.
 */
#include "app_controler.h"
#include "conexion_prueba.h"

#include <QTcpServer>
#include <QTest>

// addColumn and QFETCH carry values as Qt metatypes, so RespuestaGuion has to be declared as one
// before a whole reply can be a table column.
Q_DECLARE_METATYPE(RespuestaGuion)

namespace {

// Expected dialog backgrounds, written as 0xAARRGGBB with full alpha. In the table below red goes
// with failures, green with an info message and blue with a printer that could not print.
const QColor kRojo = QColor::fromRgba(0xFFF44336);
const QColor kVerde = QColor::fromRgba(0xFF81C784);
const QColor kAzul = QColor::fromRgba(0xFF64B5F6);

// A value nested this deep: writing it out recursively takes the stack.
QByteArray anidado(int niveles)
{
    // anidado(2) gives [[]]. The brackets balance, and 100000 levels take only 200000 bytes, far
    // below the 32 MB limit tested further down, so size is not why such a reply is refused.
    return QByteArray(niveles, '[') + QByteArray(niveles, ']');
}

// A recognisable entry put in GBL::lstAV before a call. Afterwards it tells a list that was left
// alone from one that was emptied or filled again.
DRowAreaVenta areaAnterior()
{
    DRowAreaVenta a;
    a.nombre = QStringLiteral("anterior");
    return a;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test: it fills the table for the slot of the same name, which then runs once per row.
class TestTransporte final : public QObject
{
    Q_OBJECT

private slots:
    void respuestas_data();
    void respuestas();
    void conexionRechazada();
    void servidorQueNoContesta();
    void sinRedNoSeEnvia();
    void redPerdidaTrasLaPeticion();
    void cambioSinRespuestaSaleUnaVez_data();
    void cambioSinRespuestaSaleUnaVez();
    void htmlLargoSeReduceASuTexto();
    void claveOcultaEnLaUrl();
    void inicioDeSesionRechazado();
    void conexionSustituidaEnVuelo();
    void respuestasHostiles_data();
    void respuestasHostiles();
};

void TestTransporte::respuestas_data()
{
    // The order and types of these columns must match the values streamed into each row below and
    // the QFETCH lines in respuestas().
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mostrado");   // "" when no dialog
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<bool>("conLineas");     // process and URL lines
    QTest::addColumn<int>("areas");          // what GBL.lstAV holds afterwards (-1: the earlier list)
    const QByteArray js = "application/json";
    // A bare OK, as JSON or as plain text, and an empty body all count as success with nothing in
    // the list, so the earlier area has to be gone: 0, not -1.
    QTest::newRow("OK") << 200 << js << QByteArray("\"OK\"") << true << "" << QColor() << false << 0;
    QTest::newRow("OK en texto") << 200 << QByteArray("text/plain") << QByteArray("OK") << true << "" << QColor() << false << 0;
    QTest::newRow("sin cuerpo") << 200 << js << QByteArray() << true << "" << QColor() << false << 0;
    // A single object is taken as a list of one. Its morlantID is text, "7", which is the form the
    // last row of this table breaks.
    QTest::newRow("un solo objeto") << 200 << js << QByteArray(R"({"morlantID":"7","Nombre":"Terraza"})") << true << ""
                                    << QColor() << false << 1;
    QTest::newRow("lista") << 200 << js << QByteArray(R"([{"morlantID":"1"},{"morlantID":"2"}])") << true << ""
                           << QColor() << false << 2;
    QTest::newRow("error del servicio") << 200 << js << QByteArray(R"({"error":"No hay documento abierto"})") << false
                                        << "No hay documento abierto" << kRojo << true << 0;
    // An empty error does not make this a success: the info text is shown in green, without the
    // process and URL lines, and the call still returns false.
    QTest::newRow("aviso con error vacío") << 200 << js << QByteArray(R"({"error":"","info":"Ticket impreso"})") << false
                                           << "Ticket impreso" << kVerde << false << 0;
    // This also arrives under the error key, yet it gets blue and no extra lines. Compared with
    // the "error del servicio" row, only the message text differs.
    QTest::newRow("no se pudo imprimir") << 200 << js << QByteArray(R"({"error":"No se pudo imprimir en BARRA"})")
                                         << false << "No se pudo imprimir en BARRA" << kAzul << false << 0;
    QTest::newRow("texto que no es JSON") << 200 << QByteArray("text/plain") << QByteArray("Mesa bloqueada por otro terminal")
                                          << false << "Mesa bloqueada por otro terminal" << kRojo << true << 0;
    // The closing </P> becomes a line break and the lower case <b> pair becomes quote marks.
    QTest::newRow("etiquetas sencillas") << 200 << QByteArray("text/plain") << QByteArray("<P>Mesa 5</P><b>ocupada</b>")
                                         << false << "Mesa 5\n'ocupada'" << kRojo << true << 0;
    QTest::newRow("JSON roto") << 200 << js << QByteArray("{\"error\":") << false
                               << "La respuesta del servicio no es JSON válido" << kRojo << true << 0;
    // With a 500 the dialog gives the status and its reason. The heading inside the page is not
    // what the text starts with.
    QTest::newRow("estado 500 con HTML") << 500 << QByteArray("text/html")
                                         << QByteArray("<html><BODY><h1>Runtime Error</h1></BODY></html>") << false
                                         << "el servicio contestó con el estado 500 internal server error" << kRojo << true
                                         << 0;
    // Here morlantID is the number 7 instead of the text "7". The answer is refused as a whole and
    // the earlier list stays, hence -1, whereas the other failures in this table leave the list
    // empty.
    QTest::newRow("forma equivocada") << 200 << js << QByteArray(R"([{"morlantID":7}])") << false
                                      << "Respuesta no válida del servicio: «morlantID» debe ser un entero en texto"
                                      << kRojo << true << -1;
}

void TestTransporte::respuestas()
{
    QFETCH(int, estado);
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, resultado);
    QFETCH(QString, mostrado);
    QFETCH(QColor, fondo);
    QFETCH(bool, conLineas);
    QFETCH(int, areas);
    // Built anew for every row, so the dialogs counted below belong to this row alone.
    ConexionPrueba c;
    c.plataforma.wifi = QStringLiteral("Comedor");
    // One entry is there beforehand, so a size of 0 afterwards proves that the call emptied the
    // list.
    GBL::lstAV = {areaAnterior()};
    c.servidor.guion = {RespuestaGuion::texto(cuerpo, estado, tipo)};

    QCOMPARE(esperar(GBL::oCn->getAreasventa()), resultado);
    // This holds for failed rows too: once the call has ended, its message has gone to the dialog
    // and error is empty again.
    QVERIFY(GBL::oCn->error.isEmpty());
    // The size alone would not do, because a new list of one area would pass as well. The name
    // shows that it is the old entry.
    if (areas < 0) {
        QCOMPARE(GBL::lstAV.size(), 1);
        QCOMPARE(GBL::lstAV.first().nombre, QStringLiteral("anterior"));
    } else {
        QCOMPARE(GBL::lstAV.size(), areas);
    }
    if (mostrado.isEmpty()) {
        QVERIFY(c.dialogos.vistos.isEmpty());
        return;
    }
    // A failed QCOMPARE returns from the test, so first() below is not reached with an empty list.
    QCOMPARE(c.dialogos.vistos.size(), 1);
    const DialogoVisto &d = c.dialogos.vistos.first();
    QCOMPARE(d.titulo, QString());
    QCOMPARE(d.fondo, fondo);
    QCOMPARE(d.colorTexto, QColor(Qt::white));
    // Only the beginning is compared, since rows with conLineas have the process and URL lines
    // after the message.
    QVERIFY2(d.texto.startsWith(mostrado), qPrintable(d.texto));
    // The Wifi line is expected because plataforma.wifi was set above. Tests that leave it unset
    // expect the text to go straight on to Proceso.
    const QString lineas = QStringLiteral("\n\nWifi: Comedor\n\nProceso: getAreasventa\n\nURL: &prcs=0");
    // Compared with the column instead of just verified, so a row with false also fails if the
    // lines do appear.
    QCOMPARE(d.texto.endsWith(lineas), conLineas);
    QVERIFY(!d.texto.contains(QStringLiteral("INFO")));
}

void TestTransporte::conexionRechazada()
{
    ConexionPrueba c;
    // A port that was free a moment ago and has nobody listening now.
    QTcpServer libre;
    // Port 0 lets the system pick a free port. The number has to be read before close(), because a
    // closed server reports 0.
    libre.listen(QHostAddress::LocalHost, 0);
    const quint16 puerto = libre.serverPort();
    libre.close();
    // Points the connection at the closed port, so the scripted server in c takes no part in this
    // request.
    GBL::urlWCF = QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto);
    GBL::lstAV = {areaAnterior()};
    QVERIFY(!esperar(GBL::oCn->getAreasventa()));
    // A request that got no answer empties the list, unlike an answer that was read and then
    // refused.
    QVERIFY(GBL::lstAV.isEmpty());
    QCOMPARE(c.dialogos.vistos.size(), 1);
    QVERIFY2(c.dialogos.vistos.first().texto.startsWith(QStringLiteral("conexión rechazada")),
             qPrintable(c.dialogos.vistos.first().texto));
    QCOMPARE(c.dialogos.vistos.first().fondo, kRojo);
}

void TestTransporte::servidorQueNoContesta()
{
    ConexionPrueba c;
    RespuestaGuion colgado;
    colgado.modo = RespuestaGuion::Modo::noContestar;
    c.servidor.guion = {colgado};
    // getJsonWCF is called directly here, so the test sets the process name itself.
    GBL::oCn->proceso = QStringLiteral("prueba");
    // The last argument is the time limit in seconds. The call gives back an empty list and leaves
    // its message in error, and the dialog only comes with showError() below.
    const auto lista = esperar(GBL::oCn->getJsonWCF(QStringLiteral("&prcs=0"), QStringLiteral("GET"), {}, 1));
    QVERIFY(lista.empty());
    QVERIFY2(GBL::oCn->error.startsWith(QStringLiteral("Error de tiempo de espera.\n")), qPrintable(GBL::oCn->error));
    QVERIFY(GBL::oCn->error.contains(QStringLiteral("timeout")));
    QVERIFY(esperar(GBL::oCn->showError()));
    QCOMPARE(c.dialogos.vistos.first().fondo, kRojo);
}

void TestTransporte::sinRedNoSeEnvia()
{
    ConexionPrueba c;
    c.plataforma.red = EstadoRed::ninguna;
    GBL::lstAV = {areaAnterior()};
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(!esperar(GBL::oCn->getAreasventa()));
    // At least 5 × 200 ms, one second, must pass before the call gives up, which leaves a short
    // network drop time to end.
    QVERIFY(reloj.elapsed() >= 5 * 200);
    // Without a network the request must not leave at all, so the server has seen nothing.
    QVERIFY(c.servidor.recibidas.isEmpty());
    QVERIFY(GBL::lstAV.isEmpty());
    QCOMPARE(c.dialogos.vistos.size(), 1);
    QCOMPARE(c.dialogos.vistos.first().texto,
             QStringLiteral("No hay conexión de Red, WiFi o de internet\n\nProceso: getAreasventa\n\nURL: &prcs=0"));

    // The network comes back: the next request goes out.
    c.plataforma.red = EstadoRed::conectada;
    // No reply was scripted, and the server's answer in that case counts as success.
    QVERIFY(esperar(GBL::oCn->getAreasventa()));
    QCOMPARE(c.servidor.recibidas.size(), 1);
}

void TestTransporte::redPerdidaTrasLaPeticion()
{
    ConexionPrueba c;
    RespuestaGuion corte;
    corte.modo = RespuestaGuion::Modo::cortar;
    // More cuts than one call is expected to use, so that a repeated request meets a cut as well
    // and not a good answer.
    c.servidor.guion = {corte, corte, corte};
    // The network goes while the request is out.
    c.servidor.alRecibir = [&c](const PeticionRecibida &) { c.plataforma.red = EstadoRed::ninguna; };
    QVERIFY(!esperar(GBL::oCn->imprimirComanda()));
    QCOMPARE(c.dialogos.vistos.size(), 1);
    // The request had left: the print may have been made, and the waiter is told so.
    QVERIFY(c.dialogos.vistos.first().texto.startsWith(
        QStringLiteral("Después de una cosulta el dispositivo se desconectó de la Red, WiFi o de internet\n\n")
        + ConexionWCF::kPuedeHecho + QStringLiteral("\n\nProceso: imprimirComanda")));

    // Still connected after a dropped answer: the failure itself is told.
    c.plataforma.red = EstadoRed::conectada;
    // Without this the hook would take the network down again on the next request, and the first
    // message would come back.
    c.servidor.alRecibir = nullptr;
    // The HTTP client retries once a connection dropped before any answer.
    c.servidor.guion = {corte, corte, corte};
    QVERIFY(!esperar(GBL::oCn->imprimirComanda()));
    // last() is needed because the dialog from the first half is still in the list.
    QVERIFY(c.dialogos.vistos.last().texto.startsWith(QStringLiteral("el servicio cerró la conexión")));
}

void TestTransporte::cambioSinRespuestaSaleUnaVez_data()
{
    QTest::addColumn<RespuestaGuion>("respuesta");
    QTest::addColumn<bool>("conIds");
    // How many times one change reaches the server, counting the first.
    QTest::addColumn<int>("copias");
    RespuestaGuion cortada;
    cortada.modo = RespuestaGuion::Modo::cortar;
    RespuestaGuion noHttp;
    noHttp.modo = RespuestaGuion::Modo::noHttp;
    // Without ids a copy would be a second change: a tap's request goes out once.
    QTest::newRow("cerrada, sin ids") << cortada << false << 1;
    QTest::newRow("no es HTTP, sin ids") << noHttp << false << 1;
    // With its id a copy is answered from the first time: it goes out once more.
    QTest::newRow("cerrada, con ids") << cortada << true << 2;
    QTest::newRow("no es HTTP, con ids") << noHttp << true << 2;
}

void TestTransporte::cambioSinRespuestaSaleUnaVez()
{
    QFETCH(RespuestaGuion, respuesta);
    QFETCH(bool, conIds);
    QFETCH(int, copias);
    ConexionPrueba c;
    GBL::oCn->idsDeCambio = conIds;
    // Enough for the largest case: two calls sent twice each use four replies.
    c.servidor.guion = {respuesta, respuesta, respuesta, respuesta};
    // A GET and a POST, both changes.
    QVERIFY(!esperar(GBL::oCn->imprimirComanda()));
    // The flag records that the outcome is unknown: the request went out and no usable answer came
    // back.
    QVERIFY(GBL::oCn->incierto);
    QVERIFY(!esperar(GBL::oCn->checkOut(QStringLiteral("[]"), QString(), 0, GBL::oCn->nuevoIdCambio())));
    // With copias = 2 there are four requests: 0 and 1 are the GET, 2 and 3 the POST. The checks
    // below then compare 1 with 0 and 3 with 2. With copias = 1 they compare a request with
    // itself, and the count is what matters.
    QCOMPARE(c.servidor.recibidas.size(), 2 * copias);
    QCOMPARE(c.servidor.recibidas.first().metodo, QByteArray("GET"));
    QCOMPARE(c.servidor.recibidas.last().metodo, QByteArray("POST"));
    // Copies are byte for byte the first.
    QCOMPARE(c.servidor.recibidas.at(copias - 1).ruta, c.servidor.recibidas.first().ruta);
    QCOMPARE(c.servidor.recibidas.at(2 * copias - 1).cuerpo, c.servidor.recibidas.at(copias).cuerpo);
    // The waiter hears the change may have been made, twice.
    QCOMPARE(c.dialogos.vistos.size(), 2);
    for (const DialogoVisto &d : std::as_const(c.dialogos.vistos))
        QVERIFY2(d.texto.contains(ConexionWCF::kPuedeHecho), qPrintable(d.texto));
}

void TestTransporte::htmlLargoSeReduceASuTexto()
{
    ConexionPrueba c;
    // Longer than the 500 characters the dialog keeps, so the cut shows: 100 of these must be
    // missing.
    const QByteArray relleno(600, 'x');
    c.servidor.guion = {RespuestaGuion::texto("<html><head><title>T</title></head><BODY><p>" + relleno + "</p></BODY></html>",
                                              200, "text/html")};
    QVERIFY(!esperar(GBL::oCn->getAreasventa()));
    const QString texto = c.dialogos.vistos.first().texto;
    // The whole text is compared, which also proves that the page title "T" and the tags are left
    // out.
    QCOMPARE(texto, QString(500, QLatin1Char('x')) + QStringLiteral("\n\nProceso: getAreasventa\n\nURL: &prcs=0"));
}

void TestTransporte::claveOcultaEnLaUrl()
{
    ConexionPrueba c;
    c.servidor.guion = {RespuestaGuion::texto("caído", 500)};
    QVERIFY(!esperar(GBL::oCn->cambiarDeUsuario(QStringLiteral("123456"))));
    const QString texto = c.dialogos.vistos.first().texto;
    // The psw value in the URL line is masked, while the process number stays readable.
    QVERIFY2(texto.endsWith(QStringLiteral("URL: &prcs=25&psw=******")), qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("123456")));
}

void TestTransporte::inicioDeSesionRechazado()
{
    ConexionPrueba c;
    GBL::pedirUsuario = true;
    // Replies are used in order: the first refuses the code, the second has an empty error and a
    // user name and is accepted.
    c.servidor.guion = {RespuestaGuion::json(R"([{"error":"Código incorrecto"}])"),
                        RespuestaGuion::json(R"([{"error":"","nombreUsuario":"Lucía"}])")};
    QVERIFY(!esperar(GBL::oCn->cambiarDeUsuario(QStringLiteral("1"))));
    QCOMPARE(c.dialogos.vistos.size(), 1);
    // This dialog has a title and its text is the bare message, while the failures in respuestas()
    // have no title and may carry the process and URL lines.
    QCOMPARE(c.dialogos.vistos.first().titulo, QStringLiteral("Error"));
    QCOMPARE(c.dialogos.vistos.first().texto, QStringLiteral("Código incorrecto"));

    QVERIFY(esperar(GBL::oCn->cambiarDeUsuario(QStringLiteral("2"))));
    QCOMPARE(GBL::nombreUsuario, QStringLiteral("Lucía"));
}

void TestTransporte::conexionSustituidaEnVuelo()
{
    ConexionPrueba c;
    // If this answer were used it would open a dialog saying "viejo", so an empty dialog list
    // proves that it was dropped.
    c.servidor.guion = {RespuestaGuion::json(R"({"error":"viejo"})")};
    // The settings are saved while a request is out: the old connection goes away
    // and its answer is never shown.
    c.servidor.alRecibir = [](const PeticionRecibida &) { GBL::setVarsConexion(); };
    QVERIFY(!esperar(GBL::oCn->getAreasventa()));
    QVERIFY(c.dialogos.vistos.isEmpty());
    // GBL::oCn is read again here, after setVarsConexion() has run, and the connection it now
    // names must carry no error.
    QVERIFY(GBL::oCn->error.isEmpty());
}

// Each hostile answer ends in a clear error, and the list it would have filled keeps what it had.
void TestTransporte::respuestasHostiles_data()
{
    QTest::addColumn<RespuestaGuion>("respuesta");
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("error");
    const QByteArray hondo = anidado(100000);
    const auto json = [](const QByteArray &cuerpo) { return RespuestaGuion::json(cuerpo); };
    QTest::newRow("error anidado") << json(R"({"error":)" + hondo + "}") << "areas" << "«error» no es un texto";
    QTest::newRow("info anidado") << json(R"({"info":)" + hondo + "}") << "areas" << "«info» no es un texto";
    // The error column holds only a fragment that the dialog must contain, so the wording around
    // it may change.
    QTest::newRow("versión anidada") << json(R"([{"version":)" + hondo + "}]") << "version" << "no una lista";
    QTest::newRow("error de acceso anidado") << json(R"([{"error":)" + hondo + "}]") << "usuario" << "no una lista";
    QTest::newRow("solo fijos anidado") << json(R"([{"GestionaSoloFijosServicio":)" + hondo + "}]") << "fijos"
                                        << "no una lista";
    // Stops inside the open Importe string. The row adds a million digits, an x that keeps it from
    // being a number, and the closing characters.
    const QByteArray linea = R"({"morlantID":1,"Nombre":"x","TipoLinea":1,"Uds":1.0,"Importe":")";
    QTest::newRow("importe de un millón de cifras")
        << json("[" + linea + QByteArray(1000000, '7') + "x\"}]") << "lineas" << "Importe";
    QTest::newRow("nan en unidades") << json(R"([{"Modo":"TABLA","Componentes":[{"lst_uds":["nan"]}]}])")
                                     << "compuestos" << "lst_uds";
    QTest::newRow("inf en unidades") << json(R"([{"Modo":"TABLA","Componentes":[{"lst_uds":["inf"]}]}])")
                                     << "compuestos" << "lst_uds";
    // Below the 32 MB limit, so this page is read and reduced to its text. The next row, at 40 MB,
    // is refused for its size.
    QTest::newRow("página de error de 5 MB")
        << RespuestaGuion::texto("<html><BODY><p>" + QByteArray(5 * 1024 * 1024, 'x') + "</p></BODY></html>", 200,
                                 "text/html")
        << "areas" << "xxxxxxxxxx";
    QTest::newRow("respuesta de 40 MB") << json("[\"" + QByteArray(40 * 1024 * 1024, 'a') + "\"]") << "areas"
                                        << "pasa de 32 MB";
    // Blanks before [] are valid JSON, so only the slow pace of these 102 bytes can make the
    // request fail.
    RespuestaGuion gota = json(QByteArray(100, ' ') + "[]");
    gota.modo = RespuestaGuion::Modo::goteo;
    QTest::newRow("goteo") << gota << "areasCortas" << "Error de tiempo de espera.";
    RespuestaGuion redireccion = RespuestaGuion::texto("", 302);
    // The type is sent as a header value, so the line break in it adds a Location header. The
    // dialog must name the 302 itself, which means that the redirect is not followed.
    redireccion.tipo = "text/plain\r\nLocation: http://127.0.0.1:9/otro";
    QTest::newRow("redirección") << redireccion << "areas" << "302";
}

void TestTransporte::respuestasHostiles()
{
    QFETCH(RespuestaGuion, respuesta);
    QFETCH(QString, operacion);
    QFETCH(QString, error);
    ConexionPrueba c;
    // One entry in each list, so that a list emptied by mistake shows up as size 0.
    GBL::lstAV = {areaAnterior()};
    GBL::lstDocActual = {DRowArtDocActual()};
    GBL::lstCompuestos = {DRowCompuesto()};
    c.servidor.guion = {respuesta};
    // operacion chooses the call that will read the reply. A name without a branch here makes no
    // request, and the test then fails at the dialog count.
    if (operacion == QLatin1String("areas")) {
        QVERIFY(!esperar(GBL::oCn->getAreasventa()));
    } else if (operacion == QLatin1String("areasCortas")) {
        // A one-second request: the drip is cut at twice that, not after the whole answer.
        esperar(GBL::oCn->getJsonWCF(QStringLiteral("&prcs=0"), QStringLiteral("GET"), {}, 1));
        // getJsonWCF does not open a dialog by itself, so this brings up the one counted below.
        QVERIFY(esperar(GBL::oCn->showError()));
    } else if (operacion == QLatin1String("version")) {
        QVERIFY(!esperar(GBL::oCn->getVersionDatos()));
    } else if (operacion == QLatin1String("usuario")) {
        QVERIFY(!esperar(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    } else if (operacion == QLatin1String("fijos")) {
        QVERIFY(!esperar(GBL::oCn->gestionaSoloFijos(5)));
    } else if (operacion == QLatin1String("lineas")) {
        QVERIFY(!esperar(GBL::oCn->getDocHotelActual()));
    } else if (operacion == QLatin1String("compuestos")) {
        QVERIFY(!esperar(GBL::oCn->getCompuestos(true, 5, 0)));
    }
    QCOMPARE(c.dialogos.vistos.size(), 1);
    // The printed text is cut at 300 characters because some of these replies are megabytes long.
    QVERIFY2(c.dialogos.vistos.first().texto.contains(error), qPrintable(c.dialogos.vistos.first().texto.left(300)));
    QCOMPARE(c.dialogos.vistos.first().fondo, kRojo);
    // A list whose answer was read but refused keeps what it had.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstCompuestos.size(), 1);
}

// Creates a QCoreApplication, which gives the event loop the sockets need without requiring a
// display. The moc file is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTransporte)
#include "test_transporte.moc"
