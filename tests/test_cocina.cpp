/*
 * Checks the kitchen screen in two layers. The CocinaReglas functions are called directly on
 * hand-built orders, mostly from data tables, while CocinaController runs against a scripted test
 * connection whose server answers from a queue. Controller tests share one path: abrir queues the
 * first answer, opens the controller and waits for the load; the test then queues the next answer,
 * triggers a fetch or a mark, and reads signals, state or the requests received. An answer has to
 * be queued before the call that fetches it. The connection object is declared before the
 * controller in each test, so the controller is destroyed first.
 */
#include "app_controler.h"
#include "cocina_controller.h"
#include "cocina_reglas.h"
#include "conexion_prueba.h"
#include "controlador_paginas.h"
#include "numero_texto.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

#include <limits>

using CocinaReglas::Cantidades;

// Lets a JSON value travel inside a QVariant, which is how Qt Test stores table cells; mismaVista
// and soloSeRedibujaLoQueCambia have columns of this type.
Q_DECLARE_METATYPE(nlohmann::json)

namespace {

// A kitchen line as the service writes it; only what a case changes is given.
nlohmann::json linea(nlohmann::json cambios = nlohmann::json::object())
{
    // The defaults describe two pending units, both in the first course, last touched by the
    // kitchen 60 seconds ago, which is exactly one full minute. Several age cases lean on that 60:
    // 119 is still the same minute, 120 is the next.
    nlohmann::json l = {{"idDocHotel", 7},
                        {"idUdsDestino", "31"},
                        {"idArticulo", 1001},
                        {"idArticuloCompuesto", 0},
                        {"tipoOrigen", 1},
                        {"nombre", "Croquetas"},
                        {"nombreCompuesto", ""},
                        {"udsTotal", 2.0},
                        {"udsPreparadas", 0.0},
                        {"udsEnPreparacion", 0.0},
                        {"udsPlato1", 2.0},
                        {"udsPlato2", 0.0},
                        {"udsPlato3", 0.0},
                        {"udsPlato4", 0.0},
                        {"peso", 0.0},
                        {"esCompuesto", 0},
                        {"numeroCompuesto", 0},
                        {"numeroMenu", 0},
                        {"segundosModificacionCamarero", 0},
                        {"segundosModificacionCocina", 60}};
    // A null argument means "no changes" and is common here: una({}) and the nada constant both
    // pass one. update() throws when given anything but an object, so null has to be skipped.
    if (!cambios.is_null())
        l.update(cambios);
    return l;
}

nlohmann::json comanda(qint64 impresora, nlohmann::json lineas, bool cambio = false, qint64 idDoc = 7)
{
    // With lColumnaPreparacion true these orders follow the three-step rules, so a tap on a
    // pending cell starts a unit instead of finishing it. Two orders built with the default idDoc
    // share the number 7 and differ only by printer.
    return {{"idDoc", idDoc},          {"plato", 0},         {"impresora", impresora}, {"estadoMesa", 1},
            {"hora", "13:05"},         {"areaventa", "Comedor"}, {"mesa", "4"},       {"ocupantes", 2},
            {"lCambio", cambio},       {"lColumnaPreparacion", true}, {"lColumnaPlatos", true},
            {"comandaList", std::move(lineas)}};
}

RespuestaGuion respuesta(const nlohmann::json &comandas)
{
    return RespuestaGuion::json(QByteArray::fromStdString(comandas.dump()));
}

// The arguments go total, in preparation, prepared, which is the order of the t, e and p columns
// in the tables below. Pending is not stored: it is what remains of the total, so 3, 1, 1 leaves
// one pending.
DRowComandaList lineaDe(double t, double e, double p, qint64 esCompuesto = 0)
{
    DRowComandaList l;
    l.udsTotal = t;
    l.udsEnPreparacion = e;
    l.udsPreparadas = p;
    l.esCompuesto = esCompuesto;
    return l;
}

} // namespace

// Qt Test runs the private slots as test cases and pairs a slot with its table by name:
// marcas_data feeds marcas. Renaming one without the other leaves the test without its rows, and
// QFETCH then fails.
class TestCocina final : public QObject
{
    Q_OBJECT

private slots:
    void marcas_data();
    void marcas();
    void urlDeLaMarca();
    void celdasDeUnidades_data();
    void celdasDeUnidades();
    void cuentasFueraDeRango_data();
    void cuentasFueraDeRango();
    void mismaVista_data();
    void mismaVista();
    void edades_data();
    void edades();
    void coloresDeCabecera();
    void zonasPorImpresora();
    void compuestosSinComponentes_data();
    void compuestosSinComponentes();

    void campana_data();
    void campana();
    void cuentaAtrasYParada();
    void columnasSegunPantalla_data();
    void columnasSegunPantalla();
    void marcaIgnoradaMientrasCarga();
    void marcaQueFallaNoRefresca();
    void falloCierraLaPagina();
    void soloSeRedibujaLoQueCambia_data();
    void soloSeRedibujaLoQueCambia();
    void laPaginaMostradaSigueASuImpresora();
    void columnasYVentana();
    void pantallaEncendidaMientrasAbierta();

private:
    // Opens a controller on the given orders and returns once the first fetch has ended. The
    // caller keeps the connection alive for as long as the controller.
    std::unique_ptr<CocinaController> abrir(ConexionPrueba &c, const nlohmann::json &comandas);
};

void TestCocina::marcas_data()
{
    // Columns count 0 for pending, 1 for in preparation and 2 for prepared. e2 and p2 are the
    // complete new counts, not differences: a tap on pending with 2/0/0 expects 1 in preparation
    // and 0 prepared. Rows with envia false carry zeros there that are not compared.
    QTest::addColumn<bool>("tresPasos");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("columna");
    QTest::addColumn<bool>("larga");
    QTest::addColumn<bool>("envia");
    QTest::addColumn<double>("e2");
    QTest::addColumn<double>("p2");
    QTest::newRow("3 pasos: pendiente empieza") << true << 2.0 << 0.0 << 0.0 << 0 << false << true << 1.0 << 0.0;
    QTest::newRow("3 pasos: preparación termina") << true << 2.0 << 1.0 << 0.0 << 1 << false << true << 0.0 << 1.0;
    QTest::newRow("3 pasos: pulsación larga devuelve") << true << 2.0 << 1.0 << 0.0 << 1 << true << true << 0.0 << 0.0;
    QTest::newRow("3 pasos: preparada vuelve a preparación") << true << 2.0 << 0.0 << 1.0 << 2 << false << true << 1.0 << 0.0;
    QTest::newRow("2 pasos: pendiente a preparada") << false << 2.0 << 0.0 << 0.0 << 0 << false << true << 0.0 << 1.0;
    // In two steps a tap on the prepared column takes one unit back straight to pending: 2
    // prepared become 1, and in preparation stays at 0.
    QTest::newRow("2 pasos: preparada a pendiente") << false << 2.0 << 0.0 << 2.0 << 2 << false << true << 0.0 << 1.0;
    // Pending is 2 - 1 - 1 = 0, so there is no unit to move and the rule returns no value at all,
    // rather than a pair of unchanged counts.
    QTest::newRow("nada pendiente") << true << 2.0 << 1.0 << 1.0 << 0 << false << false << 0.0 << 0.0;
    QTest::newRow("nada en preparación") << true << 2.0 << 0.0 << 1.0 << 1 << false << false << 0.0 << 0.0;
    QTest::newRow("nada preparado") << true << 2.0 << 1.0 << 0.0 << 2 << false << false << 0.0 << 0.0;
    QTest::newRow("2 pasos sin columna de preparación") << false << 2.0 << 1.0 << 0.0 << 1 << false << false << 0.0 << 0.0;
    // A mark moves a whole unit even when less than one is there: 0.5 in preparation goes to -0.5
    // while prepared goes from 0 to 1.0. The sum stays at 0.5.
    QTest::newRow("medias unidades") << true << 2.5 << 0.5 << 0.0 << 1 << false << true << -0.5 << 1.0;
    // A comment on the card is a row without units: none of its cells marks anything.
    QTest::newRow("nota: pendiente") << true << 0.0 << 0.0 << 0.0 << 0 << false << false << 0.0 << 0.0;
    QTest::newRow("nota: en preparación, larga") << true << 0.0 << 0.0 << 0.0 << 1 << true << false << 0.0 << 0.0;
    QTest::newRow("nota: preparadas") << true << 0.0 << 0.0 << 0.0 << 2 << false << false << 0.0 << 0.0;
    QTest::newRow("nota en dos pasos") << false << 0.0 << 0.0 << 0.0 << 0 << false << false << 0.0 << 0.0;
}

void TestCocina::marcas()
{
    QFETCH(bool, tresPasos);
    QFETCH(double, t);
    QFETCH(double, e);
    QFETCH(double, p);
    QFETCH(int, columna);
    QFETCH(bool, larga);
    QFETCH(bool, envia);
    DRowComanda c;
    // This flag on the order, not anything on the line, selects between two and three steps.
    c.columnaPreparacion = tresPasos;
    const auto nuevas = CocinaReglas::marca(c, lineaDe(t, e, p), columna, larga);
    // A failed QCOMPARE returns from the test, so the dereferences below are reached only when a
    // value is present as expected.
    QCOMPARE(nuevas.has_value(), envia);
    if (envia) {
        QTEST(nuevas->enPreparacion, "e2");
        QTEST(nuevas->preparadas, "p2");
    }
}

void TestCocina::urlDeLaMarca()
{
    DRowComanda c;
    c.idDoc = 1234;
    DRowComandaList l = lineaDe(3, 0, 0);
    l.idUdsDestino = QStringLiteral("u-9");
    // Pins the exact text of the request, parameter order included. The in-preparation count goes
    // out as udsEnPreparacion and the prepared count as udsDestino. Whole numbers keep one
    // decimal, so 3 is written 3.0, and the json parameter is sent empty.
    QCOMPARE(CocinaReglas::urlMarca(QStringLiteral("http://10.0.0.5:8000/WcfServiceLibraryMorlant/"),
                                    QStringLiteral("85"), QStringLiteral("abc"), c, l, Cantidades{3, 0}),
             QStringLiteral("http://10.0.0.5:8000/WcfServiceLibraryMorlant/ZelmoraVextra?x=85&uuid=abc"
                            "&accion=actualizar_comanda&ID_DocHotel=1234&id=u-9&udsEnPreparacion=3.0"
                            "&udsDestino=0.0&json="));
    QVERIFY(CocinaReglas::urlMarca({}, {}, {}, c, l, Cantidades{2.5, 0.5}).contains(
        QLatin1String("&udsEnPreparacion=2.5&udsDestino=0.5&")));
}

void TestCocina::celdasDeUnidades_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("columna");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<QColor>("digitos");
    // The cases below give the pending cell blue throughout. The other two turn green when they
    // hold the whole total (3 of 3 in preparation, 2 of 2 prepared) and orange when they hold part
    // of it. A prepared count of zero is drawn in indigo digits on white.
    const QColor azul = QColor::fromRgba(0xFF2196F3), naranja = QColor::fromRgba(0xFFFF9800),
                 verde = QColor::fromRgba(0xFF4CAF50), blanco = Qt::white, indigo = QColor::fromRgba(0xFF3F51B5);
    QTest::newRow("3/1/1 pendiente") << 3.0 << 1.0 << 1.0 << 0 << qint64(1) << azul << blanco;
    QTest::newRow("3/1/1 preparación") << 3.0 << 1.0 << 1.0 << 1 << qint64(1) << naranja << blanco;
    QTest::newRow("3/1/1 preparadas") << 3.0 << 1.0 << 1.0 << 2 << qint64(1) << naranja << blanco;
    QTest::newRow("3/3/0 pendiente") << 3.0 << 3.0 << 0.0 << 0 << qint64(0) << azul << blanco;
    QTest::newRow("3/3/0 preparación") << 3.0 << 3.0 << 0.0 << 1 << qint64(3) << verde << blanco;
    QTest::newRow("3/3/0 preparadas") << 3.0 << 3.0 << 0.0 << 2 << qint64(0) << blanco << indigo;
    QTest::newRow("2/0/2 preparadas") << 2.0 << 0.0 << 2.0 << 2 << qint64(2) << verde << blanco;
    // Fractions are cut, not rounded: 2.5 pending units show as 2.
    QTest::newRow("fracción cortada") << 2.5 << 0.0 << 0.0 << 0 << qint64(2) << azul << blanco;
}

void TestCocina::celdasDeUnidades()
{
    QFETCH(double, t);
    QFETCH(double, e);
    QFETCH(double, p);
    QFETCH(int, columna);
    const auto a = CocinaReglas::aparienciaUds(lineaDe(t, e, p), columna);
    QTEST(a.numero, "numero");
    QTEST(a.fondo, "fondo");
    QTEST(a.digitos, "digitos");
}

void TestCocina::cuentasFueraDeRango_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("columna");
    QTest::addColumn<qint64>("numero");
    // Counts arrive as doubles and are shown as 64-bit integers. Converting a double outside the
    // integer's range is undefined in C++, so the expected results are the type's limits: 1e19 is
    // above 2^63, about 9.22e18, and gives the maximum.
    const qint64 maximo = std::numeric_limits<qint64>::max();
    QTest::newRow("1e19 preparadas") << 1e19 << 1e19 << 2 << maximo;
    QTest::newRow("1e300 pendientes") << 1e300 << 0.0 << 0 << maximo;
    QTest::newRow("1e300 preparadas") << 1e300 << 1e300 << 2 << maximo;
    // One ordered less 1e19 prepared is about -1e19 pending, below the lowest 64-bit value, so the
    // lower limit is expected.
    QTest::newRow("más preparadas que pedidas") << 1.0 << 1e19 << 0 << std::numeric_limits<qint64>::min();
    // Doubles just below 2^63 are 1024 apart, which makes this the largest one that still fits. It
    // must come through exactly, so a limit check that cuts in too early fails here.
    QTest::newRow("2^63 - 1024, aún cabe") << 9223372036854774784.0 << 0.0 << 0 << qint64(9223372036854774784);
}

void TestCocina::cuentasFueraDeRango()
{
    QFETCH(double, t);
    QFETCH(double, p);
    QFETCH(int, columna);
    QTEST(CocinaReglas::aparienciaUds(lineaDe(t, 0, p), columna).numero, "numero");
    // Not-a-number compares false with everything, so it slips past plain range checks; the
    // expected result is 0. The next check fixes rounding towards zero: -2.9 gives -2, where
    // flooring would give -3.
    QCOMPARE(parteEntera(std::numeric_limits<double>::quiet_NaN()), qint64(0));
    QCOMPARE(parteEntera(-2.9), qint64(-2));
}

void TestCocina::mismaVista_data()
{
    QTest::addColumn<nlohmann::json>("antes");
    QTest::addColumn<nlohmann::json>("despues");
    QTest::addColumn<bool>("igual");
    // Builds an order for printer 1 with a single line, so the two sides of a row differ just in
    // the fields named there.
    const auto una = [](nlohmann::json cambios) { return comanda(1, {linea(std::move(cambios))}); };
    QTest::newRow("idénticas") << una({}) << una({}) << true;
    // Ages are compared as the text they produce, not in seconds: 1 and 59 both read as less than
    // a minute. Zero seconds gives no text at all, which is why the next row, 0 against 1, counts
    // as different.
    QTest::newRow("menos de un minuto las dos") << una({{"segundosModificacionCocina", 1}})
                                               << una({{"segundosModificacionCocina", 59}}) << true;
    QTest::newRow("sin edad y con edad") << una({{"segundosModificacionCocina", 0}})
                                        << una({{"segundosModificacionCocina", 1}}) << false;
    // The minute is a whole division: 119 / 60 is 1 and 120 / 60 is 2, so one second is enough to
    // change the view.
    QTest::newRow("otro minuto") << una({{"segundosModificacionCocina", 119}})
                                << una({{"segundosModificacionCocina", 120}}) << false;
    QTest::newRow("solo la edad del camarero") << una({}) << una({{"segundosModificacionCamarero", 99}}) << true;
    QTest::newRow("otra cuenta") << una({}) << una({{"udsPreparadas", 1.0}}) << false;
    QTest::newRow("otro plato") << una({}) << una({{"udsPlato2", 1.0}}) << false;
    // The counts are the same here, yet the views must differ: a mark sends this id, so a card
    // left with the old one would mark the wrong units.
    QTest::newRow("otro id de unidades") << una({}) << una({{"idUdsDestino", "32"}}) << false;
    QTest::newRow("una línea más") << una({}) << comanda(1, {linea(), linea()}) << false;
    auto recuperada = una({});
    // 9 is 8 | 1, the state that coloresDeCabecera expects to be drawn with the dark red header;
    // the default state is 1.
    recuperada["estadoMesa"] = 9;
    QTest::newRow("otra cabecera") << una({}) << recuperada << false;
    QTest::newRow("solo la campana") << una({}) << comanda(1, {linea()}, true) << true;
}

void TestCocina::mismaVista()
{
    QFETCH(nlohmann::json, antes);
    QFETCH(nlohmann::json, despues);
    QTEST(CocinaReglas::mismaVista(DRowComanda::fromJson(antes), DRowComanda::fromJson(despues)), "igual");
}

void TestCocina::edades_data()
{
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("color");
    const QColor verde = QColor::fromRgba(0xFF4CAF50);
    // The rows sit on the edges of the colour bands: 10 minutes is still green and 11 is blue, 30
    // is orange and 31 is red. Zero seconds gives an empty text.
    QTest::newRow("0") << qint64(0) << QString() << verde;
    QTest::newRow("59") << qint64(59) << " / Menos de un minuto" << verde;
    QTest::newRow("600") << qint64(600) << " / 10 minutos" << verde;
    QTest::newRow("660") << qint64(660) << " / 11 minutos" << QColor::fromRgba(0xFF42A5F5);
    QTest::newRow("1800") << qint64(1800) << " / 30 minutos" << QColor::fromRgba(0xFFFF5722);
    QTest::newRow("1860") << qint64(1860) << " / 31 minutos" << QColor::fromRgba(0xFFF44336);
}

void TestCocina::edades()
{
    QFETCH(qint64, segundos);
    QTEST(CocinaReglas::textoEdadCocina(segundos), "texto");
    // The two rules take different units: textoEdadCocina receives seconds, colorEdad whole
    // minutes. 59 seconds therefore reaches the colour rule as 0.
    QTEST(CocinaReglas::colorEdad(segundos / 60), "color");
}

void TestCocina::coloresDeCabecera()
{
    DRowComanda c;
    const QRgb zonas[] = {0xFFBBDEFB, 0xFFFFCDD2, 0xFFC8E6C9, 0xFFE1BEE7};
    for (int z = 0; z < 4; ++z)
        QCOMPARE(CocinaReglas::colorCabecera(c, z), QColor::fromRgba(zonas[z]));
    // Further zones still get a light colour, and one unlike their neighbours'.
    QVERIFY(CocinaReglas::colorZona(4).lightness() > 180);
    QVERIFY(CocinaReglas::colorZona(4) != CocinaReglas::colorZona(3));
    QVERIFY(CocinaReglas::colorZona(5) != CocinaReglas::colorZona(4));
    c.estadoMesa = 8 | 1;
    // Zone 2 would otherwise give the light 0xFFC8E6C9 checked above; this table state takes
    // precedence over the zone's colour.
    QCOMPARE(CocinaReglas::colorCabecera(c, 2), QColor::fromRgba(0xFFB71C1C));
}

void TestCocina::zonasPorImpresora()
{
    QList<DRowComanda> comandas(5);
    const qint64 impresoras[] = {3, 1, 9999, 3, 1};
    for (int i = 0; i < 5; ++i) {
        comandas[i].impresora = impresoras[i];
        comandas[i].idDoc = i;
    }
    const QList<qint64> lista = CocinaReglas::impresoras(comandas);
    // The printer list comes out sorted and without repeats, and its positions are the zone
    // numbers: printer 1 is zone 0, printer 3 zone 1. Passing true, as on the next line, leaves
    // 9999 out.
    QCOMPARE(lista, (QList<qint64>{1, 3, 9999}));
    QCOMPARE(CocinaReglas::impresoras(comandas, true), (QList<qint64>{1, 3}));
    const auto zonas = CocinaReglas::zonas(comandas, lista);
    QCOMPARE(zonas.size(), 3);
    QCOMPARE(zonas[0].size(), 2);
    // Within a zone the orders keep the sequence in which they arrived. Printer 1 sits at
    // positions 1 and 4 of the input, so idDoc 1 comes before idDoc 4.
    QCOMPARE(zonas[0][0].idDoc, 1);
    QCOMPARE(zonas[0][1].idDoc, 4);
    QCOMPARE(zonas[1][0].idDoc, 0);
    QCOMPARE(zonas[2][0].impresora, 9999);
    // The last argument shifts the zone keys, so the first printer gets key 1 and key 0 stays
    // free. Orders whose printer is not in the list, here 3 and 9999, get no zone.
    QCOMPARE(CocinaReglas::zonas(comandas, {1}, 1).keys(), QList<int>{1});
}

void TestCocina::compuestosSinComponentes_data()
{
    QTest::addColumn<QList<qint64>>("esCompuesto");
    QTest::addColumn<QList<qint64>>("idArticulo");
    QTest::addColumn<QList<qint64>>("idArticuloCompuesto");
    QTest::addColumn<QList<qint64>>("quedan");
    // A line with esCompuesto 1 needs another line in the order whose idArticuloCompuesto equals
    // its idArticulo. Nothing points at 50 here, so it goes and 60 stays; in the next row article
    // 51 points at 50 and all three lines remain.
    QTest::newRow("cabecera sola desaparece") << QList<qint64>{1, 0} << QList<qint64>{50, 60}
                                              << QList<qint64>{0, 0} << QList<qint64>{60};
    QTest::newRow("con un componente se queda") << QList<qint64>{1, 0, 0} << QList<qint64>{50, 51, 60}
                                                << QList<qint64>{0, 50, 0} << QList<qint64>{50, 51, 60};
    QTest::newRow("esCompuesto 2 nunca se quita") << QList<qint64>{2} << QList<qint64>{50} << QList<qint64>{0}
                                                  << QList<qint64>{50};
    QTest::newRow("todas quitadas, la comanda sigue") << QList<qint64>{1} << QList<qint64>{50} << QList<qint64>{0}
                                                       << QList<qint64>{};
}

void TestCocina::compuestosSinComponentes()
{
    QFETCH(QList<qint64>, esCompuesto);
    QFETCH(QList<qint64>, idArticulo);
    QFETCH(QList<qint64>, idArticuloCompuesto);
    QList<DRowComanda> comandas(1);
    // The three lists are read in parallel by index, so a row has to give them the same length.
    for (int i = 0; i < esCompuesto.size(); ++i) {
        DRowComandaList l;
        l.esCompuesto = esCompuesto[i];
        l.idArticulo = idArticulo[i];
        l.idArticuloCompuesto = idArticuloCompuesto[i];
        comandas[0].lstPlatos.append(l);
    }
    CocinaReglas::quitarCompuestosSinComponentes(comandas);
    // An order that loses all its lines is still kept, empty, in the list.
    QCOMPARE(comandas.size(), 1);
    QList<qint64> quedan;
    for (const auto &l : comandas[0].lstPlatos)
        quedan.append(l.idArticulo);
    QTEST(quedan, "quedan");
}

std::unique_ptr<CocinaController> TestCocina::abrir(ConexionPrueba &c, const nlohmann::json &comandas)
{
    // Has to come before onInit, which starts the fetch that takes this answer.
    c.servidor.guion.append(respuesta(comandas));
    auto controller = std::make_unique<CocinaController>();
    controller->onInit();
    // Only a warning, because QVERIFY expands to a bare return and cannot be used in a function
    // that returns a value. After a timeout the controller is still handed back, and the caller's
    // own checks will fail.
    if (!QTest::qWaitFor([&controller] { return !controller->cargando(); }, 5000))
        qWarning("the first fetch did not end");
    return controller;
}

void TestCocina::campana_data()
{
    QTest::addColumn<bool>("primera");
    QTest::addColumn<bool>("segunda");
    QTest::addColumn<bool>("sonido");
    QTest::addColumn<int>("veces");
    QTest::newRow("cambio en la primera") << true << false << true << 1;
    // The change flag counts on the first order of the answer alone; a change in the second one
    // leaves the bell silent.
    QTest::newRow("cambio solo en otra") << false << true << true << 0;
    QTest::newRow("sonido apagado") << true << false << false << 0;
}

void TestCocina::campana()
{
    QFETCH(bool, primera);
    QFETCH(bool, segunda);
    QFETCH(bool, sonido);
    ConexionPrueba c;
    CampanaGuion campana;
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()}), comanda(2, {linea()})}));
    // changeSonar toggles, and the bell starts switched on, so one call turns it off.
    if (!sonido)
        k->changeSonar();
    c.servidor.guion.append(
        respuesta(nlohmann::json::array({comanda(1, {linea()}, primera), comanda(2, {linea()}, segunda)})));
    campana.veces = 0;
    QVERIFY(esperar(k->initDatos()));
    QTEST(campana.veces, "veces");
    // The service hears whether the bell is on.
    QVERIFY(c.servidor.recibidas.last().ruta.contains(sonido ? "&chkSonido=1" : "&chkSonido=0"));
    // An answer with no orders rings nothing and leaves nothing to show.
    c.servidor.guion.append(respuesta(nlohmann::json::array()));
    QVERIFY(esperar(k->initDatos()));
    QTEST(campana.veces, "veces");
    QVERIFY(k->zonas().isEmpty());
}

void TestCocina::cuentaAtrasYParada()
{
    ConexionPrueba c;
    // Settings are stored as text and must be saved before abrir, because the countdown takes its
    // length while the controller opens.
    c.entorno.guardarAjustes({{"tiempo", "2"}});
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()})}));
    QCOMPARE(k->contador(), 2);
    QList<int> vistos;
    // Connected after opening, so the initial 2 is not recorded and the first value seen is 1.
    connect(k.get(), &CocinaController::contadorCambiado, this, [&vistos](int n) { vistos.append(n); });
    const auto peticiones = c.servidor.recibidas.size();
    QTRY_VERIFY_WITH_TIMEOUT(vistos.size() >= 3, 5000);
    // 2, 1, then straight back to 2 with a fetch: 0 is never shown.
    QCOMPARE(vistos.mid(0, 3), (QList<int>{1, 2, 1}));
    QVERIFY(!vistos.contains(0));
    QTRY_VERIFY(c.servidor.recibidas.size() > peticiones);
    QTRY_VERIFY(!k->cargando());

    // Stopped, the value stays; resumed, it goes on from there.
    k->stopTimer();
    QVERIFY(k->parado());
    const int alParar = k->contador();
    // Longer than one tick of a second, so a countdown still running would have changed its value
    // by now.
    QTest::qWait(1300);
    QCOMPARE(k->contador(), alParar);
    // The same call resumes the countdown: stopTimer switches between stopped and running.
    k->stopTimer();
    QVERIFY(k->hayTemporizador());
    QTRY_VERIFY_WITH_TIMEOUT(k->contador() != alParar, 2500);
    // From 1 the next value is the full 2, as 0 is skipped; from 2 it is 1.
    QCOMPARE(k->contador(), alParar == 1 ? 2 : alParar - 1);

    // A manual refresh while stopped fetches but starts no countdown.
    k->stopTimer();
    c.servidor.guion.append(respuesta(nlohmann::json::array({comanda(1, {linea()})})));
    esperar(k->refreshDatosManual());
    QVERIFY(!k->hayTemporizador());
}

void TestCocina::columnasSegunPantalla_data()
{
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QSize>("pantalla");
    QTest::addColumn<int>("columnas");
    QTest::newRow("horizontal") << "3" << QSize(1920, 1080) << 3;
    QTest::newRow("vertical") << "3" << QSize(1080, 1920) << 1;
    QTest::newRow("sin ajuste") << QString() << QSize(1920, 1080) << 1;
}

void TestCocina::columnasSegunPantalla()
{
    QFETCH(QString, ajuste);
    QFETCH(QSize, pantalla);
    ConexionPrueba c;
    // A null string stands for a setting that was never saved, so nothing is written and the
    // one-column default applies.
    if (!ajuste.isNull())
        c.entorno.guardarAjustes({{"columnas", ajuste}});
    c.plataforma.pantalla = pantalla;
    auto k = abrir(c, nlohmann::json::array());
    QTEST(k->columnas(), "columnas");
}

void TestCocina::marcaIgnoradaMientrasCarga()
{
    ConexionPrueba c;
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()})}));
    // A copy, so it stays valid while the controller fetches again.
    const DRowComanda orden = k->zonas().value(0).first();
    RespuestaGuion colgada;
    // A request left unanswered keeps the controller loading for as long as the test needs. For
    // the same reason the refresh below is started but not awaited.
    colgada.modo = RespuestaGuion::Modo::noContestar;
    c.servidor.guion.append(colgada);
    // One more than now: the hanging refresh itself is counted, and any request beyond it would be
    // the mark.
    const auto antes = c.servidor.recibidas.size() + 1;
    k->refreshDatosManual();
    QTRY_COMPARE(c.servidor.recibidas.size(), antes);
    QVERIFY(k->cargando());
    esperar(k->updateComanda(orden, orden.lstPlatos.first(), 0));
    // Leaves time for a request sent by mistake to reach the server; checking at once could miss
    // it. marcaQueFallaNoRefresca waits for the same reason.
    QTest::qWait(100);
    QCOMPARE(c.servidor.recibidas.size(), antes);
}

void TestCocina::marcaQueFallaNoRefresca()
{
    ConexionPrueba c;
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()})}));
    const DRowComanda orden = k->zonas().value(0).first();
    c.servidor.guion.append(RespuestaGuion::texto("<html>fallo</html>", 500, "text/html"));
    const auto antes = c.servidor.recibidas.size();
    esperar(k->updateComanda(orden, orden.lstPlatos.first(), 0));
    // The mark is the single request: a successful one would be followed by a fetch, but a failed
    // one is not, and it shows no dialog either. The line has two pending units, so the address
    // checked below carries 1.0 in preparation and 0.0 prepared.
    QCOMPARE(c.servidor.recibidas.size(), antes + 1);
    QVERIFY(c.servidor.recibidas.last().ruta.contains("accion=actualizar_comanda&ID_DocHotel=7&id=31"
                                                      "&udsEnPreparacion=1.0&udsDestino=0.0&json="));
    QTest::qWait(100);
    QCOMPARE(c.servidor.recibidas.size(), antes + 1);
    QVERIFY(c.dialogos.vistos.isEmpty());
}

void TestCocina::falloCierraLaPagina()
{
    ConexionPrueba c;
    c.servidor.guion.append(RespuestaGuion::texto("<html><BODY>Caído</BODY></html>", 500, "text/html"));
    // Built by hand rather than through abrir, since the very first answer must be the failure,
    // and the spy has to be connected before onInit to catch the request to close.
    CocinaController k;
    QSignalSpy cierre(&k, &Controlador::cierrePedido);
    k.onInit();
    QTRY_COMPARE(cierre.size(), 1);
    QCOMPARE(c.dialogos.vistos.size(), 1);
    QCOMPARE(c.dialogos.vistos.first().fondo, QColor::fromRgba(0xFFF44336));
    QVERIFY(!k.hayTemporizador());
}

void TestCocina::soloSeRedibujaLoQueCambia_data()
{
    QTest::addColumn<nlohmann::json>("antes");
    QTest::addColumn<nlohmann::json>("despues");
    QTest::addColumn<QStringList>("zonas");
    QTest::addColumn<bool>("toda");
    // Printer 1 (zone 0) has orders 7 and 9, printer 2 (zone 1) order 8.
    const auto pedidos = [](std::initializer_list<std::tuple<qint64, qint64, nlohmann::json>> lista) {
        nlohmann::json r = nlohmann::json::array();
        for (const auto &[impresora, idDoc, cambios] : lista)
            r.push_back(comanda(impresora, {linea(cambios)}, false, idDoc));
        return r;
    };
    // Null, which linea takes as no changes.
    const nlohmann::json nada;
    const auto base = pedidos({{1, 7, nada}, {1, 9, nada}, {2, 8, nada}});
    QTest::newRow("lo mismo") << base << base << QStringList() << false;
    QTest::newRow("edad en el mismo minuto") << base << pedidos({{1, 7, nada}, {1, 9, nada},
                                                                {2, 8, {{"segundosModificacionCocina", 119}}}})
                                             << QStringList() << false;
    QTest::newRow("edad del camarero, que la cocina no muestra")
        << base << pedidos({{1, 7, {{"segundosModificacionCamarero", 300}}}, {1, 9, nada}, {2, 8, nada}})
        << QStringList() << false;
    QTest::newRow("la campana, que la cocina no muestra")
        << base << nlohmann::json::array({comanda(1, {linea()}, true, 7), comanda(1, {linea()}, false, 9),
                                          comanda(2, {linea()}, false, 8)})
        << QStringList() << false;
    QTest::newRow("un minuto más en la impresora 2")
        << base << pedidos({{1, 7, nada}, {1, 9, nada}, {2, 8, {{"segundosModificacionCocina", 120}}}})
        << QStringList{"zona:1"} << false;
    QTest::newRow("una marca en la impresora 1")
        << base << pedidos({{1, 7, {{"udsEnPreparacion", 1.0}}}, {1, 9, nada}, {2, 8, nada}}) << QStringList{"zona:0"}
        << false;
    QTest::newRow("un pedido nuevo") << base << pedidos({{1, 7, nada}, {1, 9, nada}, {1, 10, nada}, {2, 8, nada}})
                                     << QStringList{"zona:0"} << false;
    QTest::newRow("un pedido que se va") << base << pedidos({{1, 7, nada}, {2, 8, nada}}) << QStringList{"zona:0"}
                                         << false;
    // The order leaves one zone and enters another, so both are redrawn; the set of printers is
    // the same, so the page itself is not.
    QTest::newRow("un pedido que pasa a otra impresora") << base << pedidos({{1, 7, nada}, {2, 8, nada}, {2, 9, nada}})
                                                         << QStringList{"zona:0", "zona:1"} << false;
    QTest::newRow("los mismos pedidos en otro orden") << base << pedidos({{1, 9, nada}, {1, 7, nada}, {2, 8, nada}})
                                                      << QStringList{"zona:0"} << false;
    // Zones follow the list of printers, so a new printer changes the pages themselves. The whole
    // view is rebuilt and no single zone is announced as well.
    QTest::newRow("una impresora nueva") << base << pedidos({{1, 7, nada}, {1, 9, nada}, {2, 8, nada}, {3, 11, nada}})
                                         << QStringList() << true;
    QTest::newRow("nada") << base << nlohmann::json::array() << QStringList() << true;
    QTest::newRow("nada tras nada") << nlohmann::json::array() << nlohmann::json::array() << QStringList() << false;
    QTest::newRow("algo tras nada") << nlohmann::json::array() << base << QStringList() << true;
}

void TestCocina::soloSeRedibujaLoQueCambia()
{
    QFETCH(nlohmann::json, antes);
    QFETCH(nlohmann::json, despues);
    ConexionPrueba c;
    auto k = abrir(c, antes);
    // The spies are created after abrir, so the rebuild caused by the first load is not counted.
    QSignalSpy toda(k.get(), &Controlador::reconstruccionPedida);
    QSignalSpy una(k.get(), &Controlador::reconstruccionElementoPedida);
    c.servidor.guion.append(respuesta(despues));
    QVERIFY(esperar(k->initDatos()));
    QStringList zonas;
    for (const auto &s : una)
        zonas.append(s.first().toString());
    // The test does not depend on the order in which zones are announced; the expected lists are
    // written sorted.
    zonas.sort();
    QTEST(zonas, "zonas");
    QTEST(!toda.isEmpty(), "toda");
}

void TestCocina::laPaginaMostradaSigueASuImpresora()
{
    ConexionPrueba c;
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()}), comanda(3, {linea()})}));
    // With printers 1 and 3, page 1 is printer 3. Once printer 2 arrives the same printer sits at
    // index 2, which is what the check after the fetch expects.
    k->pageController()->irA(1);
    // A new printer before the one shown: the cook stays on printer 3, now the third zone.
    c.servidor.guion.append(respuesta(nlohmann::json::array({comanda(1, {linea()}), comanda(2, {linea()}, false, 8),
                                                             comanda(3, {linea()})})));
    QVERIFY(esperar(k->initDatos()));
    QCOMPARE(k->pageController()->pagina(), 2);
    // Its printer gone, the page stays where it was; the view shows its last one.
    c.servidor.guion.append(respuesta(nlohmann::json::array({comanda(1, {linea()})})));
    QVERIFY(esperar(k->initDatos()));
    QCOMPARE(k->pageController()->pagina(), 2);
}

void TestCocina::columnasYVentana()
{
    ConexionPrueba c;
    c.entorno.guardarAjustes({{"columnas", "3"}});
    auto k = abrir(c, nlohmann::json::array({comanda(1, {linea()})}));
    QCOMPARE(k->columnas(), 3);
    QSignalSpy toda(k.get(), &Controlador::reconstruccionPedida);
    // A window turned taller than wide takes one column, and the setting comes back with it.
    k->setVentanaVertical(true);
    QCOMPARE(k->columnas(), 1);
    QCOMPARE(toda.size(), 1);
    // Repeating the same orientation must not ask for another rebuild, so the count stays at 1.
    k->setVentanaVertical(true);
    QCOMPARE(toda.size(), 1);
    k->setVentanaVertical(false);
    QCOMPARE(k->columnas(), 3);
    QCOMPARE(toda.size(), 2);
    // A new column count redraws the page even when the answer is the same.
    c.servidor.guion.append(respuesta(nlohmann::json::array({comanda(1, {linea()})})));
    // Changing the columns also fetches, which is why an answer is queued first. The answer
    // matches what is shown, so the third rebuild comes from the new column count alone.
    esperar(k->changeColumns(2));
    QCOMPARE(k->columnas(), 2);
    QCOMPARE(toda.size(), 3);
}

void TestCocina::pantallaEncendidaMientrasAbierta()
{
    ConexionPrueba c;
    auto k = abrir(c, nlohmann::json::array());
    QVERIFY(c.plataforma.pantallaEncendida);
    // Closing has to undo both things that opening started: the hold that keeps the display on and
    // the countdown.
    k->onClose();
    QVERIFY(!c.plataforma.pantallaEncendida);
    QVERIFY(!k->hayTemporizador());
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code must be
// included here, after the class; without it the test does not link.
QTEST_MAIN(TestCocina)
#include "test_cocina.moc"
