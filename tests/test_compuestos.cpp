/*
 * Drives the two editors of compound articles, buttons and table, and checks which rows they hand
 * over and when they refuse to save. The tests put a sheet in the global GBL::lstCompuestos, open
 * a controller on it, tap rows by index and wait for guardar(). Outcomes are read from the
 * cierrePedido signal, the dialogs shown and the requests the scripted server received. Opened
 * from a menu, an editor closes with the chosen rows and sends nothing; otherwise it posts them
 * and closes with true. The sheets and the GBL state are shared by the tests, so init() sets them
 * again before each one.
 */
#include "app_controler.h"
#include "compuestos_botones_controller.h"
#include "compuestos_tabla_controller.h"
#include "conexion_prueba.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

namespace {

// By default the component has one unit column holding zero, so nothing of it is chosen when a
// sheet opens.
DRowComponente componente(const char *nombre, qint64 articulo, qint64 seccion = 0, bool fijo = false,
                          QList<double> uds = {0.0})
{
    DRowComponente c;
    c.nombre = QString::fromUtf8(nombre);
    c.idArticulo = articulo;
    c.idSeccion = seccion;
    c.fijo = fijo;
    c.lstUds = uds;
    return c;
}

// Patatas and ensalada to choose, a sauce section, a row of its own, and bread in every unit.
DRowCompuesto hoja()
{
    DRowCompuesto h;
    h.modo = QStringLiteral("BOTONES");
    // Neither an article nor a section: its posted row has an empty id and id_origen 0, and
    // vaciarBotones() leaves its count alone.
    DRowComponente propia = componente("Sin nada", 0);
    propia.accion = 2;
    // The tests tap and check by position, 0 for Patatas up to 4 for Pan, so a new component
    // belongs at the end or the indices must be changed too. The 2.0 of the bread is the value its
    // row carries in each unit.
    h.componentes = {componente("Patatas", 11), componente("Ensalada", 12), componente("Salsas", 0, 40), propia,
                     componente("Pan", 90, 0, true, {2.0})};
    return h;
}

QString json(const QList<DRowArtCompuestoTablaJson> &filas)
{
    // ordered_json keeps keys in insertion order, so the expected strings fix the order of the
    // fields as well as their values. Starting from array() makes an empty list come out as [] and
    // not null.
    nlohmann::ordered_json d = nlohmann::ordered_json::array();
    for (const auto &f : filas)
        d.push_back(f.toJson());
    return QString::fromStdString(d.dump());
}

// A table sheet of two units: deletion marks, the header, two sauces of one radio group,
// a tick, the course and the weight.
DRowCompuesto tabla(QList<double> borrar = {0.0, 0.0})
{
    DRowCompuesto h;
    h.modo = QStringLiteral("TABLA");
    // The list holds one value per unit, so each row of the sheet, the deletion marks included,
    // needs as many values as there are columns.
    const auto fila = [](const char *nombre, qint64 control, qint64 accion, QList<double> uds, qint64 grupo = 0,
                         qint64 articulo = 0, qint64 seccion = 0) {
        DRowComponente c = componente(nombre, articulo, seccion, false, uds);
        c.control = control;
        c.accion = accion;
        c.grupo = grupo;
        return c;
    };
    // Rows are addressed by index, 0 for the deletion marks to 6 for the weight. The header holds
    // the unit numbers. The first unit starts with Pimienta and course 2, the second with
    // Roquefort and course 4; both sauces are in group 1, so a column can hold just one of them.
    h.componentes = {fila("Borrar", 1, 1, borrar), fila("", 0, -1, {1.0, 2.0}),
                     fila("Pimienta", 2, 0, {1.0, 0.0}, 1, 21), fila("Roquefort", 2, 0, {0.0, 1.0}, 1, 22),
                     fila("Sin sal", 1, 0, {0.0, 0.0}, 0, 0, 45), fila("Plato", 4, 3, {2.0, 4.0}),
                     fila("Peso", 5, 4, {0.0, 0.0})};
    return h;
}

} // namespace

// The compound editors' rules, on their controllers with scripted dialogs and service.
class TestCompuestos final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, and again for each row of a
    // _data() slot, so no row sees the taps of the one before.
    void init();
    void cleanup();
    void botonesFilasPosteadas_data();
    void botonesFilasPosteadas();
    void botonesVaciar();
    void botonesSinEleccion();
    void botonesDesdeMenu();
    void botonesGuardaYCierra();
    void tablaCeldas();
    void tablaMasUno();
    void tablaPeso_data();
    void tablaPeso();
    void tablaRechazos_data();
    void tablaRechazos();
    void tablaFilasPosteadas();
    void tablaGuardadoPerdido();

private:
    void abrirBotones(qint64 plato, bool desdeMenu);
    // `existente`: opened for a line of the document, whose id it was given.
    void abrirTabla(bool desdeMenu = false, bool existente = false);

    // cleanup() releases these in an order of its own. Left to the destructor they would go in
    // reverse order of declaration, nav before the tablaCtl that was opened with it.
    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<CompuestosBotonesController> botones;
    std::unique_ptr<CompuestosTablaController> tablaCtl;
    std::unique_ptr<NavegacionGuion> nav;
};

void TestCompuestos::init()
{
    c = std::make_unique<ConexionPrueba>();
    // These globals outlive a test, so a permission or table state changed by one test is put back
    // to its default here.
    GBL::rowAV = DRowAreaVenta();
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.estadoMesa = 1;
    GBL::lstCompuestos = {hoja()};
}

void TestCompuestos::cleanup()
{
    // The table controller goes before the navigation it was opened with, and c, which init() made
    // first, goes last.
    tablaCtl.reset();
    nav.reset();
    botones.reset();
    c.reset();
    GBL::lstCompuestos.clear();
}

void TestCompuestos::abrirBotones(qint64 plato, bool desdeMenu)
{
    botones = std::make_unique<CompuestosBotonesController>();
    // The arguments are read by position: article id, name, course (0 for none) and whether the
    // page was opened from a menu. They must be set before onInit().
    botones->setArgumentos({qint64(1501), QStringLiteral("Hamburguesa"), plato, desdeMenu});
    botones->onInit();
}

void TestCompuestos::botonesFilasPosteadas_data()
{
    QTest::addColumn<qint64>("plato");
    QTest::addColumn<QList<int>>("toques");
    QTest::addColumn<QString>("documento");
    // The fixed bread closes the rows of each unit; %1 takes the unit number, which is all that
    // differs between them.
    const QString pan = QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":%1,"id_origen":90,"value":2.0,"nombre":""})");
    // Three taps on one button make three units, not one row with value 3. Each unit gives a
    // course row (accion_comp 3, value 2, under the id of the chosen article), the article with
    // value 1, and the bread.
    QTest::newRow("tres veces patatas, plato 2")
        << qint64(2) << QList<int>{0, 0, 0}
        << QStringLiteral("[") + QStringLiteral(R"({"id":"articulo","accion_comp":3,"num_comp":1,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":1,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(1)
               + QStringLiteral(R"(,{"id":"articulo","accion_comp":3,"num_comp":2,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":2,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(2)
               + QStringLiteral(R"(,{"id":"articulo","accion_comp":3,"num_comp":3,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":3,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(3)
               + QStringLiteral("]");
    // Course 0 gives no course row. The taps go to row 3 and then row 2, yet the section is unit 1
    // and the row of its own is unit 2: units are numbered in sheet order, not in the order of the
    // taps.
    QTest::newRow("sin plato, sección y fila propia")
        << qint64(0) << QList<int>{3, 2}
        << QStringLiteral("[") + QStringLiteral(R"({"id":"seccion","accion_comp":0,"num_comp":1,"id_origen":40,"value":1.0,"nombre":""},)")
               + pan.arg(1) + QStringLiteral(R"(,{"id":"","accion_comp":2,"num_comp":2,"id_origen":0,"value":1.0,"nombre":""},)")
               + pan.arg(2) + QStringLiteral("]");
}

void TestCompuestos::botonesFilasPosteadas()
{
    QFETCH(qint64, plato);
    QFETCH(QList<int>, toques);
    QFETCH(QString, documento);
    abrirBotones(plato, false);
    for (int i : std::as_const(toques))
        botones->onClickComponente(i);
    QCOMPARE(json(botones->filasElegidas()), documento);
}

void TestCompuestos::botonesVaciar()
{
    abrirBotones(1, false);
    // One tap on each row that is not fixed, so that whatever survives the emptying shows up in
    // the counts.
    for (int i : {0, 1, 2, 3})
        botones->onClickComponente(i);
    botones->vaciarBotones();
    // Only articles and sections are emptied.
    QList<qint64> elegidas;
    for (const DRowComponente &comp : botones->componentes())
        elegidas << comp.udsElegidas;
    QCOMPARE(elegidas, (QList<qint64>{0, 0, 0, 1, 0}));
}

void TestCompuestos::botonesSinEleccion()
{
    abrirBotones(1, false);
    QSignalSpy cierre(botones.get(), &Controlador::cierrePedido);
    QCoro::waitFor(botones->guardar());
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().titulo, QStringLiteral("Info"));
    QCOMPARE(c->dialogos.vistos.first().texto, QStringLiteral("Al menos debe elegir una unidad"));
    QCOMPARE(cierre.size(), 0);
    QVERIFY(c->servidor.recibidas.isEmpty());
    // A printed document the user may not change, checked before the choice.
    GBL::rowMesaActual.estadoMesa = 3;
    GBL::rowAV.puedeModificarDocImpDocCli = false;
    // With a unit chosen, the refusal that follows can only come from the permission and not from
    // an empty choice.
    botones->onClickComponente(0);
    QCoro::waitFor(botones->guardar());
    QCOMPARE(c->dialogos.vistos.last().texto, QStringLiteral("El usario actual no puede modificar un documento impreso"));
    QVERIFY(c->servidor.recibidas.isEmpty());
}

void TestCompuestos::botonesDesdeMenu()
{
    // The dish's earlier choice: ensalada (and the bread, fixed).
    GBL::lstCompuestos.first().componentes[1].lstUds = {1.0};
    abrirBotones(2, true);
    QCOMPARE(botones->componentes().at(1).udsElegidas, 1);
    // A tap moves the single unit.
    botones->onClickComponente(0);
    // Outside the menu a second tap would add a unit; here the count stays at 1 and ensalada drops
    // to 0.
    botones->onClickComponente(0);
    QList<qint64> elegidas;
    for (const DRowComponente &comp : botones->componentes())
        elegidas << comp.udsElegidas;
    QCOMPARE(elegidas, (QList<qint64>{1, 0, 0, 0, 0}));
    QSignalSpy cierre(botones.get(), &Controlador::cierrePedido);
    QCoro::waitFor(botones->guardar());
    QCOMPARE(cierre.size(), 1);
    const auto filas = cierre.first().first().value<QVariant>().value<QList<DRowArtCompuestoTablaJson>>();
    // One unit at course 2 gives three rows: the course, the patatas and the fixed bread. The
    // article is therefore at index 1.
    QCOMPARE(filas.size(), 3);
    QCOMPARE(filas.at(1).idOrigen, 11);
    QVERIFY(c->servidor.recibidas.isEmpty());
    // Taking the dish off the menu closes with -1 in place of a list of rows, which is how the
    // receiver tells the two apart.
    botones->quitarDelMenu();
    QCOMPARE(cierre.last().first().value<QVariant>().toInt(), -1);
}

void TestCompuestos::botonesGuardaYCierra()
{
    abrirBotones(2, false);
    botones->onClickComponente(1);
    // The answer has to be scripted before guardar(), which sends its request while waitFor() runs
    // the event loop.
    c->servidor.guion = {RespuestaGuion::json("[]")};
    QSignalSpy cierre(botones.get(), &Controlador::cierrePedido);
    QCoro::waitFor(botones->guardar());
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().value<QVariant>().toBool(), true);
    QCOMPARE(c->servidor.recibidas.size(), 1);
    const PeticionRecibida &p = c->servidor.recibidas.first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    QVERIFY2(p.cuerpo.contains("MODO_BOTONES"), p.cuerpo.constData());
    QVERIFY(p.cuerpo.contains("1501"));
    // Refused by the service: the page stays with its choice.
    c->servidor.guion = {RespuestaGuion::json(R"({"error":"No"})")};
    QCoro::waitFor(botones->guardar());
    // Still 1, the close of the first save: the refused one adds none. guardando() must be back to
    // false so that the user can try again.
    QCOMPARE(cierre.size(), 1);
    QVERIFY(!botones->guardando());
    QCOMPARE(botones->componentes().at(1).udsElegidas, 1);
}

void TestCompuestos::abrirTabla(bool desdeMenu, bool existente)
{
    // Made before the controller opens, and kept if the test already has one, so a second opening
    // would not lose the recorded routes.
    if (!nav)
        nav = std::make_unique<NavegacionGuion>();
    tablaCtl = std::make_unique<CompuestosTablaController>();
    // The id 3001 has to match the morlantID of the line in tablaRechazos(), since that is how the
    // editor finds the units the line had.
    tablaCtl->setArgumentos({qint64(3001), QStringLiteral("Entrecot"), desdeMenu, existente});
    tablaCtl->onInit();
}

void TestCompuestos::tablaCeldas()
{
    GBL::lstCompuestos = {tabla()};
    abrirTabla();
    QCOMPARE(tablaCtl->columnas(), 2);
    const auto valores = [this](int fila) { return tablaCtl->componentes().at(fila).lstUds; };
    // A radio choice clears its group in that column only.
    tablaCtl->changeItem(3, 0);
    QCOMPARE(valores(2), (QList<double>{0.0, 0.0}));
    QCOMPARE(valores(3), (QList<double>{1.0, 1.0}));
    // A tick toggles.
    tablaCtl->changeItem(4, 1);
    QCOMPARE(valores(4), (QList<double>{0.0, 1.0}));
    tablaCtl->changeItem(4, 1);
    QCOMPARE(valores(4), (QList<double>{0.0, 0.0}));
    // The course cycles 1 to 4: 4 shows 1, 2 shows 3.
    tablaCtl->changePesoPlato(5, 1);
    tablaCtl->changePesoPlato(5, 0);
    QCOMPARE(valores(5), (QList<double>{3.0, 1.0}));
    // A fixed row and the header do not change.
    GBL::lstCompuestos.first().componentes[4].fijo = true;
    tablaCtl->changeItem(4, 0);
    tablaCtl->changeItem(1, 0);
    QCOMPARE(valores(4), (QList<double>{0.0, 0.0}));
    QCOMPARE(valores(1), (QList<double>{1.0, 2.0}));
}

void TestCompuestos::tablaMasUno()
{
    GBL::lstCompuestos = {tabla()};
    abrirTabla();
    // The new column copies the last one, so Roquefort goes from 0, 1 to 0, 1, 1 and the course
    // from 2, 4 to 2, 4, 4. The header counts on instead, to 3.
    tablaCtl->addUnidad();
    QCOMPARE(tablaCtl->columnas(), 3);
    QCOMPARE(tablaCtl->componentes().at(1).lstUds, (QList<double>{1.0, 2.0, 3.0}));
    QCOMPARE(tablaCtl->componentes().at(3).lstUds, (QList<double>{0.0, 1.0, 1.0}));
    QCOMPARE(tablaCtl->componentes().at(5).lstUds, (QList<double>{2.0, 4.0, 4.0}));
}

void TestCompuestos::tablaPeso_data()
{
    QTest::addColumn<QVariant>("resultado");
    QTest::addColumn<double>("peso");
    // The result is what the weight page returns. Only a number above 0 becomes the weight; false,
    // an empty result and zero leave the cell at 0.
    QTest::newRow("un peso") << QVariant(0.35) << 0.35;
    QTest::newRow("cancelado") << QVariant(false) << 0.0;
    QTest::newRow("atrás") << QVariant() << 0.0;
    QTest::newRow("cero") << QVariant(0.0) << 0.0;
}

void TestCompuestos::tablaPeso()
{
    QFETCH(QVariant, resultado);
    QFETCH(double, peso);
    GBL::lstCompuestos = {tabla()};
    abrirTabla();
    // Must be in place before the tap, which opens the page and waits for this result.
    nav->alAbrir = [resultado](const QString &) { return resultado; };
    tablaCtl->changePesoPlato(6, 1);
    // The page opens and answers asynchronously, so both checks retry while the event loop runs.
    QTRY_COMPARE(nav->rutas.size(), 1);
    QCOMPARE(nav->rutas.first(), QLatin1String(Rutas::kCambiarDatosArticulo));
    QCOMPARE(nav->argumentos.first(), (QVariantList{QVariant(), QVariant(), false, 0.0}));
    QTRY_COMPARE(tablaCtl->componentes().at(6).lstUds.at(1), peso);
    if (peso > 0) {
        const auto filas = tablaCtl->filasElegidas();
        QCOMPARE(filas.last().accionComp, 4);
        // Columns count from 0 in the controller and units from 1 in the rows, so column 1 is
        // posted as num_comp 2.
        QCOMPARE(filas.last().numComp, 2);
        QCOMPARE(filas.last().value, 0.35);
    }
}

void TestCompuestos::tablaRechazos_data()
{
    QTest::addColumn<QList<double>>("borrar");
    QTest::addColumn<bool>("antigua");   // a line of 3 units the table already had
    QTest::addColumn<int>("masUno");
    QTest::addColumn<bool>("existente");
    QTest::addColumn<QString>("aviso");
    const QString todas = QStringLiteral("Todos los articulos no pueden estár marcados para borrar");
    const QString menos = QStringLiteral("Este usuario no puede disminuir el nº de unidades.");
    QTest::newRow("todas marcadas para borrar") << QList<double>{1.0, 1.0} << false << 0 << true << todas;
    // The added unit copies the unmarked second column, giving marks 1, 0, 0. Three columns less
    // one marked leave 2 units, below the 3 the line had.
    QTest::newRow("menos unidades sin derecho") << QList<double>{1.0, 0.0} << true << 1 << true << menos;
    // Two units are added and the fourth is marked: 4 less 1 leaves 3, as many as before, so it is
    // saved.
    QTest::newRow("una más y una marcada") << QList<double>{0.0, 0.0} << true << 2 << true << QString();
    // One of two units is marked, but the table had no such line before, so there is no earlier
    // count to fall below.
    QTest::newRow("línea de esta visita") << QList<double>{1.0, 0.0} << false << 0 << true << QString();
    // A new compound's article id may be some line's id: it has no units to lose.
    QTest::newRow("nuevo con el id de una línea") << QList<double>{0.0, 0.0} << true << 0 << false << QString();
}

void TestCompuestos::tablaRechazos()
{
    QFETCH(QList<double>, borrar);
    QFETCH(bool, antigua);
    QFETCH(int, masUno);
    QFETCH(bool, existente);
    QFETCH(QString, aviso);
    // Without this right the units left must not fall below those of the line in
    // lstDocActualCopia. The rule on marking all units does not depend on that line.
    GBL::rowAV.puedeQuitarArtImpCocina = false;
    if (antigua) {
        DRowArtDocActual l;
        l.morlantID = 3001;
        l.uds = 3;
        GBL::lstDocActualCopia = {l};
    }
    GBL::lstCompuestos = {tabla(borrar)};
    abrirTabla(false, existente);
    for (int i = 0; i < masUno; ++i)
        tablaCtl->addUnidad();
    // Column 3 exists only after two units were added to the sheet of two.
    if (masUno == 2)
        tablaCtl->changeItem(0, 3);
    c->servidor.guion = {RespuestaGuion::json("[]")};
    QSignalSpy cierre(tablaCtl.get(), &Controlador::cierrePedido);
    QCoro::waitFor(tablaCtl->guardar());
    // Cleared before the checks: a failed QCOMPARE returns at once, and cleanup() does not touch
    // this list, so the line would stay for the next row.
    GBL::lstDocActualCopia.clear();
    if (aviso.isEmpty()) {
        QCOMPARE(cierre.size(), 1);
        QCOMPARE(c->servidor.recibidas.size(), 1);
        return;
    }
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QCOMPARE(c->dialogos.vistos.first().texto, aviso);
    QCOMPARE(cierre.size(), 0);
    QVERIFY(c->servidor.recibidas.isEmpty());
}

void TestCompuestos::tablaFilasPosteadas()
{
    // Only the second unit is marked for deletion, so the mark gives a single row with num_comp 2.
    // Sin sal and Peso are 0 in both columns and give none.
    GBL::lstCompuestos = {tabla({0.0, 1.0})};
    abrirTabla(true);
    QSignalSpy cierre(tablaCtl.get(), &Controlador::cierrePedido);
    QCoro::waitFor(tablaCtl->guardar());
    QCOMPARE(cierre.size(), 1);
    QVERIFY(c->servidor.recibidas.isEmpty());
    const auto filas = cierre.first().first().value<QVariant>().value<QList<DRowArtCompuestoTablaJson>>();
    // Every value above 0, row by row, columns from 1: the mark, the header, the choices, the course.
    QCOMPARE(json(filas),
             QStringLiteral(R"([{"id":"","accion_comp":1,"num_comp":2,"id_origen":0,"value":1.0,"nombre":""},)"
                            R"({"id":"","accion_comp":-1,"num_comp":1,"id_origen":0,"value":1.0,"nombre":""},)"
                            R"({"id":"","accion_comp":-1,"num_comp":2,"id_origen":0,"value":2.0,"nombre":""},)"
                            R"({"id":"articulo","accion_comp":0,"num_comp":1,"id_origen":21,"value":1.0,"nombre":""},)"
                            R"({"id":"articulo","accion_comp":0,"num_comp":2,"id_origen":22,"value":1.0,"nombre":""},)"
                            R"({"id":"","accion_comp":3,"num_comp":1,"id_origen":0,"value":2.0,"nombre":""},)"
                            R"({"id":"","accion_comp":3,"num_comp":2,"id_origen":0,"value":4.0,"nombre":""}])"));
}

void TestCompuestos::tablaGuardadoPerdido()
{
    GBL::oCn->idsDeCambio = true;
    GBL::lstCompuestos = {tabla()};
    abrirTabla();
    RespuestaGuion perdida;
    // The server receives the post and cuts the connection instead of answering, so the editor
    // cannot know whether it was saved.
    perdida.modo = RespuestaGuion::Modo::cortarAlContestar;
    c->servidor.guion = {perdida};
    const auto valores = [this](int fila) { return tablaCtl->componentes().at(fila).lstUds; };
    // Starts as true so that the later check also fails if the handler never ran.
    bool atras = true;
    QList<double> tocada;
    // Runs in the middle of the save, when the post has arrived and has no answer yet. It holds
    // references to locals, so the save must be awaited before this function returns.
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        if (p.metodo != "POST")
            return;
        atras = QCoro::waitFor(tablaCtl->onVolver());
        // No edit and no leaving while the choice is on its way.
        tablaCtl->changeItem(4, 1);
        tablaCtl->addUnidad();
        tablaCtl->salir();
        tocada = valores(4);
    };
    QSignalSpy cierre(tablaCtl.get(), &Controlador::cierrePedido);
    // A second tap while the first checks the network is no second save.
    auto primera = tablaCtl->guardar();
    QVERIFY(tablaCtl->guardando());
    QCoro::waitFor(tablaCtl->guardar());
    QCoro::waitFor(std::move(primera));
    QVERIFY(!atras);
    QCOMPARE(tocada, (QList<double>{0.0, 0.0}));
    // Still two columns, and one close below: neither addUnidad() nor salir() had an effect during
    // the post.
    QCOMPARE(tablaCtl->columnas(), 2);
    // One post, its answer lost: the service may hold the compound. The page closes as having
    // changed the document, which the order page then reads; a changed choice saved again
    // from here would be a second compound.
    QCOMPARE(c->servidor.recibidas.size(), 1);
    QCOMPARE(c->servidor.recibidas.at(0).metodo, QByteArray("POST"));
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().toBool(), true);
    // This flag marks that the document has to be read again, as the lost answer leaves its lines
    // unknown here.
    QVERIFY(GBL::oCn->docPorLeer);
    QCOMPARE(c->dialogos.vistos.size(), 1);
    QVERIFY(c->dialogos.vistos.first().texto.contains(ConexionWCF::kPuedeHecho));
}

// Gives a main() with an event loop but no GUI, which the signals, coroutines and the local server
// need. The .moc include after it is required because a Q_OBJECT class is declared in a source
// file.
QTEST_GUILESS_MAIN(TestCompuestos)
#include "test_compuestos.moc"
