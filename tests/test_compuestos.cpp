#include "app_controler.h"
#include "compuestos_botones_controller.h"
#include "conexion_prueba.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

namespace {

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
    DRowComponente propia = componente("Sin nada", 0);
    propia.accion = 2;
    h.componentes = {componente("Patatas", 11), componente("Ensalada", 12), componente("Salsas", 0, 40), propia,
                     componente("Pan", 90, 0, true, {2.0})};
    return h;
}

QString json(const QList<DRowArtCompuestoTablaJson> &filas)
{
    nlohmann::ordered_json d = nlohmann::ordered_json::array();
    for (const auto &f : filas)
        d.push_back(f.toJson());
    return QString::fromStdString(d.dump());
}

} // namespace

// The compound editors' rules, on their controllers with scripted dialogs and service.
class TestCompuestos final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void botonesFilasPosteadas_data();
    void botonesFilasPosteadas();
    void botonesVaciar();
    void botonesSinEleccion();
    void botonesDesdeMenu();
    void botonesGuardaYCierra();

private:
    void abrirBotones(qint64 plato, bool desdeMenu);

    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<CompuestosBotonesController> botones;
};

void TestCompuestos::init()
{
    c = std::make_unique<ConexionPrueba>();
    GBL::rowAV = DRowAreaVenta();
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.estadoMesa = 1;
    GBL::lstCompuestos = {hoja()};
}

void TestCompuestos::cleanup()
{
    botones.reset();
    c.reset();
    GBL::lstCompuestos.clear();
}

void TestCompuestos::abrirBotones(qint64 plato, bool desdeMenu)
{
    botones = std::make_unique<CompuestosBotonesController>();
    botones->setArgumentos({qint64(1501), QStringLiteral("Hamburguesa"), plato, desdeMenu});
    botones->onInit();
}

void TestCompuestos::botonesFilasPosteadas_data()
{
    QTest::addColumn<qint64>("plato");
    QTest::addColumn<QList<int>>("toques");
    QTest::addColumn<QString>("documento");
    const QString pan = QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":%1,"id_origen":90,"value":2.0,"nombre":""})");
    QTest::newRow("tres veces patatas, plato 2")
        << qint64(2) << QList<int>{0, 0, 0}
        << QStringLiteral("[") + QStringLiteral(R"({"id":"articulo","accion_comp":3,"num_comp":1,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":1,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(1)
               + QStringLiteral(R"(,{"id":"articulo","accion_comp":3,"num_comp":2,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":2,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(2)
               + QStringLiteral(R"(,{"id":"articulo","accion_comp":3,"num_comp":3,"id_origen":11,"value":2.0,"nombre":""},)")
               + QStringLiteral(R"({"id":"articulo","accion_comp":0,"num_comp":3,"id_origen":11,"value":1.0,"nombre":""},)") + pan.arg(3)
               + QStringLiteral("]");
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
    botones->onClickComponente(0);
    QList<qint64> elegidas;
    for (const DRowComponente &comp : botones->componentes())
        elegidas << comp.udsElegidas;
    QCOMPARE(elegidas, (QList<qint64>{1, 0, 0, 0, 0}));
    QSignalSpy cierre(botones.get(), &Controlador::cierrePedido);
    QCoro::waitFor(botones->guardar());
    QCOMPARE(cierre.size(), 1);
    const auto filas = cierre.first().first().value<QVariant>().value<QList<DRowArtCompuestoTablaJson>>();
    QCOMPARE(filas.size(), 3);
    QCOMPARE(filas.at(1).idOrigen, 11);
    QVERIFY(c->servidor.recibidas.isEmpty());
    botones->quitarDelMenu();
    QCOMPARE(cierre.last().first().value<QVariant>().toInt(), -1);
}

void TestCompuestos::botonesGuardaYCierra()
{
    abrirBotones(2, false);
    botones->onClickComponente(1);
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
    QCOMPARE(cierre.size(), 1);
    QVERIFY(!botones->guardando());
    QCOMPARE(botones->componentes().at(1).udsElegidas, 1);
}

QTEST_GUILESS_MAIN(TestCompuestos)
#include "test_compuestos.moc"
