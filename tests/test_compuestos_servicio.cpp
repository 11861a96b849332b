#include "app_controler.h"
#include "compuestos_botones_controller.h"
#include "compuestos_tabla_controller.h"
#include "servicio_prueba.h"

#include <QSignalSpy>
#include <QTest>

// The compound editors against the reference service: what they post becomes a line of
// the document and its parts reach the kitchen.
class TestCompuestosServicio final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hamburguesaPorBotones();
    void entrecotPorTablaYReabierto();

private:
    std::unique_ptr<ServicioPrueba> s;
};

void TestCompuestosServicio::init()
{
    s = std::make_unique<ServicioPrueba>();
    QVERIFY(QCoro::waitFor(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(QCoro::waitFor(GBL::oCn->getCarta()));
    QVERIFY(QCoro::waitFor(GBL::oCn->getMesasAndDocs()));
    GBL::rowMesaActual = GBL::lstMesas.first();
    QVERIFY(QCoro::waitFor(GBL::oCn->openMesaAndDoc(GBL::rowMesaActual.idMesa, 2)));
}

void TestCompuestosServicio::cleanup()
{
    s.reset();
}

void TestCompuestosServicio::hamburguesaPorBotones()
{
    DRowArticuloCarta hamburguesa;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            if (a.nombre == QLatin1String("Hamburguesa completa"))
                hamburguesa = a;
        }
    }
    QVERIFY(hamburguesa.esCompuesto);
    QVERIFY(QCoro::waitFor(GBL::oCn->getCompuestos(true, hamburguesa.idArticulo, hamburguesa.platoDefecto)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("BOTONES"));
    CompuestosBotonesController ctl;
    ctl.setArgumentos({hamburguesa.idArticulo, hamburguesa.nombre, hamburguesa.platoDefecto, false});
    ctl.onInit();
    // Two units with one component, one with another.
    QList<int> elegibles;
    for (int i = 0; i < ctl.componentes().size(); ++i) {
        if (!ctl.componentes().at(i).fijo)
            elegibles << i;
    }
    QVERIFY(elegibles.size() >= 2);
    ctl.onClickComponente(elegibles.at(0));
    ctl.onClickComponente(elegibles.at(0));
    ctl.onClickComponente(elegibles.at(1));
    QSignalSpy cierre(&ctl, &Controlador::cierrePedido);
    QCoro::waitFor(ctl.guardar());
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().value<QVariant>().toBool(), true);
    QVERIFY(s->dialogos.vistos.isEmpty());
    // The answer is the document: one compound line of three units.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(GBL::lstDocActual.first().fichaCompuestos);
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    // The kitchen has the heading and each unit's part.
    QVERIFY(QCoro::waitFor(GBL::oCn->getComanda(false, false)));
    const QString primero = ctl.componentes().at(elegibles.at(0)).nombre;
    int partes = 0;
    bool cabecera = false;
    for (const DRowComanda &c : std::as_const(GBL::lstZelmora)) {
        if (c.impresora == 9999)
            continue;
        for (const DRowComandaList &l : c.lstPlatos) {
            cabecera = cabecera || (l.esCompuesto == 1 && l.nombre == hamburguesa.nombre);
            if (l.nombre == primero && l.idArticuloCompuesto == hamburguesa.idArticulo)
                partes += int(l.udsTotal);
        }
    }
    QVERIFY(cabecera);
    QCOMPARE(partes, 2);
}

void TestCompuestosServicio::entrecotPorTablaYReabierto()
{
    qint64 entrecot = 0;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            if (a.nombre == QLatin1String("Entrecot a la brasa"))
                entrecot = a.idArticulo;
        }
    }
    QVERIFY(entrecot > 0);
    QVERIFY(QCoro::waitFor(GBL::oCn->getCompuestos(true, entrecot, 2)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("TABLA"));
    {
        CompuestosTablaController ctl;
        ctl.setArgumentos({entrecot, QStringLiteral("Entrecot a la brasa"), false});
        ctl.onInit();
        ctl.addUnidad();
        // Each unit takes the first choice of every radio group.
        QSet<qint64> grupos;
        for (int i = 0; i < ctl.componentes().size(); ++i) {
            const DRowComponente &c = ctl.componentes().at(i);
            if ((c.control == 2 || c.control == 3) && !grupos.contains(c.grupo)) {
                grupos.insert(c.grupo);
                for (int k = 0; k < ctl.columnas(); ++k)
                    ctl.changeItem(i, k);
            }
        }
        QSignalSpy cierre(&ctl, &Controlador::cierrePedido);
        QCoro::waitFor(ctl.guardar());
        QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
        QCOMPARE(cierre.size(), 1);
    }
    QCOMPARE(GBL::lstDocActual.size(), 1);
    const DRowArtDocActual linea = GBL::lstDocActual.first();
    QVERIFY(linea.fichaCompuestos);
    QCOMPARE(linea.uds, 2.0);

    // Reopened: two columns with the earlier choices; one unit marked for deletion.
    QVERIFY(QCoro::waitFor(GBL::oCn->getCompuestos(false, linea.morlantID, 0)));
    CompuestosTablaController ctl;
    ctl.setArgumentos({linea.morlantID, linea.nombre, false});
    ctl.onInit();
    QCOMPARE(ctl.columnas(), 2);
    QCOMPARE(ctl.componentes().first().accion, 1);
    ctl.changeItem(0, 1);
    QSignalSpy cierre(&ctl, &Controlador::cierrePedido);
    QCoro::waitFor(ctl.guardar());
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
}

QTEST_GUILESS_MAIN(TestCompuestosServicio)
#include "test_compuestos_servicio.moc"
