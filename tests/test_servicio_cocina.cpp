// The kitchen: marks in two and three steps from printers' and by-course cards, the bell for every
// screen, the demo's sample orders, comments on the cards, and units taken back after marking.
#include "app_controler.h"
#include "cocina_reglas.h"
#include "numero_texto.h"
#include "pedidos_prueba.h"
#include "procedimientos/pedidos_ejemplo.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// The by-course orders in the answer's order: "course, marking: lines".
QStringList pedidosPorPlato()
{
    QStringList pedidos;
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora != CocinaReglas::kPorPlatos)
            continue;
        QStringList lineas;
        for (const auto &l : c.lstPlatos)
            lineas << l.nombre;
        pedidos << QStringLiteral("%1, %2: %3")
                       .arg(c.plato)
                       .arg(c.columnaPreparacion ? QStringLiteral("tres pasos") : QStringLiteral("dos pasos"),
                            lineas.join(QStringLiteral(", ")));
    }
    return pedidos;
}

std::uint64_t escrituras(servicio::Almacen &almacen)
{
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    return almacen.escriturasTotales();
}

} // namespace

class TestServicioCocina final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void marcaEnDosPasos();
    void pedidosDeEjemploLleganALaCocina();
    void porPlatoSeTerminaDesdeCadaTarjeta_data();
    void porPlatoSeTerminaDesdeCadaTarjeta();
    void platoConAmbosModosDaDosPedidos();
    void marcaEnPreparacionSegunImpresora_data();
    void marcaEnPreparacionSegunImpresora();
    void campanaParaCadaPantalla();
    void campanaTrasReinicio();
    void comentariosEnLaCocina();
    void unidadesQueBajanEnCocina_data();
    void unidadesQueBajanEnCocina();
};

void TestServicioCocina::marcaEnDosPasos()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa(1);
    const DRowArticuloCarta *frio =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto == 1; });
    QVERIFY(frio);
    // Whichever printer it goes to, an order may mark straight to prepared.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(frio->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda p = *pedidoDeMesa(mesa);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 0.0, 1.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsPreparadas, 1.0);
    // A mark beyond the line's units is refused and changes nothing.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 1.0, 1.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 0.0);
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsPreparadas, 1.0);
}

void TestServicioCocina::pedidosDeEjemploLleganALaCocina()
{
    std::ifstream fichero(COMANDAS_SEMILLA_DEMO);
    const auto semilla = nlohmann::json::parse(fichero);
    QVERIFY(servicio::ponerPedidosDeEjemplo(s->almacen(), semilla) > 10);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(GBL::lstZelmora.size() >= 5);
    QVERIFY(GBL::lstZelmora.first().cambio);
    // Each order reaches a two-step and a three-step printer, and the courses give the
    // by-course page orders of both kinds.
    QMap<qint64, QSet<bool>> pasosPorDocumento;
    QSet<bool> pasosPorPlato;
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora == CocinaReglas::kPorPlatos) {
            QVERIFY(c.plato >= 1 && c.plato <= 4);
            QVERIFY(!c.lstPlatos.isEmpty());
            pasosPorPlato.insert(c.columnaPreparacion);
        } else {
            pasosPorDocumento[c.idDoc].insert(c.columnaPreparacion);
        }
    }
    // The paid one is off the kitchen, and the one thing to recover.
    const auto pedidos = semilla.at("pedidosDeEjemplo");
    const auto cobrados = std::count_if(pedidos.begin(), pedidos.end(), [](const auto &p) { return p.value("cobrado", false); });
    QCOMPARE(cobrados, 1);
    QCOMPARE(pasosPorDocumento.size(), qsizetype(pedidos.size()) - cobrados);
    for (auto it = pasosPorDocumento.cbegin(); it != pasosPorDocumento.cend(); ++it)
        QVERIFY2(it.value().size() == 2, qPrintable(QStringLiteral("documento %1").arg(it.key())));
    QCOMPARE(pasosPorPlato.size(), qsizetype(2));
    // The tables are free again for the demo's waiter, their orders still open.
    cargarSala();
    QVERIFY(GBL::lstDocs.size() >= 4);
    const QList<DRowDocRecuperado> recuperables = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(recuperables.size(), 1);
    QVERIFY(recuperables.first().totalImporte > 0);
}

void TestServicioCocina::porPlatoSeTerminaDesdeCadaTarjeta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("tresPasos");
    // The demo's printers 2 and 4 mark in two steps, 1 and 3 in three.
    QTest::newRow("cocina fría, dos pasos") << QStringLiteral("Jamón ibérico de bellota") << false;
    QTest::newRow("postres, dos pasos") << QStringLiteral("Flan casero") << false;
    QTest::newRow("cocina caliente, tres pasos") << QStringLiteral("Croquetas de jamón") << true;
    QTest::newRow("plancha, tres pasos") << QStringLiteral("Pimientos de Padrón") << true;
}

void TestServicioCocina::porPlatoSeTerminaDesdeCadaTarjeta()
{
    QFETCH(QString, nombre);
    QFETCH(bool, tresPasos);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *a = articulo(nombre);
    QVERIFY(a);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(a->idArticulo, 2)));
    esperar(GBL::oCn->closeDoc());

    // The by-course card marks the way the printer's card does, from its only cell.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *porPlato = pedidoPorPlato(2, nombre);
    QVERIFY(porPlato);
    QCOMPARE(porPlato->columnaPreparacion, tresPasos);
    QCOMPARE(porPlato->columnaPreparacion, pedidoDeMesa(mesa)->columnaPreparacion);
    QVERIFY(tocar(*porPlato, porPlato->lstPlatos.first(), CocinaReglas::pendiente));

    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda enImpresora = *pedidoDeMesa(mesa);
    QCOMPARE(enImpresora.lstPlatos.first().udsEnPreparacion, tresPasos ? 1.0 : 0.0);
    QCOMPARE(enImpresora.lstPlatos.first().udsPreparadas, tresPasos ? 0.0 : 1.0);
    // What the tap started, the printer's card can finish.
    if (tresPasos)
        QVERIFY(tocar(enImpresora, enImpresora.lstPlatos.first(), CocinaReglas::enPreparacion));

    // And the waiters see it ready to pick up.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    const DRowComandaList recogida = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(recogida.udsPreparadas, 1.0);
    QCOMPARE(recogida.udsEnPreparacion, 0.0);
}

void TestServicioCocina::platoConAmbosModosDaDosPedidos()
{
    cargarSala();
    abrirPrimeraMesa(0);
    for (const auto &[nombre, plato] : {std::pair{"Jamón ibérico de bellota", 1}, {"Croquetas de jamón", 1},
                                        {"Secreto ibérico", 2}, {"Flan casero", 3}, {"Ensalada verde", 1}})
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QString::fromUtf8(nombre))->idArticulo, plato)));
    esperar(GBL::oCn->closeDoc());
    abrirPrimeraMesa(1);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Pimientos de Padrón"))->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());

    // Per course, three-step lines then two-step ones, whatever the table; after the printers' orders.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(ok(GBL::oCn->getComanda(false, false)));
        QCOMPARE(pedidosPorPlato(), QStringList({QStringLiteral("1, tres pasos: Croquetas de jamón, Pimientos de Padrón"),
                                                 QStringLiteral("1, dos pasos: Jamón ibérico de bellota, Ensalada verde"),
                                                 QStringLiteral("2, tres pasos: Secreto ibérico"),
                                                 QStringLiteral("3, dos pasos: Flan casero")}));
        const auto primero = std::find_if(GBL::lstZelmora.cbegin(), GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        });
        QVERIFY(std::all_of(primero, GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        }));
    }
}

void TestServicioCocina::marcaEnPreparacionSegunImpresora_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("desdePorPlato");
    QTest::addColumn<double>("enPreparacion");
    QTest::addColumn<double>("preparadas");
    QTest::addColumn<double>("quedanEnPreparacion");
    QTest::addColumn<double>("quedanPreparadas");
    // Any card or client may ask; a two-step printer has nowhere to finish a unit in preparation.
    QTest::newRow("dos pasos") << QStringLiteral("Jamón ibérico de bellota") << false << 1.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("dos pasos, con preparadas") << QStringLiteral("Jamón ibérico de bellota") << false << 1.0 << 1.0
                                               << 0.0 << 2.0;
    QTest::newRow("dos pasos, por plato") << QStringLiteral("Flan casero") << true << 2.0 << 0.0 << 0.0 << 2.0;
    QTest::newRow("tres pasos") << QStringLiteral("Croquetas de jamón") << false << 1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("tres pasos, por plato") << QStringLiteral("Pimientos de Padrón") << true << 1.0 << 1.0 << 1.0
                                           << 1.0;
}

void TestServicioCocina::marcaEnPreparacionSegunImpresora()
{
    QFETCH(QString, nombre);
    QFETCH(bool, desdePorPlato);
    QFETCH(double, enPreparacion);
    QFETCH(double, preparadas);
    QFETCH(double, quedanEnPreparacion);
    QFETCH(double, quedanPreparadas);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 id = articulo(nombre)->idArticulo;
    QVERIFY(ok(GBL::oCn->addUpdArticulo(id, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(id, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda pedido = desdePorPlato ? *pedidoPorPlato(1, nombre) : *pedidoDeMesa(mesa);
    QCOMPARE(pedido.lstPlatos.first().udsTotal, 2.0);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(pedido, pedido.lstPlatos.first(), enPreparacion, preparadas))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList linea = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(linea.udsEnPreparacion, quedanEnPreparacion);
    QCOMPARE(linea.udsPreparadas, quedanPreparadas);
}

void TestServicioCocina::campanaParaCadaPantalla()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Two screens of one station: each rings once for the new line.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-b")));

    // A poll without the bell leaves the change for the next one with it, and writes nothing.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    const std::uint64_t antes = escrituras(s->almacen());
    QVERIFY(!suena(QStringLiteral("pantalla-a"), false));
    QCOMPARE(escrituras(s->almacen()), antes);
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
}

void TestServicioCocina::campanaTrasReinicio()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    // A removed line leaves the screen's mark above every line still stored.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->borrarArticulo(GBL::lstDocActual.last().morlantID)));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Pimientos de Padrón"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
}

void TestServicioCocina::comentariosEnLaCocina()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    // Printers 1 (three steps) and 2 (two steps): two cards of one document.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Jamón ibérico de bellota"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    const QStringList comentarios{QStringLiteral("Sin sal"), QStringLiteral("Alergia al marisco\nNiños en la mesa")};
    for (const QString &c : comentarios)
        QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(c, false)));
    // News for the kitchen: it rings once, like a new line.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));

    // Every card of the document ends with them, the newest last; none by course.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    int tarjetas = 0;
    for (const DRowComanda &c : GBL::lstZelmora) {
        if (c.impresora == CocinaReglas::kPorPlatos) {
            QVERIFY(std::none_of(c.lstPlatos.cbegin(), c.lstPlatos.cend(), CocinaReglas::esNota));
            continue;
        }
        if (c.mesa != mesa)
            continue;
        ++tarjetas;
        QCOMPARE(c.lstPlatos.size(), 3);
        QVERIFY(!CocinaReglas::esNota(c.lstPlatos.first()));
        for (int i = 0; i < comentarios.size(); ++i) {
            const DRowComandaList &nota = c.lstPlatos.at(1 + i);
            QCOMPARE(nota.nombre, comentarios.at(i));
            QVERIFY(CocinaReglas::esNota(nota));
            QCOMPARE(nota.idUdsDestino, QString());
            // No cell of it marks anything.
            for (int columna : {CocinaReglas::pendiente, CocinaReglas::enPreparacion, CocinaReglas::preparadas})
                QVERIFY(!CocinaReglas::marca(c, nota, columna, false));
        }
    }
    QCOMPARE(tarjetas, 2);

    // The dish beside them marks as before, and the pick-up view has no comment to collect.
    const DRowComanda pedido = *pedidoDeMesa(mesa);
    QVERIFY(tocar(pedido, pedido.lstPlatos.first(), CocinaReglas::pendiente));
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 1.0);
    for (const DRowComandaList &l : pedidoDeMesa(mesa)->lstPlatos)
        QVERIFY(!CocinaReglas::esNota(l) || (l.udsPreparadas == 0 && l.segundosModificacionCamarero == 0));

    // A comment on a document with nothing for the kitchen yet comes with its first dish.
    const QString otra = abrirPrimeraMesa(1);
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Esperan a un cuarto comensal"), false)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(!pedidoDeMesa(otra));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(pedidoDeMesa(otra));
    QCOMPARE(pedidoDeMesa(otra)->lstPlatos.last().nombre, QStringLiteral("Esperan a un cuarto comensal"));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicioCocina::unidadesQueBajanEnCocina_data()
{
    QTest::addColumn<double>("uds");
    QTest::addColumn<double>("enPreparacion");
    QTest::addColumn<double>("preparadas");
    // Four units, one prepared and one in preparation: pending units go first, then the
    // one in preparation; what is prepared stays as long as the units allow.
    QTest::newRow("una menos") << 3.0 << 1.0 << 1.0;
    QTest::newRow("dos menos") << 2.0 << 1.0 << 1.0;
    QTest::newRow("tres menos") << 1.0 << 0.0 << 1.0;
    QTest::newRow("dos más") << 6.0 << 1.0 << 1.0;
}

void TestServicioCocina::unidadesQueBajanEnCocina()
{
    QFETCH(double, uds);
    QFETCH(double, enPreparacion);
    QFETCH(double, preparadas);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=4.0&uds_reg=0.0&platos=4,0,0,0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda p = *pedidoDeMesa(mesa);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 1.0, 1.0))));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=%2&uds_reg=0.0").arg(linea).arg(textoNumero(uds)))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList l = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(l.udsTotal, uds);
    QCOMPARE(l.udsEnPreparacion, enPreparacion);
    QCOMPARE(l.udsPreparadas, preparadas);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.first().udsPlato1 <= qint64(std::ceil(uds)));
}

QTEST_GUILESS_MAIN(TestServicioCocina)
#include "test_servicio_cocina.moc"
