/*
 * Orders compound dishes and a set menu through the card controller, reopens the resulting line,
 * and checks the ticket and the kitchen's totals after each save. When a controller navigates, the
 * scripted navigation looks the route up in a table of functions; the function found there runs
 * the matching editor controller, acts on it and returns what it closed with. A page must
 * therefore be registered before the call that opens it. Results are read from the global lists,
 * and the page functions write the names they chose into the test's locals for the later checks.
 */
#include "app_controler.h"
#include "carta_controller.h"
#include "compuestos_botones_controller.h"
#include "compuestos_tabla_controller.h"
#include "guiones.h"
#include "menus_controller.h"
#include "servicio_prueba.h"

#include <QTest>

#include <functional>

// Compounds and set menus ordered from the card against the reference service, reopened
// from the ticket and changed in one unit; the kitchen's orders follow every step.
// The editors' controllers stand in for their pages, acting as a waiter would.
class TestCompuestosServicio final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hamburguesaPorBotones();
    void entrecotPorTabla();
    void soloFijos();
    void menuConPlatoCompuesto();

private:
    using Pagina = std::function<QVariant(const QVariantList &argumentos)>;
    // Gives a copy of the first article with that name, or a default row if the card has none; the
    // tests check esCompuesto or esMenu next, so a missing article stops them there.
    DRowArticuloCarta articulo(const char *nombre) const;
    // Orders the article; the pages it opens act as given. The document's only line.
    DRowArtDocActual pedir(const DRowArticuloCarta &articulo);
    // Reopens the line from the ticket; the pages it opens act as given.
    void reabrir(const DRowArtDocActual &linea);
    // A failed check here returns only from this helper: the calling test is marked failed but
    // runs on to its next line.
    void sinAvisos() const;
    // The kitchen's units of this document per dish name, and per diner for set menus.
    QMap<QString, double> cocina();

    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<NavegacionGuion> nav;
    std::unique_ptr<CartaController> carta;
    // Route to the function that plays its page. It is read at each opening, so a test can put
    // another function under the same route between ordering and reopening.
    QHash<QString, Pagina> m_paginas;
};

namespace {

// Runs an editor's controller as its page would and gives what it closed with.
template<class C>
QVariant ejecutar(const QVariantList &argumentos, const std::function<void(C &)> &acciones)
{
    // The controller lives only for this call, so the actions must wait for whatever they start,
    // guardar() above all. If it never emits cierrePedido, the result stays an invalid QVariant,
    // the same answer as for a route without a page.
    C ctl;
    QVariant resultado;
    // Connected before the arguments and onInit(), so that a close during start-up is caught too.
    QObject::connect(&ctl, &Controlador::cierrePedido, &ctl, [&resultado](const QVariant &r) { resultado = r; });
    ctl.setArgumentos(argumentos);
    ctl.onInit();
    acciones(ctl);
    return resultado;
}

// First row that meets the condition, or -1. The position counts every component, fixed ones
// included, which is how changeItem() is given its row.
int filaDe(const CompuestosTablaController &ctl, const std::function<bool(const DRowComponente &)> &cumple)
{
    for (int i = 0; i < ctl.componentes().size(); ++i) {
        if (cumple(ctl.componentes().at(i)))
            return i;
    }
    return -1;
}

// Same search over the global menu list, so it only means something once a menu has been loaded;
// -1 if the name is not there.
int filaDe(const QString &nombre)
{
    for (int i = 0; i < GBL::lstMenus.size(); ++i) {
        if (GBL::lstMenus.at(i).nombre == nombre)
            return i;
    }
    return -1;
}

} // namespace

void TestCompuestosServicio::init()
{
    s = std::make_unique<ServicioPrueba>();
    nav = std::make_unique<NavegacionGuion>();
    // Called for every page opened, also from inside another page's function, as when the set menu
    // opens a compound dish. The function is copied out of the table before it runs, and the last
    // recorded arguments are taken as those of this opening.
    nav->alAbrir = [this](const QString &ruta) {
        const Pagina pagina = m_paginas.value(ruta);
        return pagina ? pagina(nav->argumentos.last()) : QVariant();
    };
    // The card is started only after a table is open, since the articles are ordered onto that
    // table's document. If this check fails, init() ends here and QtTest does not run the test
    // function.
    QVERIFY(s->abrirPrimeraMesa(QStringLiteral("Terraza")));
    carta = std::make_unique<CartaController>();
    carta->onInit();
}

void TestCompuestosServicio::cleanup()
{
    // Reverse of init(): the card goes before the navigation and the service it works with. The
    // page functions are dropped as well, because they hold references to locals of the test that
    // has just returned.
    carta.reset();
    m_paginas.clear();
    nav.reset();
    s.reset();
}

DRowArticuloCarta TestCompuestosServicio::articulo(const char *nombre) const
{
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            if (a.nombre == QString::fromUtf8(nombre))
                return a;
        }
    }
    return {};
}

DRowArtDocActual TestCompuestosServicio::pedir(const DRowArticuloCarta &a)
{
    // The pages run inside this wait, so when it ends the names they noted down are already set in
    // the test.
    QCoro::waitFor(carta->onClickArticuloCarta(a));
    sinAvisos();
    // With no line, or with more than one, a default row is returned rather than an arbitrary
    // line, and the caller's checks on it decide.
    return GBL::lstDocActual.size() == 1 ? GBL::lstDocActual.first() : DRowArtDocActual();
}

void TestCompuestosServicio::reabrir(const DRowArtDocActual &linea)
{
    QCoro::waitFor(carta->cambiarCompOrMenu(linea));
    sinAvisos();
}

void TestCompuestosServicio::sinAvisos() const
{
    // The first dialog's text becomes the failure message; value(0) keeps that argument valid when
    // the list is empty.
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

QMap<QString, double> TestCompuestosServicio::cocina()
{
    QMap<QString, double> uds;
    // Asks the service again on each call, so a map taken before a change has to be fetched anew.
    // A failed request gives an empty map, in which every dish reads as 0.
    if (!QCoro::waitFor(GBL::oCn->getComanda(false, false)))
        return uds;
    for (const DRowComanda &c : std::as_const(GBL::lstZelmora)) {
        if (c.impresora == 9999)
            continue;
        for (const DRowComandaList &l : c.lstPlatos) {
            // A set menu's dish carries its diner: meatballs for diners 1 and 2 give "Albóndigas
            // en salsa #1" and "Albóndigas en salsa #2" with one unit each. Outside a menu the key
            // is the bare name.
            const QString clave = l.numeroMenu > 0 ? QStringLiteral("%1 #%2").arg(l.nombre).arg(l.numeroMenu) : l.nombre;
            // Added up because a dish can appear in several rows; a new key starts at 0.
            uds[clave] += l.udsTotal;
        }
    }
    return uds;
}

void TestCompuestosServicio::hamburguesaPorBotones()
{
    const DRowArticuloCarta hamburguesa = articulo("Hamburguesa completa");
    QVERIFY(hamburguesa.esCompuesto);
    // Two units with one component, a third with another.
    QString primero, segundo;
    m_paginas[QLatin1String(Rutas::kCompuestosBotones)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosBotonesController>(args, [&](CompuestosBotonesController &ctl) {
            // Positions in the full component list, not among the eligible ones, because
            // onClickComponente() is given the full position.
            QList<int> elegibles;
            for (int i = 0; i < ctl.componentes().size(); ++i) {
                if (!ctl.componentes().at(i).fijo)
                    elegibles << i;
            }
            QVERIFY(elegibles.size() >= 2);
            primero = ctl.componentes().at(elegibles.at(0)).nombre;
            segundo = ctl.componentes().at(elegibles.at(1)).nombre;
            // Each click is one unit: two of the first component and one of the second make the
            // line's 3 units, and the kitchen gets 3 burgers split 2 and 1.
            ctl.onClickComponente(elegibles.at(0));
            ctl.onClickComponente(elegibles.at(0));
            ctl.onClickComponente(elegibles.at(1));
            QCoro::waitFor(ctl.guardar());
        });
    };
    const DRowArtDocActual linea = pedir(hamburguesa);
    QVERIFY(linea.fichaCompuestos);
    QCOMPARE(linea.uds, 3.0);
    QMap<QString, double> k = cocina();
    QCOMPARE(k.value(hamburguesa.nombre), 3.0);
    QCOMPARE(k.value(primero), 2.0);
    QCOMPARE(k.value(segundo), 1.0);

    // Reopened from the ticket as a table: the unit with the other component goes.
    m_paginas[QLatin1String(Rutas::kCompuestosTabla)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosTablaController>(args, [&](CompuestosTablaController &ctl) {
            QCOMPARE(ctl.columnas(), 3);
            const int fila = filaDe(ctl, [&](const DRowComponente &c) { return c.nombre == segundo; });
            QVERIFY(fila >= 0);
            // lstUds has one entry per unit, so the place of the 1.0 is the unit's column: {0, 0,
            // 1} would give column 2.
            const int columna = int(ctl.componentes().at(fila).lstUds.indexOf(1.0));
            QVERIFY(columna >= 0);
            // Using the row with accion 1 on that column takes the whole unit out: the line goes
            // from 3 to 2 and the second component from 1 to 0.
            ctl.changeItem(filaDe(ctl, [](const DRowComponente &c) { return c.accion == 1; }), columna);
            QCoro::waitFor(ctl.guardar());
        });
    };
    reabrir(linea);
    // Openings accumulate in the list, so last() is the table just reopened and not the buttons
    // page used for ordering.
    QCOMPARE(nav->argumentos.last(), (QVariantList{linea.morlantID, linea.nombre, false, true}));
    QCOMPARE(GBL::lstDocActual.value(0).uds, 2.0);
    k = cocina();
    QCOMPARE(k.value(hamburguesa.nombre), 2.0);
    QCOMPARE(k.value(primero), 2.0);
    // value() also gives 0 for a name that is absent, so this holds whether the kitchen drops the
    // row or keeps it with no units.
    QCOMPARE(k.value(segundo), 0.0);
}

void TestCompuestosServicio::entrecotPorTabla()
{
    const DRowArticuloCarta entrecot = articulo("Entrecot a la brasa");
    QVERIFY(entrecot.esCompuesto);
    // Two units, each with the first choice of its first radio group.
    QString antes, despues;
    m_paginas[QLatin1String(Rutas::kCompuestosTabla)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosTablaController>(args, [&](CompuestosTablaController &ctl) {
            // A new dish starts with one unit, so this makes two, in columns 0 and 1.
            ctl.addUnidad();
            const int fila = filaDe(ctl, [](const DRowComponente &c) { return c.control == 2 || c.control == 3; });
            // The next row must belong to the same group, because the second half of the test
            // swaps one choice for the other.
            QVERIFY(fila >= 0 && ctl.componentes().at(fila + 1).grupo == ctl.componentes().at(fila).grupo);
            antes = ctl.componentes().at(fila).nombre;
            despues = ctl.componentes().at(fila + 1).nombre;
            ctl.changeItem(fila, 0);
            ctl.changeItem(fila, 1);
            QCoro::waitFor(ctl.guardar());
        });
    };
    const DRowArtDocActual linea = pedir(entrecot);
    QCOMPARE(linea.uds, 2.0);
    QCOMPARE(cocina().value(antes), 2.0);

    // Reopened: the second unit takes the group's next choice.
    m_paginas[QLatin1String(Rutas::kCompuestosTabla)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosTablaController>(args, [&](CompuestosTablaController &ctl) {
            QCOMPARE(ctl.columnas(), 2);
            const int fila = filaDe(ctl, [&](const DRowComponente &c) { return c.nombre == despues; });
            // The row before is the earlier choice, as both names were taken from neighbouring
            // rows; a 1.0 in both columns shows the saved units were loaded back.
            QCOMPARE(ctl.componentes().at(fila - 1).lstUds, (QList<double>{1.0, 1.0}));
            // Within a group the new choice replaces the old one in that column only: from 2 and 0
            // units to 1 and 1, while the dish itself stays at 2.
            ctl.changeItem(fila, 1);
            QCoro::waitFor(ctl.guardar());
        });
    };
    reabrir(linea);
    QCOMPARE(GBL::lstDocActual.value(0).uds, 2.0);
    const QMap<QString, double> k = cocina();
    QCOMPARE(k.value(entrecot.nombre), 2.0);
    QCOMPARE(k.value(antes), 1.0);
    QCOMPARE(k.value(despues), 1.0);
}

void TestCompuestosServicio::soloFijos()
{
    const DRowArticuloCarta parrillada = articulo("Parrillada de verduras");
    QVERIFY(parrillada.esCompuesto);
    // The expected parts are read from the service instead of being written here, so the test
    // follows the dish's definition.
    QVERIFY(QCoro::waitFor(GBL::oCn->getCompuestos(true, parrillada.idArticulo, parrillada.platoDefecto)));
    QStringList fijos;
    for (const DRowComponente &c : GBL::lstCompuestos.first().componentes) {
        // Rows with another accion are left out: only fixed parts with accion 0 are expected in
        // the kitchen.
        if (c.fijo && c.accion == 0)
            fijos << c.nombre;
    }
    QVERIFY(!fijos.isEmpty());
    // Added without any page: every fixed part goes to the kitchen.
    const DRowArtDocActual linea = pedir(parrillada);
    QVERIFY(nav->rutas.isEmpty());
    QVERIFY(linea.fichaCompuestos);
    QCOMPARE(linea.uds, 1.0);
    QMap<QString, double> k = cocina();
    for (const QString &f : std::as_const(fijos))
        QCOMPARE(k.value(f), 1.0);

    // Reopened as a table, one unit more.
    m_paginas[QLatin1String(Rutas::kCompuestosTabla)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosTablaController>(args, [&](CompuestosTablaController &ctl) {
            QCOMPARE(ctl.columnas(), 1);
            // Fixed parts follow the units without being chosen: one more unit takes each from 1
            // to 2.
            ctl.addUnidad();
            QCoro::waitFor(ctl.guardar());
        });
    };
    reabrir(linea);
    QCOMPARE(GBL::lstDocActual.value(0).uds, 2.0);
    k = cocina();
    for (const QString &f : std::as_const(fijos))
        QCOMPARE(k.value(f), 2.0);
}

void TestCompuestosServicio::menuConPlatoCompuesto()
{
    const DRowArticuloCarta menu = articulo("Menú del día");
    QVERIFY(menu.esMenu);
    const QString tortilla = QStringLiteral("Tortilla de patatas");
    const QString albondigas = QStringLiteral("Albóndigas en salsa");
    QString componente, otroSegundo;
    // The compound dish's page, opened from the menu for one unit: its first choice.
    m_paginas[QLatin1String(Rutas::kCompuestosBotones)] = [&](const QVariantList &args) {
        return ejecutar<CompuestosBotonesController>(args, [&](CompuestosBotonesController &ctl) {
            // A missing fourth argument would read as false and fail here too.
            QCOMPARE(args.value(3).toBool(), true);
            const int i = [&ctl] {
                for (int n = 0; n < ctl.componentes().size(); ++n) {
                    if (!ctl.componentes().at(n).fijo)
                        return n;
                }
                return -1;
            }();
            QVERIFY(i >= 0);
            componente = ctl.componentes().at(i).nombre;
            ctl.onClickComponente(i);
            QCoro::waitFor(ctl.guardar());
        });
    };
    // Two diners: the first with the tortilla and the meatballs, the second with the meatballs.
    m_paginas[QLatin1String(Rutas::kMenus)] = [&](const QVariantList &args) {
        return ejecutar<MenusController>(args, [&](MenusController &ctl) {
            // The first argument tells the two openings apart: true when the menu is ordered,
            // false when its line is reopened.
            QCOMPARE(args.value(0).toBool(), true);
            QVERIFY(filaDe(tortilla) >= 0 && filaDe(albondigas) >= 0);
            ctl.addUnidad();
            // Waited for one by one, since choosing a compound dish opens its page in the middle
            // of the call. Column 0 is the first diner, #1 in the kitchen, and column 1 the
            // second, #2.
            QCoro::waitFor(ctl.changeItem(filaDe(tortilla), 0));
            QCoro::waitFor(ctl.changeItem(filaDe(albondigas), 0));
            QCoro::waitFor(ctl.changeItem(filaDe(albondigas), 1));
            QCoro::waitFor(ctl.guardar());
        });
    };
    const DRowArtDocActual linea = pedir(menu);
    QVERIFY(linea.fichaMenu);
    QCOMPARE(linea.uds, 2.0);
    QMap<QString, double> k = cocina();
    QCOMPARE(k.value(tortilla + QStringLiteral(" #1")), 1.0);
    QCOMPARE(k.value(albondigas + QStringLiteral(" #1")), 1.0);
    QCOMPARE(k.value(albondigas + QStringLiteral(" #2")), 1.0);
    QVERIFY(!k.contains(tortilla + QStringLiteral(" #2")));
    // The compound dish's component carries the number of the diner who ordered it.
    QCOMPARE(k.value(componente + QStringLiteral(" #1")), 1.0);

    // Reopened: the second diner's meatballs become another second course; the first
    // diner's choices come back as saved.
    m_paginas[QLatin1String(Rutas::kMenus)] = [&](const QVariantList &args) {
        return ejecutar<MenusController>(args, [&](MenusController &ctl) {
            QCOMPARE(args.value(0).toBool(), false);
            QCOMPARE(ctl.columnas(), 2);
            // Refers into the global list, so it is used only before the change below; afterwards
            // the row is looked up again.
            const DRowMenu &a = GBL::lstMenus.at(filaDe(albondigas));
            QCOMPARE(a.lstUds, (QList<double>{1.0, 1.0}));
            QCOMPARE(GBL::lstMenus.at(filaDe(tortilla)).lstUds.value(0), 1.0);
            QVERIFY(!GBL::lstMenus.at(filaDe(tortilla)).lstCompuestos.value(0).isEmpty());
            int otro = -1;
            for (int i = 0; i < GBL::lstMenus.size() && otro < 0; ++i) {
                const DRowMenu &r = GBL::lstMenus.at(i);
                // An alternative for the same course: same plato, another article, tipoControl 2.
                // The loop stops at the first one found.
                if (r.plato == a.plato && r.idArticulo != a.idArticulo && r.tipoControl == 2)
                    otro = i;
            }
            QVERIFY(otro >= 0);
            otroSegundo = GBL::lstMenus.at(otro).nombre;
            QCoro::waitFor(ctl.changeItem(otro, 1));
            // Choosing the other dish in column 1 clears the meatballs there and leaves the first
            // diner's in column 0.
            QCOMPARE(GBL::lstMenus.at(filaDe(albondigas)).lstUds, (QList<double>{1.0, 0.0}));
            QCoro::waitFor(ctl.guardar());
        });
    };
    reabrir(linea);
    QCOMPARE(GBL::lstDocActual.value(0).uds, 2.0);
    k = cocina();
    QCOMPARE(k.value(tortilla + QStringLiteral(" #1")), 1.0);
    QCOMPARE(k.value(albondigas + QStringLiteral(" #1")), 1.0);
    QCOMPARE(k.value(albondigas + QStringLiteral(" #2")), 0.0);
    QCOMPARE(k.value(otroSegundo + QStringLiteral(" #2")), 1.0);
    // Still 1 and not 2: saving the reopened menu does not send the first diner's component twice.
    QCOMPARE(k.value(componente + QStringLiteral(" #1")), 1.0);
}

// Controllers alone need no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestCompuestosServicio)
#include "test_compuestos_servicio.moc"
