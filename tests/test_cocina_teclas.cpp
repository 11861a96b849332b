/*
 * Drives the kitchen page by keyboard, from its bare rules up to a live window. Some tests hand
 * built orders straight to CocinaReglas and TotalesCocina; the others place orders at a test
 * service, open the page, click keys on the window and compare the marks that reached the service
 * with the counts on the cards. init builds the service, loads the GBL lists and then opens the
 * window, and cleanup takes them down in reverse. In between, pedir places an order and notes its
 * table's name in m_mesas, by which the tests find the card again once abrirCocina has returned a
 * loaded page.
 */
#include "app_controler.h"
#include "aplicacion.h"
#include "barra_deshacer.h"
#include "boton_morlant.h"
#include "cocina_controller.h"
#include "cocina_page.h"
#include "cocina_prueba.h"
#include "cocina_reglas.h"
#include "contenido_zona.h"
#include "lista_totales.h"
#include "controlador_paginas.h"
#include "mesa_widget.h"
#include "panel_totales.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "tareas.h"
#include "teclas_cocina.h"
#include "totales_cocina.h"
#include "ventana_principal.h"
#include "zonas_widget.h"

#include <SQLiteCpp/Statement.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace CocinaPrueba;
using CocinaReglas::Cantidades;
using Accion = TeclasCocina::Accion;

namespace {

// The id joins name and wait, so two lines of one dish stay distinct as long as their waits
// differ: "Croquetas de jamón" with 600 and with 900 give two ids. The article number comes from
// the name alone, so both lines still count as the same dish.
DRowComandaList lineaDe(const QString &nombre, double t, double e, double p, qint64 espera = 60)
{
    DRowComandaList l;
    l.idUdsDestino = nombre + QString::number(espera);
    l.idArticulo = qHash(nombre) % 1000;
    l.nombre = nombre;
    l.udsTotal = t;
    l.udsEnPreparacion = e;
    l.udsPreparadas = p;
    l.segundosModificacionCocina = espera;
    return l;
}

// Returns a pointer into the list passed in, valid only until that list is reassigned or
// destroyed, so it must be looked up again after each TeclasCocina::leer. Null means that no entry
// has both this action and this zone. The default of -1 finds the actions that belong to no zone.
const TeclasCocina::Atajo *atajo(const QList<TeclasCocina::Atajo> &atajos, Accion accion, int zona = -1)
{
    for (const auto &a : atajos) {
        if (a.accion == accion && a.zona == zona)
            return &a;
    }
    return nullptr;
}

// What a screen reader finds focused on a card: the name of its focused cell.
QString enfocada(QWidget *tarjeta)
{
    // The interface can be null, which the loop condition absorbs; the result is then an empty
    // string, the same as for a card without a focused cell.
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(tarjeta);
    for (int c = 0; i && c < i->childCount(); ++c) {
        if (i->child(c)->state().focused)
            return i->child(c)->text(QAccessible::Name);
    }
    return {};
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so no row sees the
// service or the window of the one before.
class TestCocinaTeclas final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gestoDeTecla_data();
    void gestoDeTecla();
    void deshacerConOtrasMarcas_data();
    void deshacerConOtrasMarcas();
    void totalesPorPlato();
    void mapaDeTeclasDeLosAjustes();

    void teclasMarcanComoLosToques();
    void seleccionQueSobreviveAlSondeo();
    void flechasEnVariasColumnas();
    void deshacerDevuelveLosConteos();
    void panelSumaLoQueMuestranLasTarjetas();

private:
    CocinaPage *abrirCocina();
    void pedir(int mesa, const QStringList &platos);
    void teclear(Qt::Key tecla);
    static ContenidoZona *contenido(CocinaPage *pagina);

    // Declared before the window so that, even without cleanup, the window is destroyed first and
    // the service outlives the page that talks to it.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
    // Table names in the order of the calls to pedir, not in the order of GBL::lstMesas:
    // m_mesas[1] is the table of the second order.
    QStringList m_mesas;
};

void TestCocinaTeclas::initTestCase()
{
    Aplicacion::prepararProceso();
    // A static switch, so setting it once holds for each window the tests open. abrirCocina reads
    // the current page straight after the push.
    PilaPaginas::s_transiciones = false;
}

void TestCocinaTeclas::init()
{
    s = std::make_unique<ServicioPrueba>();
    s->plataforma.pantalla = QSize(1920, 1080);
    // The order matters: rowAV is taken from the sales areas just read, and the menu and the
    // tables are requested with it already set. pedir later indexes GBL::lstMesas, which the last
    // of these calls fills.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    m_ventana = Pantalla::abrirVentana(QSize(1600, 900));
    m_ventana->activateWindow();
    // Activation is granted by the window system some time after the request, and Qt gives
    // keyboard focus only to widgets of the active window. Without the wait, the first key or
    // focus check could come too early.
    QVERIFY(QTest::qWaitForWindowActive(m_ventana.get()));
    // The route is registered on this window's own stack, so it has to be done again for each new
    // window, before abrirCocina pushes it.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCocina), [](const QVariantList &) { return new CocinaPage; });
}

void TestCocinaTeclas::cleanup()
{
    // The window goes first because its page polls the service; with the service gone first, a
    // poll could still be under way.
    Pantalla::cerrarVentana(m_ventana);
    s.reset();
    m_mesas.clear();
}

void TestCocinaTeclas::pedir(int mesa, const QStringList &platos)
{
    // The argument is an index into GBL::lstMesas. The name is recorded only once the order has
    // been accepted, so m_mesas holds no table without an order.
    QVERIFY(CocinaPrueba::pedir(*s, mesa, platos));
    m_mesas.append(GBL::lstMesas.at(mesa).mesa);
}

// Pushes the route and runs the event loop until the first load is over, for up to ten seconds.
// Null means either that another page is on top or that the load did not finish, so callers verify
// the pointer before using it.
CocinaPage *TestCocinaTeclas::abrirCocina()
{
    Navegacion::push(QLatin1String(Rutas::kCocina));
    auto *pagina = qobject_cast<CocinaPage *>(m_ventana->pila()->paginaActual());
    if (pagina && !QTest::qWaitFor([pagina] { return !pagina->controller()->cargando(); }, 10000))
        return nullptr;
    return pagina;
}

void TestCocinaTeclas::teclear(Qt::Key tecla)
{
    // The click goes to the window rather than to a card, so the page has to act on it through its
    // key map, not through the widget that a test happens to have at hand.
    QTest::keyClick(m_ventana.get(), tecla);
}

ContenidoZona *TestCocinaTeclas::contenido(CocinaPage *pagina)
{
    // The answer belongs to the page shown at the moment of the call. After a digit key has
    // changed the page, a pointer taken earlier still refers to the former one.
    return pagina->zonaMostrada() ? pagina->zonaMostrada()->contenido() : nullptr;
}

void TestCocinaTeclas::gestoDeTecla_data()
{
    // Each row gives the units in preparation (e) and prepared (p); the pending ones are 2 - e -
    // p. Column 0 is the pending cell, 1 the one in preparation and 2 the prepared one.
    QTest::addColumn<bool>("tresPasos");
    QTest::addColumn<bool>("porPlatos");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("adelante");
    QTest::addColumn<int>("columna"); // -1: nothing
    QTest::addColumn<bool>("larga");
    // Two units in every case.
    QTest::newRow("3 pasos: empieza una pendiente") << true << false << 1.0 << 0.0 << true << 0 << false;
    // Pending is 2 - 1 - 1 = 0, so the forward key falls through to the unit in preparation and
    // finishes it.
    QTest::newRow("3 pasos: sin pendientes, termina una") << true << false << 1.0 << 1.0 << true << 1 << false;
    QTest::newRow("3 pasos: todo preparado") << true << false << 0.0 << 2.0 << true << -1 << false;
    QTest::newRow("2 pasos: prepara una pendiente") << false << false << 0.0 << 1.0 << true << 0 << false;
    // Both cells could go back here; the prepared one has precedence, so that units return in the
    // reverse of the order in which they advanced.
    QTest::newRow("3 pasos: atrás, la preparada primero") << true << false << 1.0 << 1.0 << false << 2 << false;
    // A short press on column 1 means forward, as in the row that finishes a unit, so going back
    // from there has to be the long press.
    QTest::newRow("3 pasos: atrás, en preparación como la pulsación larga") << true << false << 1.0 << 0.0 << false << 1 << true;
    QTest::newRow("2 pasos: atrás, una preparada") << false << false << 0.0 << 1.0 << false << 2 << false;
    QTest::newRow("atrás sin nada hecho") << true << false << 0.0 << 0.0 << false << -1 << false;
    QTest::newRow("por platos: adelante") << true << true << 0.0 << 0.0 << true << 0 << false;
    // One unit is prepared, yet an order shown by courses offers no way back by key.
    QTest::newRow("por platos: atrás no tiene celda") << true << true << 0.0 << 1.0 << false << -1 << false;
}

void TestCocinaTeclas::gestoDeTecla()
{
    QFETCH(bool, tresPasos);
    QFETCH(bool, porPlatos);
    QFETCH(double, e);
    QFETCH(double, p);
    QFETCH(bool, adelante);
    QFETCH(int, columna);
    QFETCH(bool, larga);
    DRowComanda c;
    c.columnaPreparacion = tresPasos;
    c.impresora = porPlatos ? CocinaReglas::kPorPlatos : 1;
    const DRowComandaList l = lineaDe(QStringLiteral("Croquetas"), 2, e, p);
    const auto gesto = CocinaReglas::gestoDeTecla(c, l, adelante);
    // No gesture is folded into -1 so that one comparison covers both outcomes; rows that expect
    // nothing end here, since there is no cell to check further.
    QCOMPARE(gesto ? gesto->columna : -1, columna);
    if (!gesto)
        return;
    QCOMPARE(gesto->larga, larga);
    // The cell the key stands for always has something to move, as a tap on it would.
    const auto nuevas = CocinaReglas::marca(c, l, gesto->columna, gesto->larga);
    QVERIFY(nuevas);
    // Forward means that more units have been begun in all or, in three steps, that more are
    // prepared. From e=1, p=1 the forward key gives 0 and 2: the sum stays 2, but 2 > 1 prepared
    // counts as forward. Going back from the same counts gives 2 and 0, where neither holds.
    QCOMPARE(nuevas->enPreparacion + nuevas->preparadas > e + p || (tresPasos && nuevas->preparadas > p), adelante);
    // A note and a compound's head line are never marked by keys.
    DRowComandaList nota = l;
    // A total of zero is what makes a line a note; the other counts are left as they were, to show
    // that the total alone decides.
    nota.udsTotal = 0;
    QVERIFY(!CocinaReglas::gestoDeTecla(c, nota, adelante));
    DRowComandaList cabeza = l;
    cabeza.esCompuesto = 1;
    QVERIFY(!CocinaReglas::gestoDeTecla(c, cabeza, adelante));
}

void TestCocinaTeclas::deshacerConOtrasMarcas_data()
{
    // Cantidades holds the units in preparation and then those prepared. The rule under test takes
    // this mark's own change out of the current counts, ahora - (despues - antes), and so leaves
    // what others marked in the meantime.
    QTest::addColumn<Cantidades>("antes");
    QTest::addColumn<Cantidades>("despues");
    QTest::addColumn<Cantidades>("ahora");
    QTest::addColumn<bool>("hay");
    QTest::addColumn<Cantidades>("esperadas");
    const Cantidades cero{0, 0};
    QTest::newRow("nadie más marcó") << cero << Cantidades{1, 0} << Cantidades{1, 0} << true << cero;
    // The plain subtraction would give -1 in preparation. Counts that already equal those before
    // the mark are accepted as they are instead.
    QTest::newRow("aún como antes") << cero << Cantidades{1, 0} << cero << true << cero;
    QTest::newRow("otra unidad empezada después se queda")
        << cero << Cantidades{1, 0} << Cantidades{2, 0} << true << Cantidades{1, 0};
    // The mark moved one unit from preparation to prepared, a change of (-1, +1). Taken from the
    // current (0, 2) it leaves (1, 1): the unit finished later stays finished.
    QTest::newRow("otra terminada después se queda")
        << Cantidades{1, 0} << Cantidades{0, 1} << Cantidades{0, 2} << true << Cantidades{1, 1};
    // Taking (1, 0) from (0, 1) would leave -1 in preparation, so there is nothing to undo and the
    // result is empty.
    QTest::newRow("la unidad ya siguió adelante") << cero << Cantidades{1, 0} << Cantidades{0, 1} << false << cero;
    // Putting the unit back would give (2, 2), four units on a line of three, so the undo is
    // refused.
    QTest::newRow("más que el total") << Cantidades{1, 0} << cero << Cantidades{1, 2} << false << cero;
}

void TestCocinaTeclas::deshacerConOtrasMarcas()
{
    QFETCH(Cantidades, antes);
    QFETCH(Cantidades, despues);
    QFETCH(Cantidades, ahora);
    QFETCH(bool, hay);
    QFETCH(Cantidades, esperadas);
    // The last argument is the line's total. In rows where hay is false the expected counts are
    // mere filler and are not compared.
    const auto nuevas = CocinaReglas::deshacer(antes, despues, ahora, 3);
    QCOMPARE(nuevas.has_value(), hay);
    if (hay)
        QVERIFY(*nuevas == esperadas);
}

void TestCocinaTeclas::totalesPorPlato()
{
    DRowComanda a;
    a.idDoc = 1;
    a.impresora = 1;
    // The note and the compound's head line wait longest of all, 5000, so if either were counted
    // it would show up in the texts.
    DRowComandaList nota = lineaDe(QStringLiteral("Sin sal"), 0, 0, 0, 5000);
    DRowComandaList cabeza = lineaDe(QStringLiteral("Menú del día"), 1, 0, 0, 5000);
    cabeza.esCompuesto = 1;
    a.lstPlatos = {lineaDe(QStringLiteral("Croquetas de jamón"), 3, 1, 0, 600), nota, cabeza,
                   lineaDe(QStringLiteral("Tarta de queso"), 1, 0, 0, 100)};
    DRowComanda b;
    b.idDoc = 2;
    b.impresora = 1;
    // The only unit of bravas is already prepared, so the dish must not appear in the totals in
    // spite of its long wait.
    b.lstPlatos = {lineaDe(QStringLiteral("Patatas bravas"), 1, 0, 1, 3000),
                   lineaDe(QStringLiteral("Croquetas de jamón"), 2, 0, 0, 900),
                   // Half a unit shows as none on the card, and counts as none here.
                   lineaDe(QStringLiteral("Tarta de queso"), 1.5, 0, 1, 50)};
    const auto totales = TotalesCocina::calcular({a, b});
    QStringList textos;
    for (const auto &t : totales)
        textos.append(TotalesCocina::texto(t));
    // Croquetas: 3 - 1 = 2 pending in the first order plus 2 in the second make 4, with 1 in
    // preparation. Tarta: 1 from the first order, and 1.5 - 1 = 0.5 from the second, which counts
    // as 0.
    QCOMPARE(textos, (QStringList{QStringLiteral("Croquetas de jamón · 4 pendientes · 1 en preparación"),
                                  QStringLiteral("Tarta de queso · 1 pendiente")}));
    // The oldest line of the dish, in the other order.
    QVERIFY(totales.first().comanda == CocinaReglas::clave(b));
    // Index 1 is the croquetas line that has waited 900, against 600 in the first order; a total
    // points to the line to be served first.
    QCOMPARE(totales.first().linea, b.lstPlatos.at(1).idUdsDestino);
    QCOMPARE(totales.first().espera, 900);
    QVERIFY(TotalesCocina::calcular({}).isEmpty());
}

void TestCocinaTeclas::mapaDeTeclasDeLosAjustes()
{
    // Nothing stored: the defaults.
    auto atajos = TeclasCocina::leer();
    QCOMPARE(atajo(atajos, Accion::marcar)->teclas,
             (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)}));
    // Zones count from 0 and digits from 1, so zone 8 answers to the key 9 and a tenth zone has no
    // key.
    QCOMPARE(atajo(atajos, Accion::zona, 8)->teclas, QList<QKeySequence>{QKeySequence(Qt::Key_9)});
    QVERIFY(!atajo(atajos, Accion::zona, 9));

    // What the bump bar was programmed to send wins a key a default had; an unknown key name is left out.
    GBL::escribirPref(Claves::kTeclasCocina + QStringLiteral("/marcar"), QStringLiteral("M"));
    // Key names are separated by spaces. Down was the only key left to the action abajo, so giving
    // it to the sound leaves abajo without an entry in the list.
    GBL::escribirPref(Claves::kTeclasCocina + QStringLiteral("/sonido"), QStringLiteral("Down Tecla-rara"));
    GBL::escribirPref(Claves::kTeclasCocina + QStringLiteral("/deshacer"), QString());
    atajos = TeclasCocina::leer();
    QCOMPARE(atajo(atajos, Accion::marcar)->teclas, QList<QKeySequence>{QKeySequence(Qt::Key_M)});
    QCOMPARE(atajo(atajos, Accion::sonido)->teclas, QList<QKeySequence>{QKeySequence(Qt::Key_Down)});
    QVERIFY(!atajo(atajos, Accion::abajo));
    // Stored empty: no key at all.
    QVERIFY(!atajo(atajos, Accion::deshacer));
    // Nothing was stored for this action, so its default stays: a missing preference and an empty
    // one are different things.
    QCOMPARE(atajo(atajos, Accion::devolver)->teclas, QList<QKeySequence>{QKeySequence(Qt::Key_Backspace)});

    // And the page answers those keys.
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    const bool sonaba = pagina->controller()->sonar();
    teclear(Qt::Key_Down);
    QCOMPARE(pagina->controller()->sonar(), !sonaba);
    // Up kept its default and makes the first selection, which the marking key needs before it can
    // mark.
    teclear(Qt::Key_Up);
    QVERIFY(contenido(pagina)->seleccion());
    teclear(Qt::Key_Return);
    // That nothing is sent cannot be waited for as a condition, so a fixed pause gives a wrong
    // mark time to reach the service. Return lost its role when M was stored.
    QTest::qWait(200);
    QVERIFY(marcasEnviadas(s->servidor()).isEmpty());
    teclear(Qt::Key_M);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
}

void TestCocinaTeclas::teclasMarcanComoLosToques()
{
    // Croquetas go to printer 1 (three steps), the ham to printer 2 (two steps).
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    pedir(1, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas")});
    envejecer(*s);
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    MesaWidget *primera = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(primera);
    ContenidoZona *zona = contenido(pagina);
    QVERIFY(zona && !zona->seleccion());

    // The first key only selects: the first line in view, drawn and told to screen readers.
    teclear(Qt::Key_Return);
    QCOMPARE(zona->indiceSeleccionado(), 0);
    QCOMPARE(primera->filaSeleccionada(), 0);
    QCOMPARE(enfocada(primera), QStringLiteral("Croquetas de jamón: pendientes 1"));
    QVERIFY(marcasEnviadas(s->servidor()).isEmpty());

    // The same marks, and the same counts at the service, as the taps on the cells.
    const struct
    {
        Qt::Key tecla;
        // The mark carries the line's resulting counts, in preparation and then prepared, not the
        // change. That is why the first Backspace sends "1.0/0.0", the same text as the first
        // Return.
        const char *marca;
        double enPreparacion;
        double preparadas;
    } pasos[] = {{Qt::Key_Return, "1.0/0.0", 1, 0},
                 {Qt::Key_Space, "0.0/1.0", 0, 1},
                 {Qt::Key_Backspace, "1.0/0.0", 1, 0},
                 {Qt::Key_Backspace, "0.0/0.0", 0, 0}};
    QStringList esperadas;
    for (const auto &paso : pasos) {
        teclear(paso.tecla);
        // marcasEnviadas gives the whole history, so the expected list grows along with it;
        // comparing all of it also catches a mark sent twice.
        esperadas.append(QString::fromLatin1(paso.marca));
        QTRY_COMPARE(marcasEnviadas(s->servidor()), esperadas);
        QTRY_VERIFY(zona->comanda(0).lstPlatos.first().udsEnPreparacion == paso.enPreparacion
                    && zona->comanda(0).lstPlatos.first().udsPreparadas == paso.preparadas);
        // The next key waits for the reload to end, so that it works from counts the service has
        // confirmed.
        QTRY_VERIFY(!k->cargando());
        // The card was redrawn by the poll; its line is still the one selected.
        QCOMPARE(zona->filaSeleccionada(), 0);
        QCOMPARE(tarjeta(pagina, m_mesas[0], 1)->filaSeleccionada(), 0);
    }
    // Nothing left to take back: nothing is sent.
    teclear(Qt::Key_Backspace);
    QTest::qWait(300);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), 4);

    // Down walks into the next card, Up back; the focus follows.
    teclear(Qt::Key_Down);
    QCOMPARE(zona->indiceSeleccionado(), 1);
    QCOMPARE(zona->comanda(1).lstPlatos.at(zona->filaSeleccionada()).nombre, QStringLiteral("Croquetas de jamón"));
    teclear(Qt::Key_Down);
    QCOMPARE(zona->comanda(1).lstPlatos.at(zona->filaSeleccionada()).nombre, QStringLiteral("Patatas bravas"));
    QCOMPARE(enfocada(tarjeta(pagina, m_mesas[1], 1)), QStringLiteral("Patatas bravas: pendientes 1"));
    QCOMPARE(enfocada(primera), QString());
    // Two steps, from the bravas to the croquetas of the same card and then to the card above.
    teclear(Qt::Key_Up);
    teclear(Qt::Key_Up);
    QCOMPARE(zona->indiceSeleccionado(), 0);
    teclear(Qt::Key_Right);
    QCOMPARE(zona->indiceSeleccionado(), 1);
    teclear(Qt::Key_Left);
    QCOMPARE(zona->indiceSeleccionado(), 0);

    // A digit shows that printer's page; there the ham marks in two steps.
    teclear(Qt::Key_2);
    // The digit 2 shows the page of index 1.
    QTRY_COMPARE(k->pageController()->pagina(), 1);
    MesaWidget *jamon = tarjeta(pagina, m_mesas[0], 2);
    QVERIFY(jamon);
    // A page just shown has no line selected, so a first key is spent on selecting before Return
    // can mark.
    teclear(Qt::Key_Down);
    QCOMPARE(jamon->filaSeleccionada(), 0);
    teclear(Qt::Key_Return);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 5);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("0.0/1.0"));
    // The key 9 is mapped by default, but there is no ninth page here; the page shown must stay.
    teclear(Qt::Key_9);
    QCOMPARE(k->pageController()->pagina(), 1);

    // The toggles.
    QTRY_VERIFY(!k->cargando());
    // The present value is read first, so the check does not depend on whether the sound starts on
    // or off.
    const bool sonaba = k->sonar();
    teclear(Qt::Key_S);
    QCOMPARE(k->sonar(), !sonaba);
    teclear(Qt::Key_P);
    QVERIFY(k->soloPendiente());
    QTRY_VERIFY(!k->cargando());
}

void TestCocinaTeclas::seleccionQueSobreviveAlSondeo()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas")});
    pedir(1, {QStringLiteral("Croquetas de jamón")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    ContenidoZona *zona = contenido(pagina);
    QVERIFY(zona);
    teclear(Qt::Key_Down);
    teclear(Qt::Key_Down);
    // Kept as a value that names the line rather than its position, so it can be compared after
    // cards have been added or moved.
    const auto elegida = zona->seleccion();
    QVERIFY(elegida);
    QCOMPARE(zona->comanda(zona->indiceSeleccionado()).lstPlatos.at(zona->filaSeleccionada()).nombre,
             QStringLiteral("Patatas bravas"));

    // A new order and a tap elsewhere: the selection stays on its line.
    pedir(2, {QStringLiteral("Calamares a la romana")});
    pulsarCelda(tarjeta(pagina, m_mesas[1], 1), 0, 2);
    // The mark and the new order reach the page at different moments, so both are awaited before
    // the selection is judged.
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 1);
    QTRY_COMPARE(zona->cuenta(), 3);
    QVERIFY(zona->seleccion() == elegida);
    QCOMPARE(tarjeta(pagina, m_mesas[0], 1)->filaSeleccionada(), zona->filaSeleccionada());

    // Its line gone (only pending shown, and it is prepared): the line now in its place.
    QString url = GBL::urlWCF + QStringLiteral("ZelmoraVextra?x=") + GBL::puesto + QStringLiteral("&uuid=otro");
    // The order is copied because a reload may replace the one in the zone; the reference on the
    // next line points into this copy and stays valid.
    const DRowComanda c = zona->comanda(zona->indiceSeleccionado());
    const DRowComandaList &bravas = c.lstPlatos.at(zona->filaSeleccionada());
    // The mark goes straight to the service under another uuid, bypassing the page's controller,
    // so the page learns of it only by reading the orders again.
    QVERIFY(ok(ConexionWCF::updateComanda(CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, QStringLiteral("otro"), c,
                                                                 bravas, Cantidades{0, 1}))));
    teclear(Qt::Key_P);
    QTRY_VERIFY(k->soloPendiente() && !k->cargando());
    QVERIFY(zona->seleccion());
    QVERIFY(!(zona->seleccion() == elegida));
    QCOMPARE(zona->comanda(zona->indiceSeleccionado()).lstPlatos.at(zona->filaSeleccionada()).nombre,
             QStringLiteral("Croquetas de jamón"));
}

void TestCocinaTeclas::flechasEnVariasColumnas()
{
    // Written before the page is opened, so that the cards are laid out in three columns from the
    // start.
    GBL::escribirPref(Claves::kColumnas, QStringLiteral("3"));
    for (int m = 0; m < 9; ++m)
        pedir(m, {QStringLiteral("Croquetas de jamón")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    ContenidoZona *zona = contenido(pagina);
    QVERIFY(zona && zona->cuenta() == 9);
    // Computed anew at each call, so rect() is where the selection is now, while antes keeps where
    // it was before the key.
    const auto rect = [zona] { return zona->rectDe(zona->indiceSeleccionado()); };
    teclear(Qt::Key_Down);
    QCOMPARE(zona->indiceSeleccionado(), 0);
    // Down stays in the column, to the card right below.
    QRect antes = rect();
    teclear(Qt::Key_Down);
    QCOMPARE(rect().left(), antes.left());
    QVERIFY(rect().top() > antes.bottom());
    // Right: the card beside it, at about the same height.
    antes = rect();
    teclear(Qt::Key_Right);
    QVERIFY(rect().left() > antes.right());
    // Neighbouring columns need not line up exactly, so the centres may differ by less than the
    // height of a card.
    QVERIFY(std::abs(rect().center().y() - antes.center().y()) < antes.height());
    // Down to the foot of the column, then on to the top of the next one.
    for (int i = 0; i < 3; ++i)
        teclear(Qt::Key_Down);
    // antes is still the card in the first column, from before the Right key. The check is that
    // going down past the foot of the second column does not lead back to the first.
    const int columna = antes.right();
    QVERIFY(rect().left() > columna);
    // Nine cards allow at most eight steps back, so there is at least one press too many. It must
    // leave the first card selected instead of wrapping round to the last.
    for (int i = 0; i < 9; ++i)
        teclear(Qt::Key_Up);
    QCOMPARE(zona->indiceSeleccionado(), 0);
}

void TestCocinaTeclas::deshacerDevuelveLosConteos()
{
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    auto *barra = pagina->findChild<BarraDeshacer *>();
    QVERIFY(barra && !barra->isVisible());
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);

    // A tap, taken back from the bar.
    pulsarCelda(croquetas, 0, 2);
    QTRY_VERIFY(barra->isVisible());
    QCOMPARE(barra->findChild<QLabel *>(QStringLiteral("textoDeshacer"))->text(),
             QStringLiteral("Marcado: Croquetas de jamón, mesa ") + m_mesas[0]);
    QTRY_VERIFY(!k->cargando());
    QTest::mouseClick(barra->findChild<BotonMorlant *>(QStringLiteral("deshacer")), Qt::LeftButton);
    // An undo is sent as an ordinary mark that carries the earlier counts, so the service records
    // two marks and not one fewer.
    QTRY_COMPARE(marcasEnviadas(s->servidor()), (QStringList{QStringLiteral("1.0/0.0"), QStringLiteral("0.0/0.0")}));
    QTRY_COMPARE(tarjeta(pagina, m_mesas[0], 1)->comanda().lstPlatos.first().udsEnPreparacion, 0.0);
    QVERIFY(!barra->isVisible());

    // A key's mark, taken back by the key while the poll after the mark is still on its way.
    s->retrasar("accion=GetComandaVextra", 600);
    teclear(Qt::Key_Down);
    teclear(Qt::Key_Return);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 3);
    QTRY_VERIFY(barra->isVisible());
    // Proves that the delay had its effect; without a reload under way, the step below would only
    // repeat the ordinary undo.
    QVERIFY(k->cargando());
    teclear(Qt::Key_Z);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 4);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("0.0/0.0"));
    QTRY_VERIFY(!k->cargando());
    QTRY_COMPARE(tarjeta(pagina, m_mesas[0], 1)->comanda().lstPlatos.first().udsEnPreparacion, 0.0);
    s->retrasar("accion=GetComandaVextra", 0);

    // Offered for ten seconds, then gone: the key does nothing any more.
    teclear(Qt::Key_Return);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 5);
    QTRY_VERIFY(barra->isVisible());
    // The usual limit of QTRY_VERIFY is five seconds, less than the offer lasts. Here it is the
    // offer plus three seconds, 13000 ms for an offer of ten.
    QTRY_VERIFY_WITH_TIMEOUT(!barra->isVisible(), (CocinaController::kSegundosDeshacer + 3) * 1000);
    teclear(Qt::Key_Z);
    QTest::qWait(300);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), 5);
}

void TestCocinaTeclas::panelSumaLoQueMuestranLasTarjetas()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas"), QStringLiteral("Jamón ibérico de bellota")});
    // Two croquetas here and one at the first table make the 3 pending units expected below.
    pedir(1, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Croquetas de jamón")});
    pedir(2, {QStringLiteral("Patatas bravas")});
    envejecer(*s);
    // The second table's order is the oldest.
    {
        // The inner block ends the statement and the lock before the page is opened, so the page's
        // requests do not find the store locked.
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(),
                            "UPDATE uds_cocina SET cambio_camarero = strftime('%s','now') - 1200 WHERE linea IN"
                            " (SELECT l.id FROM lineas l JOIN documentos d ON d.id = l.documento"
                            "  JOIN mesas m ON m.id = d.mesa WHERE m.nombre = ?)");
        // Sets the time of the waiter's change 1200 seconds back for this table's lines only;
        // parameters are numbered from 1.
        q.bind(1, m_mesas[1].toStdString());
        q.exec();
    }
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    auto *panel = pagina->findChild<PanelTotales *>();
    QVERIFY(panel && !panel->isVisible());
    pulsarIcono(pagina, QStringLiteral("Platos por hacer"));
    QTRY_VERIFY(panel->isVisible());

    // On every page, by-course included, the panel's sums are the cards' own numbers.
    const auto comprobar = [&] {
        // Adds the counts up again from the orders behind the shown page, by the same function
        // that gives the cards their numbers, so a rounding or filter of the panel's own would
        // show as a difference.
        QMap<QString, std::pair<qint64, qint64>> enTarjetas;
        for (const DRowComanda &c : k->zonas().value(k->pageController()->pagina())) {
            for (const DRowComandaList &l : c.lstPlatos) {
                if (!CocinaReglas::marcable(l))
                    continue;
                auto &t = enTarjetas[l.nombre];
                t.first += CocinaReglas::aparienciaUds(l, CocinaReglas::pendiente).numero;
                t.second += CocinaReglas::aparienciaUds(l, CocinaReglas::enPreparacion).numero;
            }
        }
        QStringList textos;
        for (int i = 0; i < panel->lista()->cuenta(); ++i)
            textos.append(panel->lista()->texto(i));
        QCOMPARE(textos.size(), panel->totales().size());
        for (const auto &t : panel->totales()) {
            QCOMPARE(t.pendientes, enTarjetas.value(t.nombre).first);
            QCOMPARE(t.enPreparacion, enTarjetas.value(t.nombre).second);
            // Dishes found in the panel are struck out, so what remains are those it omits. They
            // must have nothing pending or in preparation, as when all their units are prepared.
            enTarjetas.remove(t.nombre);
        }
        for (const auto &resto : enTarjetas)
            QVERIFY(resto.first == 0 && resto.second == 0);
    };
    comprobar();
    QCOMPARE(panel->lista()->texto(0), QStringLiteral("Croquetas de jamón · 3 pendientes"));
    QCOMPARE(panel->lista()->texto(1), QStringLiteral("Patatas bravas · 2 pendientes"));

    // A mark moves the counts, not the cards.
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);
    // Positions are stored before the mark and compared whole afterwards, so a card that moved,
    // grew or changed places fails the test.
    QList<QRect> sitios;
    for (auto *t : pagina->zonaMostrada()->tarjetas())
        sitios.append(t->geometry());
    pulsarCelda(croquetas, 0, 2);
    QTRY_COMPARE(panel->lista()->texto(0), QStringLiteral("Croquetas de jamón · 2 pendientes · 1 en preparación"));
    comprobar();
    QList<QRect> despues;
    for (auto *t : pagina->zonaMostrada()->tarjetas())
        despues.append(t->geometry());
    QCOMPARE(despues, sitios);

    // A dish tapped picks its oldest order's line.
    QTest::mouseClick(panel->lista(), Qt::LeftButton, {}, panel->lista()->rectDe(0).center());
    ContenidoZona *zona = contenido(pagina);
    // Both tables have croquetas pending; the second is chosen because its lines were set 1200
    // seconds back.
    QCOMPARE(zona->comanda(zona->indiceSeleccionado()).mesa, m_mesas[1]);
    QCOMPARE(zona->comanda(zona->indiceSeleccionado()).lstPlatos.at(zona->filaSeleccionada()).nombre,
             QStringLiteral("Croquetas de jamón"));

    // The other printer's page, and the by-course page, by their keys.
    teclear(Qt::Key_2);
    QTRY_COMPARE(k->pageController()->pagina(), 1);
    comprobar();
    QCOMPARE(panel->lista()->texto(0), QStringLiteral("Jamón ibérico de bellota · 1 pendiente"));
    teclear(Qt::Key_3);
    QTRY_COMPARE(k->pageController()->pagina(), 2);
    // The third page has the mark kPorPlatos where the others have a printer, so comprobar runs
    // there on orders grouped by course.
    QCOMPARE(k->impresoras().value(2), CocinaReglas::kPorPlatos);
    comprobar();
    QVERIFY(panel->lista()->cuenta() > 0);
    // A screen reader finds each dish and presses it as a tap.
    QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(panel->lista());
    QCOMPARE(lista->childCount(), panel->lista()->cuenta());
    QCOMPARE(lista->child(0)->text(QAccessible::Name), panel->lista()->texto(0));
    QCOMPARE(lista->indexOfChild(lista->child(0)), 0);
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());

    // The key hides it again.
    teclear(Qt::Key_T);
    QVERIFY(!panel->isVisible());
}

// Lets QVariant hold the type, which the QFETCH of a Cantidades column relies on; the macro
// specialises a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(CocinaReglas::Cantidades)

QTEST_MAIN(TestCocinaTeclas)
#include "test_cocina_teclas.moc"
