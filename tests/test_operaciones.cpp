/*
 * Pins down the exact requests the service client sends, byte for byte, and what its answers do to
 * the lists and flags in GBL. Two tables, casosGet() and casosPost(), pair a call with the path or
 * body it must produce; data rows carry an index into them, and some tests walk through them again
 * with change ids switched on. The remaining tests script answers in the order the requests will
 * use them, then check return values, global state and dialogs. A ConexionPrueba has to be alive
 * before a call is made, because the calls go through GBL::oCn.
 */
#include "app_controler.h"
#include "conexion_prueba.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// One client call and the paths it must request. llamar blocks until the call is done, so the
// requests can be counted as soon as it returns.
struct Caso
{
    const char *nombre;
    std::function<void()> llamar;
    QList<QByteArray> rutas; // what must arrive, in order
};

// The requests that change the service's data: to a service that keeps change ids they carry one.
const QList<QByteArray> kCambios = {"&prcs=2&", "&prcs=5", "&prcs=16", "&prcs=28&", "&prcs=21&", "&prcs=27",
                                    "&prcs=29&", "&prcs=7&", "&prcs=9&", "&prcs=22&", "&prcs=8&"};

// Tells whether an expected path is a change. An entry ending in "&" may match anywhere, and its
// closing "&" keeps "&prcs=2&" from matching "&prcs=21&". An entry without it must end the path,
// so "&prcs=5" matches a path that stops there and not one that goes on with more digits.
bool esCambio(const QByteArray &ruta)
{
    return std::any_of(kCambios.begin(), kCambios.end(), [&ruta](const QByteArray &c) {
        return ruta.contains(c) && (c.endsWith('&') || ruta.endsWith(c));
    });
}

// Must equal the device id the client sends, since the expected paths and bodies are built from
// it. It is defined before the paths that use it, because globals of one source file are
// initialised in order.
const QByteArray kId = "6d94da70-f82b-11f1-9938-bb465be28c1d";
const QByteArray kCam = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + kId;
const QByteArray kCocina = "/WcfServiceLibraryMorlant/ZelmoraVextra?x=85&uuid=" + kId;
// Has no uuid, unlike the two above: the request made with x=86 doesn't carry the device id.
const QByteArray kRecogida = "/WcfServiceLibraryMorlant/ZelmoraVextra?x=86";

QList<Caso> casosGet()
{
    // Fetches the client when a case runs, not when the list is built. consultas_data() builds the
    // list just for its names, with no ConexionPrueba of its own. The cases capture this lambda by
    // copy, so they stay valid after the function returns.
    auto o = [] { return GBL::oCn.get(); };
    // Text is percent-encoded, so "Mesa #5 & terraza" becomes "Mesa%20%235%20%26%20terraza": a
    // bare # would cut the address short and a bare & would start another parameter. Flags travel
    // as 1 or 0. A partial total keeps its decimal, 12.0 and not 12, while the full one isn't sent
    // at all. The code "0042" keeps its leading zeros. Two cases expect two requests each, in the
    // order given.
    return {
        {"areas", [o] { esperar(o()->getAreasventa()); }, {kCam + "&prcs=0"}},
        {"version", [o] { esperar(o()->getVersionDatos()); }, {kCam + "&prcs=23"}},
        {"recargar", [o] { esperar(o()->reloadConfig()); }, {kCam + "&prcs=24"}},
        {"carta", [o] { esperar(o()->getCarta()); }, {kCam + "&prcs=4&av=3"}},
        {"mesas y documentos", [o] { esperar(o()->getMesasAndDocs()); }, {kCam + "&prcs=1&av=3", kCam + "&prcs=3&av=3"}},
        {"abrir mesa", [o] { esperar(o()->openMesaAndDoc(12, 4)); },
         {kCam + "&prcs=2&av=3&id_mesa=12&comensales=4", kCam + "&prcs=6"}},
        {"cerrar", [o] { esperar(o()->closeDoc()); }, {kCam + "&prcs=5"}},
        {"anular", [o] { esperar(o()->anularDocumento()); }, {kCam + "&prcs=16"}},
        {"describir con & y #", [o] { esperar(o()->describirMesa(QStringLiteral("Mesa #5 & terraza"))); },
         {kCam + "&prcs=28&nombre=Mesa%20%235%20%26%20terraza"}},
        {"comensales", [o] { esperar(o()->cambiarComensales(6)); }, {kCam + "&prcs=21&comensales=6"}},
        {"imprimir comanda", [o] { esperar(o()->imprimirComanda()); }, {kCam + "&prcs=27"}},
        {"comentario imprimiendo", [o] { esperar(o()->enviarComentarioCocina(QStringLiteral("Sin sal, rápido"), true)); },
         {kCam + "&prcs=29&msg=Sin%20sal%2C%20r%C3%A1pido&imprimir=1"}},
        {"comentario sin imprimir", [o] { esperar(o()->enviarComentarioCocina(QStringLiteral("Ya"), false)); },
         {kCam + "&prcs=29&msg=Ya&imprimir=0"}},
        {"recuperables", [o] { esperar(o()->getDocsRecuperar()); }, {kCam + "&prcs=17"}},
        {"añadir", [o] { esperar(o()->addUpdArticulo(1234, 2)); },
         {kCam + "&prcs=7&accion=NUEVO&id_articulo=1234&flag_invitar=0&plato_cocina=2"}},
        {"borrar", [o] { esperar(o()->borrarArticulo(88)); }, {kCam + "&prcs=9&id_articulo=88"}},
        {"renombrar", [o] { esperar(o()->cambiarNombreArt(88, QStringLiteral("Café 'solo'"))); },
         {kCam + "&prcs=22&id_articulo=88&nombre=Caf%C3%A9%20%27solo%27"}},
        {"solo fijos", [o] { esperar(o()->gestionaSoloFijos(55)); }, {kCam + "&prcs=26&id_articulo=55"}},
        {"compuestos nuevo", [o] { esperar(o()->getCompuestos(true, 55, 2)); },
         {kCam + "&prcs=10&accion=NUEVO&id_articulo=55&plato_cocina=2"}},
        {"compuestos modificar", [o] { esperar(o()->getCompuestos(false, 91, 0)); },
         {kCam + "&prcs=10&accion=MODIFICAR&id_articulo=91&plato_cocina=0"}},
        {"menú", [o] { esperar(o()->getMenu(true, 77)); }, {kCam + "&prcs=19&accion=NUEVO&id_articulo=77"}},
        {"calculadora", [o] { esperar(o()->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=5&uds=1.5"))); },
         {kCam + "&prcs=8&id_articulo=5&uds=1.5"}},
        {"cobro total", [o] { esperar(o()->getDatosCheckOut(false, 12.5)); }, {kCam + "&TipoDoc=0&prcs=12"}},
        {"cobro parcial", [o] { esperar(o()->getDatosCheckOut(true, 12.0, 3)); },
         {kCam + "&TipoDoc=3&prcs=12&Parcial=1&Total=12.0"}},
        {"dividir", [o] { esperar(o()->getDividirDoc()); }, {kCam + "&prcs=15"}},
        {"cocina", [o] { esperar(o()->getComanda(true, false)); },
         {kCocina + "&accion=GetComandaVextra&soloPendiente=1&chkSonido=0"}},
        {"recogida sin id de dispositivo", [o] { esperar(o()->getComanda(false, true, 3)); },
         {kRecogida + "&accion=GetComandaVextra&soloPendiente=0&chkSonido=1"}},
        {"inicio de sesión", [o] { esperar(o()->cambiarDeUsuario(QStringLiteral("0042"))); }, {kCam + "&prcs=25&psw=0042"}},
    };
}

// A post and its whole body. The body is compared as bytes and not as parsed JSON, because its
// keys have no quotes and its strings have single ones.
struct CasoPost
{
    const char *nombre;
    std::function<void()> llamar;
    QByteArray cuerpo;
};

QList<CasoPost> casosPost()
{
    auto o = [] { return GBL::oCn.get(); };
    const QByteArray id = kId;
    // The bodies share one set of fields in a fixed order; those a call doesn't use go as 0 or ''.
    // The area is sent as 3 when a document is recovered and as 0 in the others. A JSON argument
    // is placed between the single quotes as it is, with its double quotes unescaped.
    return {
        {"compuesto por tabla", [o] { esperar(o()->saveCompuestosTabla(1234, QStringLiteral("P"))); },
         "{x: 89, idArticulo: 1234, av: 0, tipoDoc: 0, uuid: '" + id
             + "', prcs: 11, accion: '', modo: 'MODO_TABLA', json: 'P', jsonDivDoc: '', jsonCheckOut: ''}"},
        {"compuesto por botones", [o] { esperar(o()->saveCompuestosBotones(7, QStringLiteral("[{\"id\":\"articulo\"}]"))); },
         "{x: 89, idArticulo: 7, av: 0, tipoDoc: 0, uuid: '" + id
             + "', prcs: 11, accion: '', modo: 'MODO_BOTONES', json: '[{\"id\":\"articulo\"}]', jsonDivDoc: '', jsonCheckOut: ''}"},
        {"menú modificado", [o] { esperar(o()->saveMenu(false, 9, QStringLiteral("[]"))); },
         "{x: 89, idArticulo: 9, av: 0, tipoDoc: 0, uuid: '" + id
             + "', prcs: 20, accion: 'MODIFICAR', modo: '', json: '[]', jsonDivDoc: '', jsonCheckOut: ''}"},
        {"recuperar", [o] { esperar(o()->recuperarDoc(QStringLiteral("{}"))); },
         "{x: 89, idArticulo: 0, av: 3, tipoDoc: 0, uuid: '" + id
             + "', prcs: 18, accion: '', modo: '', json: '{}', jsonDivDoc: '', jsonCheckOut: ''}"},
        {"facturar", [o] { esperar(o()->checkOut(QStringLiteral("C"), QStringLiteral("D"), 4, QString())); },
         "{x: 89, idArticulo: 0, av: 0, tipoDoc: 4, uuid: '" + id
             + "', prcs: 13, accion: '', modo: '', json: '', jsonDivDoc: 'D', jsonCheckOut: 'C'}"},
        {"imprimir cuenta", [o] { esperar(o()->imprimirCheckOut(QStringLiteral("C"), QString(), 1, QString())); },
         "{x: 89, idArticulo: 0, av: 0, tipoDoc: 1, uuid: '" + id
             + "', prcs: 14, accion: '', modo: '', json: '', jsonDivDoc: '', jsonCheckOut: 'C'}"},
    };
}

} // namespace

class TestOperaciones final : public QObject
{
    Q_OBJECT

private slots:
    void consultas_data();
    void consultas();
    void cambiosConId_data();
    void cambiosConId();
    void postsConId();
    void cuerposPost_data();
    void cuerposPost();
    void marcaDeCocinaEsUnGetDesnudo();
    void nombresDeProceso();
    void mesasSinDocumentosSiFallaLaPrimera();
    void abrirMesaFallidaNoLeeLineas();
    void soloFijos_data();
    void soloFijos();
    void versionDeDatos();
    void cocinaIlegibleConservaLaLista();
    void cocinaRepetidaNoSeVuelveALeer();
};

// A row holds just the position of a case. The test builds the list again and takes the case at
// that position, so casosGet() must give the same cases in the same order on each call.
void TestOperaciones::consultas_data()
{
    QTest::addColumn<int>("indice");
    const auto casos = casosGet();
    for (int i = 0; i < casos.size(); ++i)
        QTest::newRow(casos[i].nombre) << i;
}

void TestOperaciones::consultas()
{
    QFETCH(int, indice);
    ConexionPrueba c;
    // Taken after the connection is set up, which the call below needs.
    const Caso caso = casosGet().at(indice);
    caso.llamar();
    // Checked before the loop: a different number of requests ends the test here, so the loop
    // can't read past either list.
    QCOMPARE(c.servidor.recibidas.size(), caso.rutas.size());
    for (qsizetype i = 0; i < caso.rutas.size(); ++i) {
        const PeticionRecibida &p = c.servidor.recibidas.at(i);
        QCOMPARE(p.metodo, QByteArray("GET"));
        QCOMPARE(p.ruta, caso.rutas.at(i));
        QCOMPARE(p.cabeceras.value("content-type"), QByteArray("application/json"));
        // The mix of underscore and hyphens in this name is what the client sends, and the lookup
        // is by exact name. Tidying the spelling here would make the test fail.
        QCOMPARE(p.cabeceras.value("access-control_allow_origin"), QByteArray("*"));
        QCOMPARE(p.cabeceras.value("access-control-allow-methods"), QByteArray("GET, HEAD"));
    }
    QVERIFY(c.dialogos.vistos.isEmpty());
}

void TestOperaciones::cambiosConId_data()
{
    // Same rows as consultas(): the index means the same case in both tests.
    consultas_data();
}

void TestOperaciones::cambiosConId()
{
    QFETCH(int, indice);
    ConexionPrueba c;
    // Switched on by hand; in normal use the flag comes from the answer to getVersionDatos(), as
    // versionDeDatos() checks.
    GBL::oCn->idsDeCambio = true;
    const Caso caso = casosGet().at(indice);
    caso.llamar();
    // Called twice with the same arguments, so that an id reused for an identical call would show.
    caso.llamar();
    QCOMPARE(c.servidor.recibidas.size(), 2 * caso.rutas.size());
    // The id is 36 characters of lower-case hexadecimal and hyphens, the text form of a UUID
    // without braces. The anchors make it the last parameter, and the first group captures all
    // that precedes it.
    static const QRegularExpression conId(QStringLiteral("^(.*)&idCambio=([0-9a-f-]{36})$"));
    QSet<QString> ids;
    for (qsizetype i = 0; i < c.servidor.recibidas.size(); ++i) {
        // The second call repeats the paths of the first, hence the remainder. Opening a table
        // gives four requests: 0 and 2 open it and carry an id, 1 and 3 read its lines and don't.
        const QByteArray esperada = caso.rutas.at(i % caso.rutas.size());
        const QString ruta = QString::fromUtf8(c.servidor.recibidas.at(i).ruta);
        if (!esCambio(esperada)) {
            // A read must go out unchanged even with the ids switched on.
            QCOMPARE(ruta, QString::fromUtf8(esperada));
            continue;
        }
        // The id goes last, so everything before it is what a service without ids receives.
        const QRegularExpressionMatch m = conId.match(ruta);
        QVERIFY2(m.hasMatch(), qPrintable(ruta));
        QCOMPARE(m.captured(1), QString::fromUtf8(esperada));
        ids.insert(m.captured(2));
    }
    // Every call is a change of its own.
    QCOMPARE(ids.size(), std::count_if(c.servidor.recibidas.cbegin(), c.servidor.recibidas.cend(),
                                       [](const PeticionRecibida &p) { return p.ruta.contains("&idCambio="); }));
}

// Runs all the post cases over one connection, with the ids switched on. The list of received
// requests is cleared and the answer scripted again for each case, so the count of 1 refers to the
// current one.
void TestOperaciones::postsConId()
{
    ConexionPrueba c;
    GBL::oCn->idsDeCambio = true;
    for (const CasoPost &caso : casosPost()) {
        c.servidor.recibidas.clear();
        c.servidor.guion = {RespuestaGuion::json("[]")};
        caso.llamar();
        QCOMPARE(c.servidor.recibidas.size(), 1);
        const QByteArray cuerpo = c.servidor.recibidas.first().cuerpo;
        // Drops the closing brace, because the id is added as a last field just before it.
        const QByteArray sinCierre = caso.cuerpo.chopped(1);
        // Checkout's posts carry the caller's id, none here; the others a new one.
        if (caso.cuerpo.contains("prcs: 13,") || caso.cuerpo.contains("prcs: 14,")) {
            // With an empty id from the caller the field is left out altogether, so the body is
            // the same as with ids switched off.
            QCOMPARE(cuerpo, caso.cuerpo);
            continue;
        }
        QVERIFY2(cuerpo.startsWith(sinCierre + ", idCambio: '"), cuerpo.constData());
        // The added text is 13 characters for the field name and its opening quote, 36 for the id
        // and 2 for the closing quote and brace: 51 more than the body without its brace.
        QCOMPARE(cuerpo.size(), sinCierre.size() + qsizetype(strlen(", idCambio: '")) + 36 + 2);
        QVERIFY(cuerpo.endsWith("'}"));
    }
    c.servidor.recibidas.clear();
    c.servidor.guion = {RespuestaGuion::json("[]")};
    // The caller's id goes in as given, even though this one doesn't have the form of a UUID: the
    // client neither checks nor replaces it.
    esperar(GBL::oCn->checkOut(QStringLiteral("C"), QString(), 4, QStringLiteral("id-del-cobro")));
    QVERIFY(c.servidor.recibidas.first().cuerpo.endsWith("jsonCheckOut: 'C', idCambio: 'id-del-cobro'}"));
}

void TestOperaciones::cuerposPost_data()
{
    QTest::addColumn<int>("indice");
    const auto casos = casosPost();
    for (int i = 0; i < casos.size(); ++i)
        QTest::newRow(casos[i].nombre) << i;
}

// Same index scheme as consultas(), with a single request per case. Ids are left off here, so the
// expected bodies end in jsonCheckOut.
void TestOperaciones::cuerposPost()
{
    QFETCH(int, indice);
    ConexionPrueba c;
    // An empty array is an answer the posts accept.
    c.servidor.guion = {RespuestaGuion::json("[]")};
    const CasoPost caso = casosPost().at(indice);
    caso.llamar();
    QCOMPARE(c.servidor.recibidas.size(), 1);
    const PeticionRecibida &p = c.servidor.recibidas.first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    QCOMPARE(p.ruta, QByteArray("/WcfServiceLibraryMorlant/QuorvelPost"));
    // Posts are declared as plain text, while the GET requests say application/json.
    QCOMPARE(p.cabeceras.value("content-type"), QByteArray("text/plain"));
    QCOMPARE(p.cuerpo, caso.cuerpo);
}

void TestOperaciones::marcaDeCocinaEsUnGetDesnudo()
{
    ConexionPrueba c;
    // updateComanda() takes a finished address instead of building one, so the test composes it
    // from the same globals, service root and device id, that it has to match.
    const QString url = GBL::urlWCF + QStringLiteral("ZelmoraVextra?x=85&uuid=") + GBL::idMovil
                        + QStringLiteral("&accion=actualizar_comanda&ID_DocHotel=31&id=7-2&udsEnPreparacion=1.0"
                                         "&udsDestino=0.0&json=");
    QVERIFY(esperar(ConexionWCF::updateComanda(url)));
    QCOMPARE(c.servidor.recibidas.size(), 1);
    // The server records the path without scheme or host, so the expected value is cut from "/Wcf"
    // onwards.
    QCOMPARE(QString::fromUtf8(c.servidor.recibidas.first().ruta), url.mid(url.indexOf(QStringLiteral("/Wcf"))));
    QVERIFY(!c.servidor.recibidas.first().cabeceras.contains("access-control_allow_origin"));

    // A failed mark shows nothing, leaves the pending error alone, and tells the caller to stop.
    GBL::oCn->error = QStringLiteral("anterior");
    c.servidor.guion = {RespuestaGuion::texto("<html><BODY>caído</BODY></html>", 500, "text/html")};
    QVERIFY(!esperar(ConexionWCF::updateComanda(url)));
    QCOMPARE(GBL::oCn->error, QStringLiteral("anterior"));
    QVERIFY(c.dialogos.vistos.isEmpty());
}

void TestOperaciones::nombresDeProceso()
{
    ConexionPrueba c;
    c.servidor.guion = {RespuestaGuion::json(R"({"error":"x"})")};
    esperar(GBL::oCn->closeDoc());
    QCOMPARE(c.dialogos.vistos.size(), 1);
    // The message names the process as getCloseDoc, not by the method called, and shows just the
    // end of the address, without the host or the device id.
    QVERIFY(c.dialogos.vistos.first().texto.contains(QStringLiteral("\n\nProceso: getCloseDoc\n\nURL: &prcs=5")));

    // The second read of an opened table names itself.
    c.servidor.guion = {RespuestaGuion(), RespuestaGuion::json(R"({"error":"y"})")};
    QVERIFY(!esperar(GBL::oCn->openMesaAndDoc(4, 2)));
    QVERIFY(c.dialogos.vistos.last().texto.contains(QStringLiteral("Proceso: getDocHotelActual")));
}

void TestOperaciones::mesasSinDocumentosSiFallaLaPrimera()
{
    ConexionPrueba c;
    // Both lists start filled, with different sizes, to tell which of them a failure clears.
    GBL::lstMesas = {DRowMesa{}};
    GBL::lstDocs = {DRowDoc{}, DRowDoc{}};
    c.servidor.guion = {RespuestaGuion::json(R"({"error":"Área cerrada"})")};
    QVERIFY(!esperar(GBL::oCn->getMesasAndDocs()));
    // The documents aren't requested once the tables have failed.
    QCOMPARE(c.servidor.recibidas.size(), 1);
    QVERIFY(GBL::lstMesas.isEmpty());
    // The tables are emptied, but the documents keep what they had, since their request was never
    // made.
    QCOMPARE(GBL::lstDocs.size(), 2);
    QCOMPARE(c.dialogos.vistos.size(), 1);

    // One answer for each of the two requests, tables first. The documents succeed here, so the
    // earlier two are replaced by the one received, not added to.
    c.servidor.guion = {RespuestaGuion::json(R"([{"ID_Mesa":1,"Mesa":"1"},{"ID_Mesa":2,"Mesa":"2"}])"),
                        RespuestaGuion::json(R"([{"Mesa":"2","Importe":10.5,"Fecha":"15/12/2026 13:05:09"}])")};
    QVERIFY(esperar(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.size(), 2);
    QCOMPARE(GBL::lstDocs.size(), 1);
    QCOMPARE(GBL::lstDocs.first().importe, 10.5);
}

void TestOperaciones::abrirMesaFallidaNoLeeLineas()
{
    ConexionPrueba c;
    c.servidor.guion = {RespuestaGuion::json(R"({"error":"Mesa ocupada por otro camarero"})")};
    QVERIFY(!esperar(GBL::oCn->openMesaAndDoc(4, 2)));
    // When the opening is refused, the request for the lines must not follow: there is no document
    // of ours to read.
    QCOMPARE(c.servidor.recibidas.size(), 1);

    // The amount arrives as text, "2.20", and must be read as the number 2.2; the documents in the
    // previous test bring theirs as a number.
    c.servidor.guion = {RespuestaGuion(), RespuestaGuion::json(R"([{"morlantID":5,"Nombre":"Caña","Importe":"2.20"}])")};
    QVERIFY(esperar(GBL::oCn->openMesaAndDoc(4, 2)));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().importe, 2.2);
}

void TestOperaciones::soloFijos_data()
{
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<bool>("soloFijos");
    QTest::newRow("booleano") << QByteArray(R"([{"GestionaSoloFijosServicio":true}])") << true;
    // The flag may come as text, and case doesn't matter.
    QTest::newRow("texto en mayúsculas") << QByteArray(R"([{"GestionaSoloFijosServicio":"TRUE"}])") << true;
    QTest::newRow("falso") << QByteArray(R"([{"GestionaSoloFijosServicio":false}])") << false;
    QTest::newRow("sin la clave") << QByteArray(R"([{}])") << false;
    // A service error gives false, the same as a plain no or an absent key. Callers can't tell
    // these apart from the return value.
    QTest::newRow("error") << QByteArray(R"({"error":"x"})") << false;
}

void TestOperaciones::soloFijos()
{
    QFETCH(QByteArray, respuesta);
    QFETCH(bool, soloFijos);
    ConexionPrueba c;
    c.servidor.guion = {RespuestaGuion::json(respuesta)};
    QCOMPARE(esperar(GBL::oCn->gestionaSoloFijos(55)), soloFijos);
}

void TestOperaciones::versionDeDatos()
{
    ConexionPrueba c;
    // One answer for each of the next three calls. The version comes first as a number and then as
    // text, and both must end up as the string "17".
    c.servidor.guion = {RespuestaGuion::json(R"([{"version":17,"pedirUsuario":true,"nombreUsuario":"Marta"}])"),
                        RespuestaGuion::json(R"([{"version":"17","pedirUsuario":false,"nombreUsuario":"Otro"}])"),
                        RespuestaGuion::json(R"({"error":"x"})")};
    QVERIFY(esperar(GBL::oCn->getVersionDatos()));
    QCOMPARE(GBL::versionDatos, QStringLiteral("17"));
    QVERIFY(GBL::pedirUsuario);
    QCOMPARE(GBL::nombreUsuario, QStringLiteral("Marta"));
    // The answer didn't mention change ids, which counts as not keeping them.
    QVERIFY(!GBL::oCn->idsDeCambio);
    // Without sign-in the name is not taken.
    QVERIFY(esperar(GBL::oCn->getVersionDatos()));
    QVERIFY(!GBL::pedirUsuario);
    QCOMPARE(GBL::nombreUsuario, QStringLiteral("Marta"));
    // A failure leaves no version behind, so the areas page cannot go on.
    QVERIFY(!esperar(GBL::oCn->getVersionDatos()));
    QVERIFY(GBL::versionDatos.isEmpty());
    // Ids go only to a service that says, each time it is asked, that it keeps them.
    c.servidor.guion = {RespuestaGuion::json(R"([{"version":"17","pedirUsuario":false,"idsDeCambio":true}])"),
                        RespuestaGuion::json(R"([{"version":"17","pedirUsuario":false}])")};
    QVERIFY(esperar(GBL::oCn->getVersionDatos()));
    QVERIFY(GBL::oCn->idsDeCambio);
    QVERIFY(esperar(GBL::oCn->getVersionDatos()));
    QVERIFY(!GBL::oCn->idsDeCambio);
}

void TestOperaciones::cocinaIlegibleConservaLaLista()
{
    ConexionPrueba c;
    DRowComanda anterior;
    anterior.idDoc = 31;
    // A known entry, document 31, shows whether the unreadable answer for document 32 touched the
    // list.
    GBL::lstZelmora = {anterior};
    // udsTotal is written as 2, without a decimal part, and the reader insists on one. That single
    // field makes the whole answer invalid, so document 32 isn't stored even in part.
    c.servidor.guion = {RespuestaGuion::json(
        R"([{"idDoc":32,"comandaList":[{"idArticulo":1,"idArticuloCompuesto":0,"tipoOrigen":1,"peso":0,"udsTotal":2}]}])")};
    QVERIFY(!esperar(GBL::oCn->getComanda(false, false)));
    QCOMPARE(GBL::lstZelmora.size(), 1);
    QCOMPARE(GBL::lstZelmora.first().idDoc, 31);
    QCOMPARE(c.dialogos.vistos.size(), 1);
    // The message must name the field at fault and the process, so that the service's data can be
    // traced from the dialog.
    QVERIFY(c.dialogos.vistos.first().texto.startsWith(
        QStringLiteral("Respuesta no válida del servicio: «udsTotal» debe ser un número con decimales")));
    QVERIFY(c.dialogos.vistos.first().texto.contains(QStringLiteral("Proceso: getComanda")));
}

// Checks when an answer equal to the previous one is taken as a repeat and not read again. It
// takes the same bytes, the same request and a previous answer that was read without failure.
void TestOperaciones::cocinaRepetidaNoSeVuelveALeer()
{
    ConexionPrueba c;
    const QByteArray dos = R"([{"idDoc":31,"comandaList":[]},{"idDoc":32,"comandaList":[]}])";
    const QByteArray una = R"([{"idDoc":33,"comandaList":[]}])";
    // Here udsTotal is text, "2", so the document can't be read although the JSON itself is well
    // formed.
    const QByteArray ilegible = R"([{"idDoc":34,"comandaList":[{"idArticulo":1,"udsTotal":"2"}]}])";
    // One call: the answer to script, the argument that makes the request the same or another, and
    // what must follow. docs lists the document ids left in GBL::lstZelmora, in order.
    struct Paso
    {
        const char *que;
        QByteArray respuesta;
        bool soloPendiente;
        bool ok;
        bool repetida;
        QList<qint64> docs;
    };
    // The steps build on each other, so their order matters. Two documents are read, then
    // repeated; the same bytes with the other argument are read afresh. An unreadable answer keeps
    // document 33 in the list but ends the memory of it, so the next identical answer is read and
    // not counted as a repeat. A service error or broken JSON empties the list instead, and
    // neither is remembered: sent twice, it fails twice.
    const QList<Paso> pasos = {
        {"la primera se lee", dos, false, true, false, {31, 32}},
        {"la misma otra vez no se lee, y da lo que dio leerla", dos, false, true, true, {31, 32}},
        {"los mismos bytes a otra petición se leen", dos, true, true, false, {31, 32}},
        {"otros bytes se leen", una, true, true, false, {33}},
        {"una ilegible deja la lista", ilegible, true, false, false, {33}},
        {"la misma ilegible tampoco vale", ilegible, true, false, false, {33}},
        {"tras ella se lee lo que venga", una, true, true, false, {33}},
        {"un error del servicio no se guarda", R"({"error":"Sin cocina"})", true, false, false, {}},
        {"ni se toma por repetido", R"({"error":"Sin cocina"})", true, false, false, {}},
        {"lo leído vuelve a valer", una, true, true, false, {33}},
        {"y se repite", una, true, true, true, {33}},
        {"lo que no es JSON no se guarda", "[{\"idDoc\":", true, false, false, {}},
        {"ni se repite", "[{\"idDoc\":", true, false, false, {}},
    };
    for (const Paso &paso : pasos) {
        // Scripted even for a repeat, since the request still goes out; what a repeat saves is
        // reading the answer.
        c.servidor.guion = {RespuestaGuion::json(paso.respuesta)};
        // The screen changes the list it was given in place; a repeat must not see that.
        if (paso.repetida)
            GBL::lstZelmora.removeFirst();
        QCOMPARE_EQ(esperar(GBL::oCn->getComanda(paso.soloPendiente, false)), paso.ok);
        // Reports the step's own text on failure, since all the steps share these lines.
        QVERIFY2(GBL::oCn->comandaRepetida == paso.repetida, paso.que);
        QList<qint64> docs;
        // The const view keeps the loop from detaching the list, which would copy it.
        for (const DRowComanda &comanda : std::as_const(GBL::lstZelmora))
            docs.append(comanda.idDoc);
        QVERIFY2(docs == paso.docs, paso.que);
    }
}

// Nothing here needs a window, so a QCoreApplication is enough; its event loop carries the
// requests. The .moc include below is needed because the test class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestOperaciones)
#include "test_operaciones.moc"
