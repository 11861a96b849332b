/*
 * Exercises the order page's controller against a scripted connection and scripted page
 * navigation, then the widget that draws one ticket line. Most tests load the answers the service
 * will give, in order, tap an article or a line, and compare the requests received, the pages
 * opened, the dialogs shown and the current line left behind. The recurring subject is the busy
 * state: a second command during a change must do nothing, and a change whose answer was lost must
 * be followed by a read of the document before another is sent. Card and document are GBL globals,
 * filled before the controller starts and emptied after each case.
 */
#include "app_controler.h"
#include "boton_icono.h"
#include "caja_texto.h"
#include "carta_controller.h"
#include "conexion_prueba.h"
#include "controlador_paginas.h"
#include "linea_ticket.h"

#include <nlohmann/json.hpp>

#include <QTest>
#include <QTimer>

using Json = nlohmann::json;

// Lets these types travel in a QVariant, which is how Qt Test stores the columns that addColumn
// and QFETCH use below.
Q_DECLARE_METATYPE(QList<DRowArtDocActual>)
Q_DECLARE_METATYPE(DRowArticuloCarta)
Q_DECLARE_METATYPE(RespuestaGuion)

namespace {

DRowArtDocActual linea(qint64 id, double uds, qint64 tipo = 1)
{
    DRowArtDocActual l;
    l.morlantID = id;
    l.nombre = QStringLiteral("Línea %1").arg(id);
    l.uds = uds;
    l.tipoLinea = tipo;
    return l;
}

// A document line as the service sends it: amount and price as text, units as numbers. Just id,
// name and units vary, being what the controller's search for the added line looks at or what
// identifies a line in a test.
Json lineaJson(qint64 id, const char *nombre, double uds)
{
    return {{"morlantID", id}, {"Nombre", nombre}, {"TipoLinea", 1}, {"FichaCompuestos", false}, {"FichaMenu", false},
            {"Uds", uds}, {"UdsRegalo", 0.0}, {"UdsPlato1", 0}, {"UdsPlato2", 0}, {"UdsPlato3", 0}, {"UdsPlato4", 0},
            {"Importe", "2.5"}, {"Precio", "2.5"}, {"DecUdsVentas", 0}};
}

// The scripted answer to a read of the document's lines (prcs=6), built from the JSON above.
RespuestaGuion lineas(const Json &lista)
{
    return RespuestaGuion::json(QByteArray::fromStdString(lista.dump()));
}

// platoDefecto is 2 throughout, which is where plato_cocina=2 in the expected requests and the 2
// among the button editor's arguments come from.
DRowArticuloCarta articulo(qint64 id, bool menu = false, bool peso = false, bool compuesto = false)
{
    DRowArticuloCarta a;
    a.idArticulo = id;
    a.nombre = QStringLiteral("Artículo %1").arg(id);
    a.esMenu = menu;
    a.soloPeso = peso;
    a.esCompuesto = compuesto;
    a.platoDefecto = 2;
    return a;
}

} // namespace

// Each case gets a new connection, navigation and controller, so request and dialog counts start
// at zero.
class TestCarta final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineaAnadida_data();
    void lineaAnadida();
    void filasCompuestoFijo();
    void anadirSimple();
    void clasesDeArticulo_data();
    void clasesDeArticulo();
    void nadaSeEnviaSinDerechoRedOPagina_data();
    void nadaSeEnviaSinDerechoRedOPagina();
    void anadidoInciertoReleeElDocumento_data();
    void anadidoInciertoReleeElDocumento();
    void toqueTrasRespuestaPerdidaEsperaLaLectura();
    void dosToquesSinRedUnCambio();
    void lineaCompuestaDobleToque();
    void ocupadaMientrasCargaLaFicha();
    void reabrirSinRedConservaLaLinea();
    void gruposYLineaActual();
    void editarLineaActualUOtra();
    void tituloYPestanas();
    void disposicionDeLineas_data();
    void disposicionDeLineas();

private:
    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<NavegacionGuion> nav;
    std::unique_ptr<CartaController> ctl;
};

// The globals are filled before onInit because the controller takes its first group from
// GBL::lstCarta there. Starting sends no request, so the tests can count from request 0.
void TestCarta::init()
{
    c = std::make_unique<ConexionPrueba>();
    nav = std::make_unique<NavegacionGuion>();
    GBL::rowAV = DRowAreaVenta();
    GBL::rowAV.morlantID = 3;
    GBL::rowAV.nombre = QStringLiteral("Comedor");
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.mesa = QStringLiteral("M4");
    GBL::rowMesaActual.estadoMesa = 1;
    DRowCarta bebidas;
    bebidas.idCarta = 1;
    bebidas.articulos = {articulo(101), articulo(102)};
    DRowCarta postres;
    postres.idCarta = 2;
    postres.articulos = {articulo(201)};
    // Two groups, so that changing group can be tested; index 7, used there, lies well outside the
    // list.
    GBL::lstCarta = {bebidas, postres};
    GBL::lstDocActual.clear();
    GBL::lstCompuestos.clear();
    ctl = std::make_unique<CartaController>();
    ctl->onInit();
}

void TestCarta::cleanup()
{
    // The controller is destroyed before the navigation and the connection it was using.
    ctl.reset();
    nav.reset();
    c.reset();
    GBL::lstCarta.clear();
    GBL::lstDocActual.clear();
}

// antes and despues are the document's lines around an add; id and uds describe the line that must
// be found, and an id of 0 means that none is.
void TestCarta::lineaAnadida_data()
{
    QTest::addColumn<QList<DRowArtDocActual>>("antes");
    QTest::addColumn<QList<DRowArtDocActual>>("despues");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<double>("uds");
    QTest::newRow("primera línea") << QList<DRowArtDocActual>{} << QList{linea(7, 1)} << qint64(7) << 1.0;
    QTest::newRow("una unidad más en la línea") << QList{linea(3, 1), linea(7, 1)} << QList{linea(3, 1), linea(7, 2)}
                                                << qint64(7) << 2.0;
    QTest::newRow("línea nueva antes que una crecida")
        << QList{linea(3, 1)} << QList{linea(3, 2), linea(9, 1)} << qint64(9) << 1.0;
    // A service that names lines by their article: a second line with the same id is the new one.
    QTest::newRow("segunda línea con el mismo id") << QList{linea(7, 1)} << QList{linea(7, 1), linea(7, 1)} << qint64(7)
                                                   << 1.0;
    QTest::newRow("nada cambió") << QList{linea(7, 1)} << QList{linea(7, 1)} << qint64(0) << 0.0;
    // A drop from 2 to 1 is not an add, so nothing is returned instead of the line that changed.
    QTest::newRow("menos unidades no es añadir") << QList{linea(7, 2)} << QList{linea(7, 1)} << qint64(0) << 0.0;
}

// Called without a connection or a tap: the result depends on the two lists alone.
void TestCarta::lineaAnadida()
{
    QFETCH(QList<DRowArtDocActual>, antes);
    QFETCH(QList<DRowArtDocActual>, despues);
    QFETCH(qint64, id);
    QFETCH(double, uds);
    const auto l = CartaController::lineaAnadida(antes, despues);
    QCOMPARE(l.has_value(), id != 0);
    if (l) {
        QCOMPARE(l->morlantID, id);
        QCOMPARE(l->uds, uds);
    }
}

// Turns a compound's components into the rows sent to the service. Those with accion 0 become
// "articulo" or "seccion" according to which id they carry, and come after the others, here 3 and
// 4. The components with accion 1 and -1 give no row.
void TestCarta::filasCompuestoFijo()
{
    DRowCompuesto compuesto;
    const auto componente = [](qint64 accion, qint64 idArticulo, qint64 idSeccion, QList<double> uds) {
        DRowComponente k;
        k.accion = accion;
        k.idArticulo = idArticulo;
        k.idSeccion = idSeccion;
        k.lstUds = uds;
        return k;
    };
    // Several units test that the first is the one used: {1.0, 0.0} gives 1.0. An empty list gives
    // 0.0, as the component with accion 4 shows.
    compuesto.componentes = {componente(0, 55, 0, {1.0, 0.0}), componente(1, 0, 0, {1.0}), componente(3, 0, 0, {2.0}),
                             componente(0, 0, 12, {0.5}), componente(-1, 0, 0, {}), componente(4, 0, 0, {})};
    const Json filas = Json::parse(CartaController::filasCompuestoFijo(compuesto).toStdString());
    const Json esperado = Json::parse(R"([
        {"id":"","accion_comp":3,"num_comp":1,"id_origen":0,"value":2.0,"nombre":""},
        {"id":"","accion_comp":4,"num_comp":1,"id_origen":0,"value":0.0,"nombre":""},
        {"id":"articulo","accion_comp":0,"num_comp":1,"id_origen":55,"value":1.0,"nombre":""},
        {"id":"seccion","accion_comp":0,"num_comp":1,"id_origen":12,"value":0.5,"nombre":""}])");
    // Compared as text because nlohmann treats 2 and 2.0 as equal numbers, while dump writes them
    // differently. Both sides pass through the same sorted-key object, so key order plays no part.
    QCOMPARE(QString::fromStdString(filas.dump()), QString::fromStdString(esperado.dump()));
}

// A tap on a plain article makes two requests, the add (prcs=7) and a read of the lines (prcs=6),
// so two taps use up the four scripted answers.
void TestCarta::anadirSimple()
{
    // The service folds a second unit into the line it made for the first.
    c->servidor.guion = {RespuestaGuion(), lineas({lineaJson(40, "Caña", 1.0)}), RespuestaGuion(),
                         lineas({lineaJson(40, "Caña", 2.0)})};
    bool pulsadoVisto = false;
    // Looks at the controller while the add is on its way, the one moment when it is busy and the
    // pressed article is marked. Both must be back to rest at the end of the test.
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        if (p.ruta.contains("prcs=7"))
            pulsadoVisto = ctl->procesando() && ctl->idArtPulsado() == 101;
    };
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QVERIFY(pulsadoVisto);
    QCOMPARE(c->query(0), QByteArray("&prcs=7&accion=NUEVO&id_articulo=101&flag_invitar=0&plato_cocina=2"));
    QCOMPARE(c->query(1), QByteArray("&prcs=6"));
    QVERIFY(ctl->rowArtActual() && ctl->rowArtActual()->morlantID == 40);
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QCOMPARE(c->servidor.recibidas.size(), 4);
    // The current line is the document's line of that article, as it reads now.
    QCOMPARE(ctl->rowArtActual()->uds, 2.0);
    QVERIFY(!ctl->procesando());
    QCOMPARE(ctl->idArtPulsado(), 0);
    QVERIFY(c->dialogos.vistos.isEmpty());
}

// guion holds the service's answers, cierre what the opened page returns, and consultas the
// expected start of each request, with "POST" standing for one sent in the body. An empty ruta
// means that no page opens, and conLinea tells whether a current line is left.
void TestCarta::clasesDeArticulo_data()
{
    QTest::addColumn<DRowArticuloCarta>("art");
    QTest::addColumn<QList<RespuestaGuion>>("guion");
    QTest::addColumn<QVariant>("cierre");
    QTest::addColumn<QStringList>("consultas");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QVariantList>("argumentos");
    QTest::addColumn<bool>("conLinea");
    QTest::addColumn<QString>("mensaje");
    const auto compuesto = [](const char *modo) {
        return RespuestaGuion::json(QByteArray(R"([{"Modo":")") + modo
                                    + R"(","Componentes":[{"accion":0,"id_articulo":55,"lst_uds":[1]}]}])");
    };
    // The flag arrives as the text "True" here and as a JSON boolean in the other answer, and both
    // forms must be understood.
    const RespuestaGuion fijos = RespuestaGuion::json(R"([{"GestionaSoloFijosServicio":"True"}])");
    const RespuestaGuion noFijos = RespuestaGuion::json(R"([{"GestionaSoloFijosServicio":false}])");
    const RespuestaGuion menu = RespuestaGuion::json("[]");
    const RespuestaGuion doc = lineas({lineaJson(41, "Compuesto", 1.0)});
    const QString art = QStringLiteral("Artículo 301");

    // With both flags set the menu wins over the weight. Saving gives a current line without a
    // prcs=6, because the page has already left the new line in the global list.
    QTest::newRow("menú y peso: menú") << articulo(301, true, true) << QList{menu} << QVariant(true)
                                       << QStringList{"&prcs=19&accion=NUEVO&id_articulo=301"} << "menus"
                                       << QVariantList{true, 301, art} << true << QString();
    QTest::newRow("menú dejado sin guardar") << articulo(301, true) << QList{menu} << QVariant() << QStringList{"&prcs=19"}
                                             << "menus" << QVariantList{true, 301, art} << false << QString();
    // Weight comes before compound: the line editor opens without asking the service for the
    // compound's sheet, so no request is expected.
    QTest::newRow("peso y compuesto: editor de línea")
        << articulo(301, false, true, true) << QList<RespuestaGuion>{} << QVariant(false) << QStringList{} << "cambiar_datos_articulo"
        << QVariantList{QVariant(), 301, false} << false << QString();
    // With fixed components alone there is nothing to choose: the sheet is read, the flag asked
    // for, and the components posted at once. The answer to that POST already carries the lines,
    // so no prcs=6 follows.
    QTest::newRow("compuesto de fijos: sin editor")
        << articulo(301, false, false, true) << QList{compuesto("BOTONES"), fijos, doc} << QVariant()
        << QStringList{"&prcs=10&accion=NUEVO&id_articulo=301&plato_cocina=2", "&prcs=26&id_articulo=301", "POST"}
        << QString() << QVariantList{} << true << QString();
    // This mode is looked at before the fixed flag: although the flag is true, the article goes
    // the way of a plain one, with an add and a read.
    QTest::newRow("sin ficha: como uno simple")
        << articulo(301, false, false, true) << QList{compuesto("NO_FICHA_COMPUESTOS"), fijos, RespuestaGuion(), doc}
        << QVariant() << QStringList{"&prcs=10", "&prcs=26", "&prcs=7&accion=NUEVO&id_articulo=301", "&prcs=6"} << QString()
        << QVariantList{} << true << QString();
    QTest::newRow("botones") << articulo(301, false, false, true) << QList{compuesto("BOTONES"), noFijos}
                             << QVariant(false) << QStringList{"&prcs=10", "&prcs=26"} << "compuestos_botones"
                             << QVariantList{301, art, 2, false} << false << QString();
    QTest::newRow("tabla") << articulo(301, false, false, true) << QList{compuesto("TABLA"), noFijos} << QVariant(false)
                           << QStringList{"&prcs=10", "&prcs=26"} << "compuestos_tabla" << QVariantList{301, art, false}
                           << false << QString();
    QTest::newRow("modo desconocido") << articulo(301, false, false, true) << QList{compuesto("OTRO"), noFijos}
                                      << QVariant() << QStringList{"&prcs=10", "&prcs=26"} << QString() << QVariantList{}
                                      << false << "Error recuperando compuestos (Modo)";
    // An empty sheet list ends with the same message as an unknown mode, but sooner: the prcs=26
    // question is not sent.
    QTest::newRow("compuesto sin ficha alguna") << articulo(301, false, false, true) << QList{menu} << QVariant()
                                                << QStringList{"&prcs=10"} << QString() << QVariantList{} << false
                                                << "Error recuperando compuestos (Modo)";
}

void TestCarta::clasesDeArticulo()
{
    QFETCH(DRowArticuloCarta, art);
    QFETCH(QList<RespuestaGuion>, guion);
    QFETCH(QVariant, cierre);
    QFETCH(QStringList, consultas);
    QFETCH(QString, ruta);
    QFETCH(QVariantList, argumentos);
    QFETCH(bool, conLinea);
    QFETCH(QString, mensaje);
    c->servidor.guion = guion;
    // An editor that saves leaves the document with one more line.
    nav->alAbrir = [&](const QString &) {
        if (cierre.toBool())
            GBL::lstDocActual.append(linea(50, 1));
        return cierre;
    };
    esperar(ctl->onClickArticuloCarta(art));
    // The count is checked first, so the indexing in the loop stays within the received requests;
    // QCOMPARE leaves the test when it fails.
    QCOMPARE(c->servidor.recibidas.size(), consultas.size());
    for (qsizetype i = 0; i < consultas.size(); ++i) {
        if (consultas.at(i) == QLatin1String("POST")) {
            QCOMPARE(c->servidor.recibidas.at(i).metodo, QByteArray("POST"));
            QVERIFY(c->servidor.recibidas.at(i).cuerpo.contains("prcs: 11"));
            // The rows may travel as JSON inside a JSON string, with escaped quotes, or directly;
            // either form is accepted.
            QVERIFY(c->servidor.recibidas.at(i).cuerpo.contains(R"(\"id\":\"articulo\")")
                    || c->servidor.recibidas.at(i).cuerpo.contains(R"("id":"articulo")"));
        } else {
            QVERIFY2(c->query(i).startsWith(consultas.at(i).toUtf8()), c->query(i).constData());
        }
    }
    QCOMPARE(nav->rutas, ruta.isEmpty() ? QStringList{} : QStringList{ruta});
    // This page receives a whole article inside a QVariant, while the table holds just its id, so
    // the arguments are compared one by one instead of as a list.
    if (ruta == QLatin1String("cambiar_datos_articulo")) {
        // No line, the card article, not a compound or menu.
        const QVariantList &a = nav->argumentos.first();
        QVERIFY(!a.value(0).isValid());
        QCOMPARE(a.value(1).value<DRowArticuloCarta>().idArticulo, argumentos.value(1).toLongLong());
        QCOMPARE(a.value(2), argumentos.value(2));
    } else if (!ruta.isEmpty()) {
        QCOMPARE(nav->argumentos.first(), argumentos);
    }
    QCOMPARE(ctl->rowArtActual().has_value(), conLinea);
    QCOMPARE(c->dialogos.vistos.size(), mensaje.isEmpty() ? 0 : 1);
    if (!mensaje.isEmpty())
        QCOMPARE(c->dialogos.vistos.first().texto, mensaje);
    QVERIFY(!ctl->procesando());
}

// Two obstacles on the same plain article, each with its own text and colour: the missing right in
// blue-grey, the missing network in red.
void TestCarta::nadaSeEnviaSinDerechoRedOPagina_data()
{
    QTest::addColumn<DRowArticuloCarta>("art");
    QTest::addColumn<qint64>("estadoMesa");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("fondo");
    const QColor azulGris = QColor::fromRgba(0xFF607D8B);
    const QColor rojo = QColor::fromRgba(0xFFF44336);
    QTest::newRow("documento impreso") << articulo(101) << qint64(3) << true
                                       << "El usario actual no puede modificar un documento impreso" << azulGris;
    QTest::newRow("sin red") << articulo(101) << qint64(1) << false << "No hay conexión de Red, WiFi o de internet"
                             << rojo;
}

void TestCarta::nadaSeEnviaSinDerechoRedOPagina()
{
    QFETCH(DRowArticuloCarta, art);
    QFETCH(qint64, estadoMesa);
    QFETCH(bool, red);
    QFETCH(QString, texto);
    QFETCH(QColor, fondo);
    // Set for both rows, but it matters just for state 3: with the table in state 1 the refusal
    // comes from the network check.
    GBL::rowAV.puedeModificarDocImpDocCli = false;
    GBL::rowMesaActual.estadoMesa = estadoMesa;
    c->plataforma.red = red ? EstadoRed::conectada : EstadoRed::ninguna;
    esperar(ctl->onClickArticuloCarta(art));
    // Both obstacles are found before anything is sent, and they leave no page open and no busy
    // state that would block the next tap.
    QCOMPARE(c->servidor.recibidas.size(), 0);
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().texto, texto);
    QCOMPARE(c->dialogos.vistos.first().fondo, fondo);
    QVERIFY(nav->rutas.isEmpty());
    QVERIFY(!ctl->procesando());
}

// relee separates the answers that leave the add in doubt from a clear refusal. A cut connection
// or a proxy's page does not tell whether the line exists; an error from the service itself tells
// that it does not.
void TestCarta::anadidoInciertoReleeElDocumento_data()
{
    QTest::addColumn<RespuestaGuion>("respuesta");
    QTest::addColumn<bool>("relee");
    // Dropped while the answer arrives. (Dropped before any byte of it, Qt itself sends a GET
    // again, whatever the program asks: nothing to test of ours there.)
    RespuestaGuion cortada;
    cortada.modo = RespuestaGuion::Modo::cortarAlContestar;
    QTest::newRow("conexión cortada: se relee") << cortada << true;
    QTest::newRow("HTML de un proxy: se relee") << RespuestaGuion::texto("<html><BODY>Bad gateway</BODY></html>", 502, "text/html")
                                                << true;
    QTest::newRow("el servicio lo rechaza: no") << RespuestaGuion::json(R"({"error":"Artículo agotado"})") << false;
}

void TestCarta::anadidoInciertoReleeElDocumento()
{
    QFETCH(RespuestaGuion, respuesta);
    QFETCH(bool, relee);
    // The service did add it; its answer never arrived. Then it answers a quiet question
    // (the version) and the document's lines.
    c->servidor.guion = {respuesta, RespuestaGuion(), lineas({lineaJson(40, "Caña", 1.0)})};
    // Records whether the page still counted as unread when the lines were requested: the mark may
    // be cleared after the read, not at its start.
    bool porLeerAlReleer = false;
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        if (p.ruta.contains("prcs=6"))
            porLeerAlReleer = ctl->porLeer();
    };
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    // The waiter was told; no line is taken as added by this tap.
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().texto.contains(ConexionWCF::kPuedeHecho), relee);
    QVERIFY(!ctl->rowArtActual());
    QVERIFY(!ctl->procesando());
    QCOMPARE(ctl->porLeer(), relee);
    if (!relee) {
        QCOMPARE(c->servidor.recibidas.size(), 1);
        QVERIFY(GBL::lstDocActual.isEmpty());
        return;
    }
    // Read as soon as the service answers, without a tap; taps wait for it meanwhile.
    QTRY_COMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(porLeerAlReleer);
    QTRY_VERIFY(!ctl->porLeer());
    QCOMPARE(c->servidor.recibidas.size(), 3);
    QVERIFY(c->servidor.recibidas.at(1).ruta.endsWith("&prcs=23"));
    QVERIFY(c->servidor.recibidas.at(2).ruta.endsWith("&prcs=6"));
    QVERIFY(c->dialogos.vistos.size() == 1);
}

// While a read is owed, a tap must read first and add later. Sending the second add straight away
// could double an article whose first add did reach the service.
void TestCarta::toqueTrasRespuestaPerdidaEsperaLaLectura()
{
    RespuestaGuion perdida;
    perdida.modo = RespuestaGuion::Modo::cortarAlContestar;
    const RespuestaGuion caido = RespuestaGuion::texto("caído", 500);
    // The add's answer is lost, and the service is gone for the quiet question and for the
    // read the next tap asks for.
    c->servidor.guion = {perdida, caido, caido};
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QVERIFY(ctl->porLeer());
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    // The quiet question in the background has been asked too; the next one is seconds away.
    QTRY_VERIFY(std::any_of(c->servidor.recibidas.cbegin(), c->servidor.recibidas.cend(),
                            [](const PeticionRecibida &p) { return p.ruta.endsWith("&prcs=23"); }));
    // The second tap read first, failed, and sent nothing: the waiter was told why.
    QCOMPARE(c->servidor.recibidas.size(), 3);
    // One add in total, the first tap's. Without this count, a second add could pass unnoticed
    // among the three requests.
    QCOMPARE(std::count_if(c->servidor.recibidas.cbegin(), c->servidor.recibidas.cend(),
                           [](const PeticionRecibida &p) { return p.ruta.contains("&prcs=7&"); }),
             1);
    QVERIFY(std::any_of(c->servidor.recibidas.cbegin(), c->servidor.recibidas.cend(),
                        [](const PeticionRecibida &p) { return p.ruta.endsWith("&prcs=6"); }));
    QCOMPARE(c->dialogos.vistos.size(), 2);
    QVERIFY(ctl->porLeer());
    QVERIFY(!ctl->procesando());
    // Back: the next tap reads the line the service holds, then adds the one it asked for.
    c->servidor.guion = {lineas({lineaJson(40, "Caña", 1.0)}), RespuestaGuion(),
                         lineas({lineaJson(40, "Caña", 2.0)})};
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QVERIFY(!ctl->porLeer());
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
}

void TestCarta::dosToquesSinRedUnCambio()
{
    // Offline, the network check waits a while; the network comes back meanwhile.
    c->plataforma.red = EstadoRed::ninguna;
    // Brings the network back after 300 ms, while the first tap is still waiting in its check;
    // both taps fall within that wait.
    QTimer::singleShot(300, [this] { c->plataforma.red = EstadoRed::conectada; });
    c->servidor.guion = {RespuestaGuion(), RespuestaGuion::json(R"([{"morlantID":9,"Nombre":"Caña","Uds":1}])")};
    // The task is kept, not awaited: the coroutine runs at once up to its first wait, so the
    // controller is already busy on the next line. It is moved into esperar later, because such a
    // task cannot be copied.
    auto primero = ctl->onClickArticuloCarta(articulo(101));
    QVERIFY(ctl->procesando());
    // The second tap lands during the first one's check: it makes no change of its own.
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    esperar(std::move(primero));
    // One add and one read, the work of a single tap. The second tap returned without queuing
    // anything for later.
    QCOMPARE(c->servidor.recibidas.size(), 2);
    QVERIFY(c->servidor.recibidas.at(0).ruta.contains("&prcs=7&"));
    QVERIFY(c->servidor.recibidas.at(1).ruta.endsWith("&prcs=6"));
    QVERIFY(!ctl->procesando());
}

// Opening a compound line already in the document reads its sheet and goes to the page for its
// mode. No prcs=26 is sent, unlike when adding from the card, which leaves one request in all.
void TestCarta::lineaCompuestaDobleToque()
{
    DRowArtDocActual linea;
    linea.morlantID = 31;
    linea.nombre = QStringLiteral("Entrecot");
    linea.fichaCompuestos = true;
    c->servidor.guion = {RespuestaGuion::json(R"([{"Modo":"TABLA","Componentes":[]}])")};
    // The page closes with false, meaning not saved, so no read of the lines follows and the
    // single scripted answer is enough.
    nav->alAbrir = [](const QString &) { return QVariant(false); };
    // Two taps on the ticket's line: one sheet read, one editor.
    auto primero = ctl->cambiarCompOrMenu(linea);
    esperar(ctl->cambiarCompOrMenu(linea));
    esperar(std::move(primero));
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCompuestosTabla)});
    QCOMPARE(c->servidor.recibidas.size(), 1);
    QVERIFY(!ctl->procesando());
}

void TestCarta::ocupadaMientrasCargaLaFicha()
{
    DRowArtDocActual linea;
    linea.morlantID = 31;
    linea.nombre = QStringLiteral("Entrecot");
    linea.fichaCompuestos = true;
    GBL::lstDocActual = {linea};
    c->servidor.guion = {RespuestaGuion::json(R"([{"Modo":"TABLA","Componentes":[]}])")};
    nav->alAbrir = [](const QString &) { return QVariant(false); };
    // A starting text that anularMesa would not return: finding it empty at the end proves that
    // the call was made and came back with nothing.
    QString anulado = QStringLiteral("sin tocar");
    // While the line's sheet is on its way, the page's other commands find it busy.
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        // Lets the commands run just while the sheet is being requested. Any request they made
        // would also come through here and push the total above 1.
        if (!p.ruta.contains("prcs=10"))
            return;
        QVERIFY(ctl->procesando());
        // Each command is awaited from inside the server's handler, with the first one still
        // unfinished. They can come back only because a busy page returns at once; waiting for the
        // sheet here would block.
        esperar(ctl->facturar());
        esperar(ctl->dividirDocumento(1));
        anulado = esperar(ctl->anularMesa());
        esperar(ctl->onClickArticuloCarta(articulo(101)));
    };
    esperar(ctl->cambiarCompOrMenu(linea));
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCompuestosTabla)});
    QCOMPARE(anulado, QString());
    // The one request is the sheet. The refused commands also stay silent, with no dialog, as the
    // waiter has done nothing wrong.
    QCOMPARE(c->servidor.recibidas.size(), 1);
    QVERIFY(c->dialogos.vistos.isEmpty());
    QVERIFY(!ctl->procesando());
}

// The current line must be let go once another editor really opens, not before: a failed network
// check leaves the page as it was.
void TestCarta::reabrirSinRedConservaLaLinea()
{
    DRowArtDocActual actual;
    actual.morlantID = 40;
    actual.nombre = QStringLiteral("Caña");
    DRowArtDocActual compuesta;
    compuesta.morlantID = 31;
    compuesta.nombre = QStringLiteral("Entrecot");
    compuesta.fichaCompuestos = true;
    GBL::lstDocActual = {actual, compuesta};
    // Looks the line up by its id among the global document lines, so they have to be in place
    // first.
    ctl->asignarArtActual(40);
    QVERIFY(ctl->rowArtActual());
    // Offline, another line's editor does not open, and the current line stays.
    c->plataforma.red = EstadoRed::ninguna;
    esperar(ctl->cambiarCompOrMenu(compuesta));
    QVERIFY(nav->rutas.isEmpty());
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QVERIFY(ctl->rowArtActual());
    QCOMPARE(ctl->rowArtActual()->morlantID, 40);
}

void TestCarta::gruposYLineaActual()
{
    QVERIFY(!ctl->cargando());
    QCOMPARE(ctl->rowGrupoActual().idCarta, 1);
    QVERIFY(GBL::lstCarta.at(0).seleccionado && !GBL::lstCarta.at(1).seleccionado);
    c->servidor.guion = {RespuestaGuion(), lineas({lineaJson(40, "Caña", 1.0)})};
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QVERIFY(ctl->rowArtActual());
    QStringList pedidos;
    connect(ctl.get(), &Controlador::reconstruccionElementoPedida, this, [&](const QString &id) { pedidos << id; });
    // Tapping the group already chosen changes nothing: the current line stays and no part of the
    // page is rebuilt.
    ctl->onClickGrupo(0);
    QVERIFY(ctl->rowArtActual());
    QVERIFY(pedidos.isEmpty());
    // Another group drops the current line, moves the selected mark from the first group to the
    // second and asks for the articles to be drawn again.
    ctl->onClickGrupo(1);
    QVERIFY(!ctl->rowArtActual());
    QCOMPARE(ctl->rowGrupoActual().idCarta, 2);
    QVERIFY(!GBL::lstCarta.at(0).seleccionado && GBL::lstCarta.at(1).seleccionado);
    QVERIFY(pedidos.contains(QLatin1String(CartaController::kArticulos)));
    // An index past the two groups is ignored, and the group chosen before stays.
    ctl->onClickGrupo(7);
    QCOMPARE(ctl->rowGrupoActual().idCarta, 2);
}

void TestCarta::editarLineaActualUOtra()
{
    c->servidor.guion = {RespuestaGuion(), lineas({lineaJson(40, "Caña", 1.0), lineaJson(41, "Agua", 1.0)})};
    GBL::lstDocActual = {linea(41, 1)};
    esperar(ctl->onClickArticuloCarta(articulo(101)));
    QCOMPARE(ctl->rowArtActual()->morlantID, 40);
    // Editing the current line keeps it, read again from the reloaded lines.
    nav->alAbrir = [](const QString &) { return QVariant(true); };
    // One answer is enough: the editor is scripted and sends nothing, so the request to serve is
    // the read that follows a true result.
    c->servidor.guion = {lineas({lineaJson(40, "Caña", 3.0), lineaJson(41, "Agua", 1.0)})};
    // The return value tells whether the editor saved. The current line is then looked up again by
    // id, which is how its units go from 1 to 3.
    QVERIFY(esperar(ctl->calculadoraArticulo(*ctl->rowArtActual(), std::nullopt, false)));
    QCOMPARE(ctl->rowArtActual()->uds, 3.0);
    QCOMPARE(nav->argumentos.last().value(0).value<DRowArtDocActual>().morlantID, 40);
    // Another line: the current one is let go.
    c->servidor.guion = {lineas({lineaJson(40, "Caña", 3.0), lineaJson(41, "Agua", 2.0)})};
    QVERIFY(esperar(ctl->calculadoraArticulo(GBL::lstDocActual.at(1), std::nullopt, false)));
    QVERIFY(!ctl->rowArtActual());
    // Left without saving: nothing is read again.
    nav->alAbrir = [](const QString &) { return QVariant(); };
    // Taken before the call, so that the comparison shows an unsaved edit adds no request,
    // whatever number came before.
    const auto antes = c->servidor.recibidas.size();
    QVERIFY(!esperar(ctl->calculadoraArticulo(GBL::lstDocActual.at(1), std::nullopt, false)));
    QCOMPARE(c->servidor.recibidas.size(), antes);
    QVERIFY(c->dialogos.vistos.isEmpty());
}

// The title joins the table and the area set in init. cambiarTab switches between two pages, so a
// second call returns to the first.
void TestCarta::tituloYPestanas()
{
    QCOMPARE(ctl->getTitle(), QStringLiteral("M4 · Comedor"));
    QCOMPARE(ctl->tabController()->pagina(), 0);
    ctl->cambiarTab();
    QCOMPARE(ctl->tabController()->pagina(), 1);
    ctl->cambiarTab();
    QCOMPARE(ctl->tabController()->pagina(), 0);
}

// reaccionan lists the parts that answer a click, in the order they are clicked. Type 1 lines can
// be deleted and edited, type 3 reacts on the name, and type 2 on nothing unless it is drawn in
// the panel.
void TestCarta::disposicionDeLineas_data()
{
    QTest::addColumn<qint64>("tipo");
    QTest::addColumn<bool>("ficha");
    QTest::addColumn<double>("regalo");
    QTest::addColumn<double>("importe");
    QTest::addColumn<bool>("panel");
    // What shows and what reacts: delete icon, name, units, amount.
    QTest::addColumn<bool>("borrar");
    QTest::addColumn<QStringList>("reaccionan");
    QTest::addColumn<QColor>("fondoNombre");
    QTest::addColumn<QColor>("fondoImporte");
    const QColor naranja = QColor::fromRgba(0xFFFFE0B2);
    const QColor oscuro = QColor::fromRgba(0xFF1E88E5);
    const QColor claro = QColor::fromRgba(0xFF90CAF9);
    const QColor panel = QColor::fromRgba(0xFF64B5F6);
    QTest::newRow("tipo 1") << qint64(1) << false << 0.0 << 2.5 << false << true << QStringList{"borrar", "nombre", "importe"}
                            << naranja << oscuro;
    // A line with a sheet also makes its units clickable, and an amount of 0 takes the lighter
    // blue.
    QTest::newRow("tipo 1 compuesto, importe 0")
        << qint64(1) << true << 0.0 << 0.0 << false << true << QStringList{"borrar", "nombre", "unidades", "importe"}
        << naranja << claro;
    QTest::newRow("tipo 2") << qint64(2) << false << 0.0 << 2.5 << false << false << QStringList{} << QColor(Qt::white)
                            << oscuro;
    QTest::newRow("tipo 3") << qint64(3) << false << 1.0 << 2.5 << false << false << QStringList{"nombre"} << naranja
                            << oscuro;
    // The place overrides the type: in the panel a type 2 line gets its delete icon and reacts,
    // and the amount has the panel's own colour even at 0. The name keeps the white of its type.
    QTest::newRow("tipo 2 en el panel") << qint64(2) << false << 0.0 << 0.0 << true << true
                                        << QStringList{"borrar", "nombre", "importe"} << QColor(Qt::white) << panel;
}

void TestCarta::disposicionDeLineas()
{
    QFETCH(qint64, tipo);
    QFETCH(bool, ficha);
    QFETCH(double, regalo);
    QFETCH(double, importe);
    QFETCH(bool, panel);
    QFETCH(bool, borrar);
    QFETCH(QStringList, reaccionan);
    QFETCH(QColor, fondoNombre);
    QFETCH(QColor, fondoImporte);
    // Always 2 units, shown as "2.0" further down. The ficha column reaches the line through
    // fichaMenu.
    DRowArtDocActual l = linea(5, 2, tipo);
    l.fichaMenu = ficha;
    l.udsRegalo = regalo;
    l.importe = importe;
    LineaTicket vista(l, panel ? LineaTicket::Lugar::panel : LineaTicket::Lugar::ticket);
    QStringList pulsados;
    connect(&vista, &LineaTicket::borrarPulsado, this, [&] { pulsados << "borrar"; });
    connect(&vista, &LineaTicket::nombrePulsado, this, [&] { pulsados << "nombre"; });
    connect(&vista, &LineaTicket::unidadesPulsadas, this, [&] { pulsados << "unidades"; });
    connect(&vista, &LineaTicket::importePulsado, this, [&] { pulsados << "importe"; });
    QCOMPARE(vista.borrar() != nullptr, borrar);
    // The explicit element type is needed because the parts are of different button classes. The
    // fixed order of the clicks is what makes pulsados comparable with the expected list.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{vista.borrar(), vista.nombre(), vista.unidades(),
                                                                       vista.importe()}) {
        // borrar() is null on lines that cannot be deleted. The other parts exist in every case,
        // and those that should not react are clicked too, to prove that they stay silent.
        if (b)
            b->click();
    }
    QCOMPARE(pulsados, reaccionan);
    QCOMPARE(vista.nombre()->fondo().first(), fondoNombre);
    QCOMPARE(vista.importe()->fondo().first(), fondoImporte);
    QCOMPARE(vista.unidades()->texto(), QStringLiteral("2.0"));
    // The second text on the units is the invited amount, in red, and it is empty when nothing is
    // invited.
    QCOMPARE(vista.unidades()->segundo(), regalo > 0 ? QStringLiteral("1.0") : QString());
    if (regalo > 0)
        QCOMPARE(vista.unidades()->colorSegundo(), QColor(Qt::red));
    QCOMPARE(vista.unidades()->fondo().first(), ficha ? QColor::fromRgba(0xFFA5D6A7) : QColor(Qt::white));
    QCOMPARE(vista.unidades()->elevada(), ficha);
    QCOMPARE(vista.importe()->width(), panel ? 70 : 80);
}

// Unlike the line editor's tests, these create a widget, so they need the application object with
// GUI support that this macro sets up.
QTEST_MAIN(TestCarta)
#include "test_carta.moc"
