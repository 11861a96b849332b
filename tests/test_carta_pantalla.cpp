/*
 * Drives the waiter's order page through a real window against a test service and checks three
 * sides of each action: the widgets shown, the requests the service logged and the shared GBL
 * lists. Every test gets a fresh service and window, opens a free table, taps as a user would and
 * waits for the controller to stop processing before it compares. Dialogs are answered from
 * replies set on the service object beforehand, and the dialogs seen are counted there too. The
 * helpers look widgets up by object name and visibility at the moment of use, because pages
 * rebuild their contents after reads and taps.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "caja_texto.h"
#include "cambiar_datos_articulo_controller.h"
#include "cambiar_datos_articulo_page.h"
#include "carta_controller.h"
#include "carta_page.h"
#include "compuestos_botones_page.h"
#include "compuestos_tabla_page.h"
#include "celdas_carta.h"
#include "comentarios_cocina.h"
#include "hoja_comentarios.h"
#include "linea_ticket.h"
#include "mesas_controller.h"
#include "menus_controller.h"
#include "menus_page.h"
#include "mesas_page.h"
#include "pantalla.h"
#include "pantalla_comanda.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "tarjeta_mesa.h"
#include "tabla_unidades.h"
#include "tareas.h"
#include "text_extendido.h"
#include "ventana_principal.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QUrlQuery>

// The waiter's order page against the reference service: real pages, real taps.
class TestCartaPantalla final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once and wraps every test below in init and cleanup. The tests
    // run in the order they are declared here, but none relies on what another left behind, since
    // the service and the window are made anew.
    void initTestCase();
    void init();
    void cleanup();
    void anadirDosVecesYSalir();
    void atrasSinRedSeQueda();
    void anadidoCortadoSeRelee();
    void anadidoConElServicioCaido();
    void resaltadoMientrasSeAnade();
    void gruposYDocumentoVacio();
    void compuestoDesdeLaCarta();
    void menuDeLaCarta();
    void comentarioDesdeLaHoja();
    void borrarYRenombrarDesdeElTicket();
    void anularCierraSinLiberar();
    void pesoYEdicionDeLinea();
    void menuConPlatoCompuesto();
    void atrasCierraLaHojaPrimero();
    void atrasMientrasSeAnula();
    void panelTrasCambiarPlatos();
    void compuestoYMenuConLectorDePantalla();
    void tablaConFlechas();

private:
    // Opens a free table and leaves its data in m_mesa. Tests check the result with QVERIFY before
    // going on, because everything after it uses the page.
    CartaPage *abrirCarta();
    CajaTexto *celda(const QString &nombre) const;
    // Taps an article of the group already on show and waits for the add to end. Unlike
    // pulsarEnSuGrupo it doesn't change group, so the article must be on screen.
    void pulsarArticulo(CartaPage *pagina, const DRowArticuloCarta &articulo);
    BotonIcono *icono(const QString &nombre) const;
    QString textoDelPanel() const;
    // Shows the group of the first article that qualifies and taps the article; none when absent.
    DRowArticuloCarta pulsarEnSuGrupo(const std::function<bool(const DRowArticuloCarta &)> &cumple);
    // The entry of the page's menu, opening the menu when it is closed.
    BotonIcono *entradaDelMenu(CartaPage *pagina, const QString &nombre);
    // The dishes the kitchen has for the first diner of a set menu.
    static QStringList platosDelPrimerComensal();
    // "Carnes", then "Entrecot a la brasa", pressed as a screen reader presses them.
    bool abrirEntrecotConLector(CartaPage *pagina);

    // Declared before the window so that the window, which talks to the service through its pages,
    // is also destroyed first if cleanup has not done it.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
    // The table the current test opened, filled by abrirCarta. Later checks use its name to find
    // the order in the kitchen and its id to find the table in the list.
    DRowMesa m_mesa;
};

void TestCartaPantalla::initTestCase()
{
    Aplicacion::prepararProceso();
    // A static switch, set once for the whole run and before any window exists, so no page change
    // in these tests has a transition to wait for.
    PilaPaginas::s_transiciones = false;
}

void TestCartaPantalla::init()
{
    // The service comes first: the requests through GBL::oCn further down need something to answer
    // them, and a fresh one starts every test with an empty log of queries and dialogs.
    s = std::make_unique<ServicioPrueba>();
    m_ventana = Pantalla::abrirVentana(QSize(360, 740));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    // Routes belong to this window's page stack, so they are registered again for each test. Each
    // factory ignores the arguments and makes a new page, which means no page carries state from
    // one visit to the next.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new MesasPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCarta), [](const QVariantList &) { return new CartaPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCambiarDatosArticulo),
                                     [](const QVariantList &) { return new CambiarDatosArticulosPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCompuestosBotones),
                                     [](const QVariantList &) { return new CompuestosBotonesPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCompuestosTabla),
                                     [](const QVariantList &) { return new CompuestosTablePage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kMenus), [](const QVariantList &) { return new MenusPage; });
    QVERIFY(QCoro::waitFor(GBL::oCn->getAreasventa()));
    // The terrace does not ask for diners.
    for (const DRowAreaVenta &av : std::as_const(GBL::lstAV)) {
        // Tests expect this area by name in the page title, so the selection is made here rather
        // than left to the order in which the service lists its areas.
        if (av.nombre == QLatin1String("Terraza"))
            GBL::rowAV = av;
    }
    // With a value other than 0 the way into a table would include the diners step, and abrirCarta
    // would not land directly on the order page.
    QCOMPARE(GBL::rowAV.gestionComensales, 0);
    // Fills GBL::lstCarta, which the tests index directly with first() and at(1). A failed read
    // stops here instead of inside a test with an empty list.
    QVERIFY(QCoro::waitFor(GBL::oCn->getCarta()));
}

void TestCartaPantalla::cleanup()
{
    // The window goes before the service, the reverse of init, so that closing pages never outlive
    // the service they send to.
    PantallaComanda::cerrar(m_ventana);
    s.reset();
}

CartaPage *TestCartaPantalla::abrirCarta()
{
    return PantallaComanda::abrirMesaLibre(*m_ventana, &m_mesa);
}

CajaTexto *TestCartaPantalla::celda(const QString &nombre) const
{
    // Several widgets can carry the same name while a page is being rebuilt, so the hidden ones
    // are passed over. Null means none is visible yet, which pulsarEnSuGrupo uses as its signal to
    // keep waiting.
    for (auto *c : m_ventana->findChildren<CajaTexto *>(nombre)) {
        if (c->isVisible())
            return c;
    }
    return nullptr;
}

BotonIcono *TestCartaPantalla::icono(const QString &nombre) const
{
    // Searches only the page on top of the stack, so the same name gives another button, or null,
    // once a different page is current. Visibility is left to the caller, as some tests check that
    // the button is hidden.
    return m_ventana->pila()->paginaActual()->findChild<BotonIcono *>(nombre);
}

QString TestCartaPantalla::textoDelPanel() const
{
    // The panel is in one of two states: with no current line it shows the count of different
    // articles, otherwise the name of the current line. An empty string means that neither is
    // visible.
    QWidget *sin = m_ventana->findChild<QWidget *>(QStringLiteral("sinArticuloActivo"));
    if (sin && sin->isVisible())
        return sin->findChild<TextEx *>()->textoMostrado();
    QWidget *activo = m_ventana->findChild<QWidget *>(QStringLiteral("articuloActivo"));
    if (activo && activo->isVisible())
        return activo->findChild<LineaTicket *>()->nombre()->texto();
    return {};
}

DRowArticuloCarta TestCartaPantalla::pulsarEnSuGrupo(const std::function<bool(const DRowArticuloCarta &)> &cumple)
{
    for (const DRowCarta &grupo : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : grupo.articulos) {
            // The first match in menu order wins, and the search ends there even if its cell never
            // appears. Callers tell a hit from the empty row by checking idArticulo > 0.
            if (!cumple(a))
                continue;
            QTest::mouseClick(celda(QStringLiteral("grupo_%1").arg(grupo.idCarta)), Qt::LeftButton);
            const QString nombre = QStringLiteral("articulo_%1").arg(a.idArticulo);
            // Tapping the group may build the article cells later, so the cell is awaited before
            // it is tapped. A plain QVERIFY is no use here because the function returns a value;
            // the empty row reports the timeout instead.
            if (!QTest::qWaitFor([this, &nombre] { return celda(nombre) != nullptr; }))
                return {};
            // Returns right after the tap without waiting for the controller. Some of these
            // articles open another page instead of being added at once, and what to wait for is
            // known only to the test.
            QTest::mouseClick(celda(nombre), Qt::LeftButton);
            return a;
        }
    }
    return {};
}

void TestCartaPantalla::pulsarArticulo(CartaPage *pagina, const DRowArticuloCarta &articulo)
{
    CajaTexto *c = celda(QStringLiteral("articulo_%1").arg(articulo.idArticulo));
    // A failure here leaves only this helper, not the test that called it: the test is marked as
    // failed but its next lines still run.
    QVERIFY(c);
    QTest::mouseClick(c, Qt::LeftButton);
    // Ten seconds instead of the usual five, because tests with an injected fault have to sit
    // through the transport's own retries before processing ends.
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
}

void TestCartaPantalla::anadirDosVecesYSalir()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QCOMPARE(pagina->barra()->titulo(), m_mesa.mesa + QStringLiteral(" · Terraza"));
    const DRowArticuloCarta art = GBL::lstCarta.first().articulos.first();
    pulsarArticulo(pagina, art);
    pulsarArticulo(pagina, art);
    // Two taps make two requests but a single line: the service joins equal articles, so 1 + 1
    // shows as one line with uds 2.0.
    QCOMPARE(s->consultas("prcs=7&").size(), 2);
    // One line of two units, and it is the current one.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    // The current line is matched by morlantID, the identifier of the line in the document, not by
    // article, which could be on more than one line.
    QCOMPARE(pagina->controller()->rowArtActual()->morlantID, GBL::lstDocActual.first().morlantID);
    QCOMPARE(textoDelPanel(), art.nombre);
    QVERIFY(s->dialogos.vistos.isEmpty());

    // The order page shows either the articles or the ticket, and this icon switches between them.
    // The ticket is checked only after it turns visible.
    QTest::mouseClick(icono(QStringLiteral("pestana")), Qt::LeftButton);
    QWidget *ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket"));
    QTRY_VERIFY(ticket && ticket->isVisible());
    const auto lineas = ticket->findChildren<LineaTicket *>();
    QCOMPARE(lineas.size(), 1);
    QCOMPARE(lineas.first()->unidades()->texto(), QStringLiteral("2.0"));

    // Leaving releases the document; the kitchen has the dish.
    QCoro::waitFor(m_ventana->pila()->volver());
    // Exactly one release request, and the stack is back on the tables page. The kitchen is read
    // only after this, so the dish is shown to outlive the document's release.
    QTRY_COMPARE(s->consultas("prcs=5").size(), 1);
    QTRY_VERIFY(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()));
    QVERIFY(QCoro::waitFor(GBL::oCn->getComanda(false, false)));
    // Table, dish and quantity must agree on the same kitchen line. The result is joined with "or"
    // across all pages, so a dish listed on more than one page does no harm.
    bool enCocina = false;
    for (const DRowComanda &c : std::as_const(GBL::lstZelmora)) {
        for (const DRowComandaList &l : c.lstPlatos)
            enCocina = enCocina || (c.mesa == m_mesa.mesa && l.nombre == art.nombre && l.udsTotal == 2.0);
    }
    QVERIFY(enCocina);
}

void TestCartaPantalla::atrasSinRedSeQueda()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    // The network state is changed on the test platform, not on the service, so the refusal must
    // come from the check made before anything is sent. The log confirms it with zero release
    // requests.
    s->plataforma.red = EstadoRed::ninguna;
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("No hay conexión de Red, WiFi o de internet"));
    QCOMPARE(s->dialogos.vistos.first().fondo, QColor::fromRgba(0xFFF44336));
    QCOMPARE(s->consultas("prcs=5").size(), 0);
    // With the network back, the same call leaves the page. A total of one release shows that the
    // refused attempt left nothing queued to be sent later.
    s->plataforma.red = EstadoRed::conectada;
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_COMPARE(s->consultas("prcs=5").size(), 1);
}

void TestCartaPantalla::anadidoCortadoSeRelee()
{
    // As the areas page does on the way in: this service keeps change ids.
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY(GBL::oCn->idsDeCambio);
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta art = GBL::lstCarta.first().articulos.first();
    // The service adds it, then the connection drops before any byte of the answer, again on
    // every copy the transport sends by itself: the line is there once.
    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortarTras;
    s->servidor().inyectarFallo("prcs=7", corte);
    // Opening the table already reads the ticket, so the count is taken before the tap. The check
    // below then asks for one read more, for example from 1 to 2, whatever the opening needed.
    const auto lecturas = s->consultas("prcs=6").size();
    pulsarArticulo(pagina, art);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QVERIFY(s->dialogos.vistos.first().texto.contains(ConexionWCF::kPuedeHecho));
    // The ticket is read at once, without a tap, and shows the line the service holds; this
    // tap made no current line.
    QTRY_COMPARE(s->consultas("prcs=6").size(), lecturas + 1);
    QTRY_COMPARE(GBL::lstDocActual.size(), 1);
    QTRY_VERIFY(!pagina->controller()->porLeer());
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
    // The answer that would have named the new line was lost, so there is no current line, and the
    // panel falls back to the count of articles although the ticket does hold the line.
    QVERIFY(!pagina->controller()->rowArtActual());
    QCOMPARE(textoDelPanel(), QStringLiteral("Número de artículos diferentes: 1"));
    // A second, deliberate tap makes two.
    s->servidor().quitarFallos();
    pulsarArticulo(pagina, art);
    // The cut add had counted once, so this tap brings the same line from 1.0 to 2.0. A value of
    // 3.0 would mean that a resent copy had been added as well.
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
}

void TestCartaPantalla::anadidoConElServicioCaido()
{
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta art = GBL::lstCarta.first().articulos.first();
    // The service adds the line, dies before its answer, and is back 3 s later: the copy
    // sent meanwhile finds nothing listening.
    servicio::Fallo caida;
    // Besides cutting the answer, this fault leaves the service without a listener for ms
    // milliseconds, so both the resent copy and the next read run into it.
    caida.tipo = servicio::Fallo::Tipo::caida;
    caida.ms = 3000;
    s->servidor().inyectarFallo("prcs=7", caida);
    pulsarArticulo(pagina, art);
    // Removed as soon as it has done its work, so that a later add request does not set off
    // another outage.
    s->servidor().quitarFallos();
    QCOMPARE(s->dialogos.vistos.size(), 1);
    const QString aviso = s->dialogos.vistos.first().texto;
    QVERIFY2(aviso.startsWith(QStringLiteral("el servicio cerró la conexión sin contestar")), qPrintable(aviso));
    QVERIFY(aviso.contains(ConexionWCF::kPuedeHecho));
    // While porLeer is set, the ticket on screen may not match the service, and a tap has to read
    // before it may add. The next tap depends on this.
    QVERIFY(pagina->controller()->porLeer());
    // A tap while it is down reads first and fails: nothing added, the waiter told why.
    pulsarArticulo(pagina, art);
    // A lower bound, because the failed read may be announced more than once. What must hold
    // exactly is the next line: still one add request, so the second tap never got as far as
    // adding.
    QVERIFY(s->dialogos.vistos.size() >= 2);
    QCOMPARE(s->consultas("prcs=7&").size(), 1);
    // Back, the ticket shows the line the service holds, once, without a tap.
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->porLeer(), 10000);
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
}

void TestCartaPantalla::resaltadoMientrasSeAnade()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta art = GBL::lstCarta.first().articulos.at(1);
    // Holding the answer back for 600 ms keeps the add in progress long enough to look at the busy
    // state. Without the delay it could be over before the first check.
    s->retrasar("prcs=7", 600);
    CajaTexto *c = celda(QStringLiteral("articulo_%1").arg(art.idArticulo));
    QVERIFY(c);
    // The resting colour is checked first, so that the highlighted colour seen after the tap is
    // known to be a change.
    QCOMPARE(c->fondo(), RejillaCarta::colorArticulo(false));
    QTest::mouseClick(c, Qt::LeftButton);
    QTRY_VERIFY(pagina->controller()->procesando());
    QTRY_COMPARE(c->fondo(), RejillaCarta::colorArticulo(true));
    // While an add is under way the charge button gives way to the progress bar, and both are
    // checked in the same moment. The last line of the test checks that the button returns.
    QVERIFY(!icono(QStringLiteral("cobrar"))->isVisible());
    QVERIFY(pagina->findChild<QProgressBar *>(QStringLiteral("procesando"))->isVisible());
    // A tap on another article meanwhile is ignored.
    QTest::mouseClick(celda(QStringLiteral("articulo_%1").arg(GBL::lstCarta.first().articulos.first().idArticulo)),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    // One request for two taps proves that the second was dropped, not put off until the first had
    // ended. The cell is also back to its resting colour: the highlight marks the add in progress,
    // not what has been ordered.
    QCOMPARE(s->consultas("prcs=7&").size(), 1);
    QCOMPARE(c->fondo(), RejillaCarta::colorArticulo(false));
    QVERIFY(icono(QStringLiteral("cobrar"))->isVisible());
}

void TestCartaPantalla::gruposYDocumentoVacio()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QVERIFY(GBL::lstCarta.size() > 1);
    // A new document has no lines, so the panel starts on its count, at 0.
    QCOMPARE(textoDelPanel(), QStringLiteral("Número de artículos diferentes: 0"));
    CajaTexto *primero = celda(QStringLiteral("grupo_%1").arg(GBL::lstCarta.at(0).idCarta));
    CajaTexto *segundo = celda(QStringLiteral("grupo_%1").arg(GBL::lstCarta.at(1).idCarta));
    // Exactly one group looks chosen at a time, with black text on its colour against white on the
    // others. After the tap both cells are checked, since the old choice must be cleared as well
    // as the new one set.
    QCOMPARE(primero->fondo(), RejillaCarta::colorGrupo(true));
    QCOMPARE(primero->colorTexto(), QColor(Qt::black));
    QCOMPARE(segundo->fondo(), RejillaCarta::colorGrupo(false));
    QCOMPARE(segundo->colorTexto(), QColor(Qt::white));
    QTest::mouseClick(segundo, Qt::LeftButton);
    QTRY_COMPARE(segundo->fondo(), RejillaCarta::colorGrupo(true));
    QCOMPARE(primero->fondo(), RejillaCarta::colorGrupo(false));
    // The second group's articles, in order, and nothing else.
    RejillaCarta *articulos = nullptr;
    // The grid is looked up again on every try and must carry the second group's id. Otherwise the
    // first group's grid, still in place for a moment after the tap, could be compared by mistake.
    QTRY_VERIFY((articulos = m_ventana->findChild<RejillaCarta *>(QStringLiteral("articulos")))
                && articulos->isVisible() && articulos->idCarta() == GBL::lstCarta.at(1).idCarta);
    QStringList nombres;
    for (const DRowArticuloCarta &a : GBL::lstCarta.at(1).articulos)
        nombres << a.nombre;
    QStringList vistos;
    for (CajaTexto *c : articulos->celdas())
        vistos << c->texto();
    QCOMPARE(vistos, nombres);
    for (CajaTexto *c : articulos->celdas())
        QVERIFY(c->height() >= 40 && c->height() <= 75);

    QTest::mouseClick(icono(QStringLiteral("pestana")), Qt::LeftButton);
    QWidget *ticket = nullptr;
    QTRY_VERIFY((ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket"))) && ticket->isVisible());
    QCOMPARE(ticket->findChild<TextEx *>()->textoMostrado(), QStringLiteral("Nos hay artículos"));
}

void TestCartaPantalla::compuestoDesdeLaCarta()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta compuesto = pulsarEnSuGrupo([](const DRowArticuloCarta &a) { return a.nombre == QLatin1String("Hamburguesa completa"); });
    QVERIFY(compuesto.idArticulo > 0);
    CompuestosBotonesPage *botones = nullptr;
    QTRY_VERIFY((botones = qobject_cast<CompuestosBotonesPage *>(m_ventana->pila()->paginaActual())));
    // The first button: fixed components have none.
    const auto primero = [botones] {
        // Looked up on every call, not stored, because the same button has to be read before and
        // after a tap that may replace the widgets.
        for (auto *c : botones->findChildren<CajaTexto *>()) {
            if (c->objectName().startsWith(QLatin1String("componente_")) && c->isVisible())
                return c;
        }
        return static_cast<CajaTexto *>(nullptr);
    };
    QTRY_VERIFY(primero());
    QCOMPARE(Pantalla::nombresSinSentido(botones), QStringList());
    const QString nombre = primero()->texto();
    QTest::mouseClick(primero(), Qt::LeftButton);
    // The count goes in front of the name, so a button that read "X" reads "[1] X" after one tap.
    // The plain name is saved beforehand for this comparison.
    QTRY_COMPARE(primero()->texto(), QStringLiteral("[1] ") + nombre);
    QVERIFY(Pantalla::pulsar(botones, QStringLiteral("Guardar")));
    // Saving returns to the same order page object, and the add runs from there. That is why the
    // test waits for the page first and then for its controller.
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    QCOMPARE(GBL::lstDocActual.size(), 1);
    // A composed article is still one line in the document; this flag is what sets it apart from a
    // plain one.
    QVERIFY(GBL::lstDocActual.first().fichaCompuestos);
    QVERIFY(pagina->controller()->rowArtActual());
    QVERIFY(s->dialogos.vistos.isEmpty());
}

BotonIcono *TestCartaPantalla::entradaDelMenu(CartaPage *pagina, const QString &nombre)
{
    QWidget *hoja = pagina->findChild<QWidget *>(QStringLiteral("hojaInferior"));
    // A sheet already open is used as it is. A test that has just chosen an entry must therefore
    // wait for the sheet to go before calling this again, or it would get an entry of the closing
    // one.
    if (!hoja) {
        QTest::mouseClick(icono(QStringLiteral("menu")), Qt::LeftButton);
        hoja = pagina->findChild<QWidget *>(QStringLiteral("hojaInferior"));
    }
    BotonIcono *entrada = hoja ? hoja->findChild<BotonIcono *>(nombre) : nullptr;
    // Null covers three cases: no sheet, no entry with that name, or an entry that does not become
    // visible in the time allowed.
    return entrada && QTest::qWaitFor([entrada] { return entrada->isVisible(); }) ? entrada : nullptr;
}

QStringList TestCartaPantalla::platosDelPrimerComensal()
{
    QStringList platos;
    // Reads the kitchen's orders afresh, so the answer is what the service holds and not what the
    // page believes. A failed read gives an empty list, which fails the checks in the callers.
    if (!QCoro::waitFor(GBL::oCn->getComanda(false, false)))
        return platos;
    for (const DRowComanda &c : std::as_const(GBL::lstZelmora)) {
        // The by-course page repeats the dishes of the printers' pages.
        if (c.impresora == 9999)
            continue;
        for (const DRowComandaList &l : c.lstPlatos) {
            if (l.numeroMenu == 1)
                platos << l.nombre;
        }
    }
    return platos;
}

bool TestCartaPantalla::abrirEntrecotConLector(CartaPage *pagina)
{
    // The second wait starts only if the group was pressed, since the article is reachable only
    // then. Each press is retried until it succeeds, which covers the time the page needs to build
    // the cells.
    return QTest::qWaitFor([pagina] { return Pantalla::pulsarAccesible(pagina, QStringLiteral("Carnes")); })
           && QTest::qWaitFor([pagina] { return Pantalla::pulsarAccesible(pagina, QStringLiteral("Entrecot a la brasa")); });
}

void TestCartaPantalla::menuDeLaCarta()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QVERIFY(entradaDelMenu(pagina, QStringLiteral("Salir")));
    QWidget *hoja = pagina->findChild<QWidget *>(QStringLiteral("hojaInferior"));
    QCOMPARE(Pantalla::textos(Pantalla::botonesVisibles(hoja)).size(), 8);
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Salir")), Qt::LeftButton);
    QTRY_VERIFY(!pagina->findChild<QWidget *>(QStringLiteral("hojaInferior")));
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);

    // Each entry closes the menu and runs its command; none is sent without the waiter's answer.
    // The opening's last read is logged just after its answer: counted once it is in.
    QTRY_VERIFY(!s->consultas("prcs=6").isEmpty());
    struct Caso
    {
        const char *entrada;
        const char *dialogo;
    };
    // Counted before the loop and compared after it: refusing all five dialogs must leave this
    // number unchanged.
    const auto antes = s->consultas("Quorvel").size();
    for (const Caso &caso : {Caso{"Facturación parcial", "No hay artículos"}, Caso{"División parcial (SIN facturar)", "No hay artículos"},
                             Caso{"Cambiar Comensales", "Número de comensales"}, Caso{"Describir mesa", ""},
                             Caso{"Anular documento", "¿Desea anular este documento?"}}) {
        const int vistos = int(s->dialogos.vistos.size());
        // Set again in each round so that every dialog is declined, whatever the previous one used
        // up.
        s->dialogos.respuestas = {false};
        QTest::mouseClick(entradaDelMenu(pagina, QString::fromUtf8(caso.entrada)), Qt::LeftButton);
        QTRY_VERIFY(!pagina->findChild<QWidget *>(QStringLiteral("hojaInferior")));
        QTRY_COMPARE(s->dialogos.vistos.size(), vistos + 1);
        const DialogoVisto &d = s->dialogos.vistos.last();
        // The whole "or" is the condition of the conditional expression: message and yes/no
        // dialogs are compared by their text, the others by their title. "Describir mesa" expects
        // an empty title.
        QCOMPARE(d.tipo == QLatin1String("ok") || d.tipo == QLatin1String("yn") ? d.texto : d.titulo,
                 QString::fromUtf8(caso.dialogo));
    }
    QCOMPARE(s->consultas("Quorvel").size(), antes);
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Imprimir comanda")), Qt::LeftButton);
    // The one entry here that goes straight to the service: a single request, and the page stays
    // where it is.
    QTRY_COMPARE(s->consultas("prcs=27").size(), 1);
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
}

void TestCartaPantalla::comentarioDesdeLaHoja()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Comentarios cocina")), Qt::LeftButton);
    auto *formulario = pagina->findChild<HojaComentarios *>();
    QVERIFY(formulario);
    QTRY_VERIFY(formulario->isVisible());
    // The demo's actions with "Nada" last and chosen; its predefined texts; the area's print choice.
    QList<CajaTexto *> cajas = formulario->findChildren<CajaTexto *>();
    QStringList textos;
    for (CajaTexto *c : cajas)
        textos << c->texto();
    QVERIFY(textos.contains(QStringLiteral("Marchar")));
    QVERIFY(textos.contains(QStringLiteral("Nada")));
    QVERIFY(textos.contains(QStringLiteral("Sin sal")));
    auto *imprimir = formulario->findChild<QCheckBox *>();
    QVERIFY(imprimir->isChecked());
    QCOMPARE(Pantalla::nombresSinSentido(formulario), QStringList());
    const auto pulsar = [&cajas](const QString &texto) {
        for (CajaTexto *c : cajas) {
            if (c->texto() == texto)
                QTest::mouseClick(c, Qt::LeftButton);
        }
    };
    const auto boton = [formulario](const QString &texto) {
        for (auto *b : formulario->findChildren<QAbstractButton *>()) {
            if (b->text() == texto)
                return b;
        }
        return static_cast<QAbstractButton *>(nullptr);
    };
    // Empty: the sheet stays.
    QTest::mouseClick(boton(QStringLiteral("Aceptar")), Qt::LeftButton);
    // Refusing an empty text costs one dialog and keeps the sheet open. The last line of the test
    // still expects one, so the successful send adds none.
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("No hay texto para enviar"));
    QVERIFY(formulario->isVisible());

    pulsar(QStringLiteral("Marchar"));
    // Actions and predefined texts are the same kind of box but act differently: an action becomes
    // the selected one, while a predefined text is written into the field, as the next tap shows.
    QTRY_COMPARE(formulario->estado()->accionSeleccionada(), QStringLiteral("Marchar"));
    pulsar(QStringLiteral("Sin sal"));
    auto *campo = formulario->findChild<QPlainTextEdit *>();
    QCOMPARE(campo->toPlainText(), QStringLiteral("Sin sal"));
    // "&" separates the items of a query and "#" starts a fragment, so a message sent without
    // escaping would be cut short. Decoding the logged query has to give back the whole text.
    QTest::keyClicks(campo, QStringLiteral(" & #1"));
    QTest::mouseClick(imprimir, Qt::LeftButton);
    QTest::mouseClick(boton(QStringLiteral("Aceptar")), Qt::LeftButton);
    QTRY_VERIFY(!pagina->findChild<HojaComentarios *>());
    QTRY_COMPARE(s->consultas("prcs=29").size(), 1);
    const QStringList consultas = s->consultas("prcs=29");
    // The message is the action, a line break and the field's text: "Marchar", then "Sin sal &
    // #1". The unticked box travels separately as imprimir=0.
    QCOMPARE(QUrlQuery(consultas.first()).queryItemValue(QStringLiteral("msg"), QUrl::FullyDecoded),
             QStringLiteral("Marchar\nSin sal & #1"));
    QVERIFY(consultas.first().endsWith(QStringLiteral("&imprimir=0")));
    QCOMPARE(s->dialogos.vistos.size(), 1);
}

void TestCartaPantalla::borrarYRenombrarDesdeElTicket()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    pulsarArticulo(pagina, GBL::lstCarta.first().articulos.first());
    pulsarArticulo(pagina, GBL::lstCarta.first().articulos.at(1));
    QTest::mouseClick(icono(QStringLiteral("pestana")), Qt::LeftButton);
    QWidget *ticket = nullptr;
    QTRY_VERIFY((ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket"))) && ticket->isVisible());
    QTRY_COMPARE(ticket->findChildren<LineaTicket *>().size(), 2);

    // The reply for the text dialog, set before the tap that opens it. Quotes, an accented letter
    // and a character outside the basic Unicode plane check that a name comes back from the
    // service unchanged.
    s->dialogos.textos = {QStringLiteral("Caña \"grande\" 🍺")};
    QTest::mouseClick(ticket->findChildren<LineaTicket *>().first()->nombre(), Qt::LeftButton);
    QTRY_COMPARE(s->consultas("prcs=22").size(), 1);
    QTRY_COMPARE(GBL::lstDocActual.first().nombre, QStringLiteral("Caña \"grande\" 🍺"));
    // The ticket is searched for again because the read after the change rebuilds it; the pointer
    // from before the rename must not be used.
    QTRY_VERIFY((ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket")))
                && ticket->findChildren<LineaTicket *>().first()->nombre()->texto() == GBL::lstDocActual.first().nombre);

    s->dialogos.respuestas = {true};
    // The second line is the last one added and so the current one. Deleting it must also clear
    // the current line, which the end of the test checks.
    QTest::mouseClick(ticket->findChildren<LineaTicket *>().at(1)->findChild<BotonIcono *>(QStringLiteral("borrar")),
                      Qt::LeftButton);
    QTRY_COMPARE(s->consultas("prcs=9").size(), 1);
    QTRY_VERIFY(!pagina->controller()->procesando());
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QTRY_VERIFY((ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket")))
                && ticket->findChildren<LineaTicket *>().size() == 1);
    QVERIFY(!pagina->controller()->rowArtActual());
}

void TestCartaPantalla::anularCierraSinLiberar()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    pulsarArticulo(pagina, GBL::lstCarta.first().articulos.first());
    s->dialogos.respuestas = {true};
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Anular documento")), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()));
    auto *mesas = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual());
    // Both flags must be down before requests are counted: a release sent late by the tables page
    // would otherwise slip past the check for zero.
    QTRY_VERIFY(!mesas->controller()->cargando() && !mesas->controller()->procesando());
    // "BORRAR_MESA": the tables page does not release a document that is gone, and the table is free.
    QTRY_COMPARE(s->consultas("prcs=16").size(), 1);
    QCOMPARE(s->consultas("prcs=5").size(), 0);
    // The only dialog is the confirmation answered with yes; the cancel itself raises no notice.
    QCOMPARE(s->dialogos.vistos.size(), 1);
    for (const DRowMesa &m : std::as_const(GBL::lstMesas)) {
        if (m.idMesa == m_mesa.idMesa)
            QCOMPARE(m.idDocHotel, 0);
    }
}

void TestCartaPantalla::pesoYEdicionDeLinea()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta peso = pulsarEnSuGrupo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    QVERIFY(peso.idArticulo > 0);
    CambiarDatosArticulosPage *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<CambiarDatosArticulosPage *>(m_ventana->pila()->paginaActual())));
    QTRY_VERIFY(editor->findChild<QWidget *>(QStringLiteral("tecladoNumerico")));
    // The weight typed on the keypad: the first key replaces the 1.0 shown.
    for (const char *t : {"1", ".", "5"})
        QVERIFY(Pantalla::pulsar(editor, QString::fromLatin1(t)));
    // The keys build up "1", "1." and "1.5", which replace the initial 1.0 with 1.5 in the first
    // row of the editor.
    QTRY_COMPARE(editor->controller()->lstDatos().first().valor, 1.5);
    QVERIFY(Pantalla::pulsar(editor, QStringLiteral("Aceptar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    // An article sold by weight goes out as prcs=8, with the weight already set. The end of the
    // test confirms that no prcs=7 was sent, neither for the add nor for the cancelled edit.
    QTRY_COMPARE(s->consultas("prcs=8&").size(), 1);
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(pagina->controller()->rowArtActual()->morlantID, GBL::lstDocActual.first().morlantID);

    // The current line's amount opens the editor on its price.
    QWidget *activo = nullptr;
    QTRY_VERIFY((activo = m_ventana->findChild<QWidget *>(QStringLiteral("articuloActivo"))) && activo->isVisible());
    QTest::mouseClick(activo->findChild<LineaTicket *>()->importe(), Qt::LeftButton);
    QTRY_VERIFY((editor = qobject_cast<CambiarDatosArticulosPage *>(m_ventana->pila()->paginaActual())));
    QVERIFY(Pantalla::pulsar(editor, QStringLiteral("Cancelar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QCOMPARE(s->consultas("prcs=7&").size(), 0);
}

void TestCartaPantalla::menuConPlatoCompuesto()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    const DRowArticuloCarta menu = pulsarEnSuGrupo([](const DRowArticuloCarta &a) { return a.nombre == QStringLiteral("Menú del día"); });
    QVERIFY(menu.idArticulo > 0 && menu.esMenu);
    MenusPage *menus = nullptr;
    QTRY_VERIFY((menus = qobject_cast<MenusPage *>(m_ventana->pila()->paginaActual())));
    // The position in GBL::lstMenus is also the row in the table, which lets the tests address a
    // dish by name. It gives -1 when the dish is missing, hence the check before any tap.
    const auto filaDe = [](const QString &nombre) {
        for (int i = 0; i < GBL::lstMenus.size(); ++i) {
            if (GBL::lstMenus.at(i).nombre == nombre)
                return i;
        }
        return -1;
    };
    const int tortilla = filaDe(QStringLiteral("Tortilla de patatas"));
    const int albondigas = filaDe(QStringLiteral("Albóndigas en salsa"));
    QVERIFY(tortilla >= 0 && albondigas >= 0);
    // The page's current table: a tap rebuilds it, and the old one lingers hidden a moment.
    const auto tabla = [&menus]() -> TablaUnidades * {
        for (TablaUnidades *t : menus->findChildren<TablaUnidades *>()) {
            if (t->isVisible())
                return t;
        }
        return nullptr;
    };
    // Both helpers work on column 0, which belongs to the first diner. The text is empty while no
    // table is visible, so a retried comparison simply goes on waiting.
    const auto texto = [&tabla](int fila) { return tabla() ? tabla()->contenido(fila, 0).texto : QString(); };
    const auto pulsar = [&tabla](int fila) {
        // The cells are areas of a single widget, not widgets of their own, so the tap is aimed at
        // the centre of the rectangle for that row and column.
        QTest::mouseClick(tabla()->celdas(), Qt::LeftButton, {}, TablaUnidades::rectCelda(fila, 0).center());
    };
    QTRY_VERIFY(tabla());
    // The compound dish opens its buttons page; one component, handed back to the menu.
    pulsar(tortilla);
    CompuestosBotonesPage *botones = nullptr;
    QTRY_VERIFY((botones = qobject_cast<CompuestosBotonesPage *>(m_ventana->pila()->paginaActual())));
    CajaTexto *componente = nullptr;
    QTRY_VERIFY((componente = botones->findChild<CajaTexto *>(QStringLiteral("componente_1"))) && componente->isVisible());
    QTest::mouseClick(componente, Qt::LeftButton);
    QVERIFY(Pantalla::pulsar(botones, QStringLiteral("Guardar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), menus);
    // The dish is marked only when its components have been handed back, and the mark is a course
    // number ending in "º". The simple dish tapped next is marked directly, as "2º" for the second
    // course.
    QTRY_VERIFY(tabla() && texto(tortilla).endsWith(QStringLiteral("º")));
    pulsar(albondigas);
    QTRY_COMPARE(texto(albondigas), QStringLiteral("2º"));
    QVERIFY(Pantalla::pulsar(menus, QStringLiteral("Guardar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(GBL::lstDocActual.first().fichaMenu);
    // The kitchen has both dishes of diner 1.
    const QStringList platos = platosDelPrimerComensal();
    QVERIFY2(platos.contains(QStringLiteral("Tortilla de patatas")) && platos.contains(QStringLiteral("Albóndigas en salsa")),
             qPrintable(platos.join(QLatin1Char(','))));
}

void TestCartaPantalla::atrasCierraLaHojaPrimero()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Comentarios cocina")), Qt::LeftButton);
    // The sheet has to be visible before the key is sent, otherwise Esc could reach the page with
    // nothing to close and leave it.
    QTRY_VERIFY(pagina->findChild<HojaComentarios *>() && pagina->findChild<HojaComentarios *>()->isVisible());
    // Esc takes the sheet away, not the page.
    QTest::keyClick(m_ventana.get(), Qt::Key_Escape);
    QTRY_VERIFY(!pagina->findChild<HojaComentarios *>());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QCOMPARE(s->consultas("prcs=5").size(), 0);
    // With the sheet gone, back leaves the page.
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(m_ventana->pila()->paginaActual() != pagina);
}

void TestCartaPantalla::atrasMientrasSeAnula()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    pulsarArticulo(pagina, GBL::lstCarta.first().articulos.first());
    // The delay keeps the cancel in progress while the test tries to go back in two ways, with the
    // key and with a direct call.
    s->retrasar("prcs=16", 600);
    s->dialogos.respuestas = {true};
    QTest::mouseClick(entradaDelMenu(pagina, QStringLiteral("Anular documento")), Qt::LeftButton);
    // The sum is 1 as soon as processing starts, with 0 requests logged and the flag counting 1.
    // It would also be 1 when all is over, with 1 logged and the flag down, so the next line makes
    // sure that it is the first case.
    QTRY_COMPARE(s->consultas("prcs=16").size() + int(pagina->controller()->procesando()), 1);
    QVERIFY(pagina->controller()->procesando());
    // Back while the cancel is on its way leaves nothing: the page is not left, no leave is sent.
    QTest::keyClick(m_ventana.get(), Qt::Key_Escape);
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    // The page does change in the end, but through the cancel finishing, not through the two
    // attempts to go back. No release may have been sent on the way.
    QTRY_VERIFY(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()));
    QCOMPARE(s->consultas("prcs=5").size(), 0);
}

void TestCartaPantalla::panelTrasCambiarPlatos()
{
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    // Compound, menu and weight articles are left out because they open other pages, and the
    // default course must be 1 so that the unit starts where the edit below expects it.
    const DRowArticuloCarta art = pulsarEnSuGrupo(
        [](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto == 1; });
    QVERIFY(art.idArticulo > 0);
    QTRY_VERIFY(pagina->controller()->rowArtActual() && !pagina->controller()->procesando());
    const qint64 id = pagina->controller()->rowArtActual()->morlantID;
    // The line's unit moves from the first course to the second, from the ticket: units and
    // amount stay as they were.
    // The amount is found when tapped: the ticket and the panel are rebuilt by every read.
    const auto editar = [this, pagina](const std::function<QWidget *()> &importe, int deCurso, int aCurso) {
        // editar opens the editor from an amount and returns the units per course as they stood on
        // opening, before any change. If a step times out it returns an empty list, which can't
        // equal the four values expected.
        QWidget *boton = nullptr;
        if (!QTest::qWaitFor([&] { return (boton = importe()) && boton->isVisible(); }))
            return QList<double>{};
        QTest::mouseClick(boton, Qt::LeftButton);
        CambiarDatosArticulosPage *editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = qobject_cast<CambiarDatosArticulosPage *>(m_ventana->pila()->paginaActual())); }))
            return QList<double>{};
        const QList<DRowDatosArtCambiar> filas = editor->controller()->lstDatos();
        QList<double> platos;
        for (const DRowDatosArtCambiar &f : filas)
            if (f.codigo.startsWith(QLatin1String("UP")))
                platos << f.valor;
        if (deCurso > 0) {
            // Course n sits in row 2 + n of the editor: moving from 1 to 2 types 0 in row 3 and 1
            // in row 4. With deCurso 0 nothing is typed and the editor is cancelled, which makes
            // the call a plain look.
            editor->controller()->clickValor(2 + deCurso);
            editor->controller()->clickTecla(QStringLiteral("0"));
            editor->controller()->clickValor(2 + aCurso);
            editor->controller()->clickTecla(QStringLiteral("1"));
            editor->controller()->clickTecla(QStringLiteral("Aceptar"));
        } else {
            editor->controller()->clickTecla(QStringLiteral("Cancelar"));
        }
        if (!QTest::qWaitFor([&] { return m_ventana->pila()->paginaActual() == pagina && !pagina->controller()->procesando(); }))
            return QList<double>{};
        return platos;
    };
    QTest::mouseClick(icono(QStringLiteral("pestana")), Qt::LeftButton);
    const auto enElTicket = [this, id]() -> QWidget * {
        QWidget *ticket = m_ventana->findChild<QWidget *>(QStringLiteral("ticket"));
        // The line is found by its id in the object name. A null result just means that the ticket
        // is not ready, and editar keeps asking.
        LineaTicket *linea = ticket ? ticket->findChild<LineaTicket *>(QStringLiteral("linea_%1").arg(id)) : nullptr;
        return linea ? linea->importe() : nullptr;
    };
    QCOMPARE(editar(enElTicket, 1, 2), (QList<double>{1.0, 0.0, 0.0, 0.0}));
    // Back from the ticket to the articles view, since the next edit starts from the panel, which
    // must be visible.
    QTest::mouseClick(icono(QStringLiteral("pestana")), Qt::LeftButton);
    QTRY_COMPARE(s->consultas("prcs=7&accion=MODIFICAR").size(), 1);
    // The panel's amount opens the line as the service holds it now.
    QTRY_COMPARE(pagina->controller()->rowArtActual()->udsPlato2, 1);
    const auto enElPanel = [this]() -> QWidget * {
        QWidget *activo = m_ventana->findChild<QWidget *>(QStringLiteral("articuloActivo"));
        LineaTicket *linea = activo && activo->isVisible() ? activo->findChild<LineaTicket *>() : nullptr;
        return linea ? linea->importe() : nullptr;
    };
    // The unit is now in the second course: {1, 0, 0, 0} has become {0, 1, 0, 0}. Old values here
    // would mean that the panel still held the line as it was before the change.
    QCOMPARE(editar(enElPanel, 0, 0), (QList<double>{0.0, 1.0, 0.0, 0.0}));
}

void TestCartaPantalla::compuestoYMenuConLectorDePantalla()
{
    // Only what a screen reader finds and presses: names, roles, states and press actions.
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QVERIFY(abrirEntrecotConLector(pagina));
    CompuestosTablePage *tabla = nullptr;
    QTRY_VERIFY((tabla = qobject_cast<CompuestosTablePage *>(m_ventana->pila()->paginaActual())));
    const auto marcada = [this](const QString &nombre) {
        // The cell must present itself as a radio button that can be checked and is checked. A
        // missing name counts as not marked, so for the negative checks the positive ones beside
        // them show that the table is there.
        QAccessibleInterface *celda = Pantalla::accesible(m_ventana->pila()->paginaActual(), nombre);
        return celda && celda->role() == QAccessible::RadioButton && celda->state().checkable && celda->state().checked;
    };
    QTRY_VERIFY(marcada(QStringLiteral("Al punto, unidad 1")));
    QVERIFY(!marcada(QStringLiteral("Poco hecho, unidad 1")));
    QVERIFY(Pantalla::accesible(tabla, QStringLiteral("Poco hecho")));
    QVERIFY(Pantalla::accesible(tabla, QStringLiteral("Unidad 1")));
    QVERIFY(Pantalla::accesible(tabla, QStringLiteral("Plato, unidad 1: plato 2")));
    QCOMPARE(Pantalla::nombresSinSentido(tabla), QStringList());
    QVERIFY(Pantalla::pulsarAccesible(tabla, QStringLiteral("Poco hecho, unidad 1")));
    QTRY_VERIFY(marcada(QStringLiteral("Poco hecho, unidad 1")));
    // The options of a unit exclude one another: choosing one has to clear the one set by default.
    QVERIFY(!marcada(QStringLiteral("Al punto, unidad 1")));
    QVERIFY(Pantalla::pulsarAccesible(tabla, QStringLiteral("Guardar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    QCOMPARE(GBL::lstDocActual.size(), 1);
    // The sheet read again holds the side chosen.
    QVERIFY(QCoro::waitFor(GBL::oCn->getCompuestos(false, GBL::lstDocActual.first().morlantID, 0)));
    bool pocoHecho = false;
    for (const DRowComponente &c : GBL::lstCompuestos.value(0).componentes)
        pocoHecho = pocoHecho || (c.nombre == QStringLiteral("Poco hecho") && c.lstUds.value(0) == 1.0);
    QVERIFY(pocoHecho);

    // A set menu: a dish per course for the first diner, then saved.
    QTRY_VERIFY(Pantalla::pulsarAccesible(pagina, QStringLiteral("Menús")));
    QTRY_VERIFY(Pantalla::pulsarAccesible(pagina, QStringLiteral("Menú del día")));
    MenusPage *menus = nullptr;
    QTRY_VERIFY((menus = qobject_cast<MenusPage *>(m_ventana->pila()->paginaActual())));
    const QString ensalada = QStringLiteral("Menú del día, comensal 1, Ensalada mixta");
    const QString albondigas = QStringLiteral("Menú del día, comensal 1, Albóndigas en salsa");
    QTRY_VERIFY(Pantalla::accesible(menus, QStringLiteral("Comensal 1")));
    QCOMPARE(Pantalla::nombresSinSentido(menus), QStringList());
    QVERIFY(Pantalla::pulsarAccesible(menus, ensalada));
    // Once a dish is chosen its accessible name gains the course, for example ": plato 1". Finding
    // the longer name is thus the proof that the press was taken in.
    QTRY_VERIFY(Pantalla::accesible(m_ventana->pila()->paginaActual(), ensalada + QStringLiteral(": plato 1")));
    QVERIFY(Pantalla::pulsarAccesible(menus, albondigas));
    QAccessibleInterface *elegido = nullptr;
    QTRY_VERIFY((elegido = Pantalla::accesible(m_ventana->pila()->paginaActual(), albondigas + QStringLiteral(": plato 2"))));
    QVERIFY(elegido->state().checked);
    QVERIFY(Pantalla::pulsarAccesible(menus, QStringLiteral("Guardar")));
    QTRY_COMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY_WITH_TIMEOUT(!pagina->controller()->procesando(), 10000);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
    // Two lines, the meat from the first half and the menu from this one. The kitchen check then
    // looks only at dishes that belong to diner 1 of a menu.
    QCOMPARE(GBL::lstDocActual.size(), 2);
    const QStringList platos = platosDelPrimerComensal();
    QVERIFY2(platos.contains(QStringLiteral("Ensalada mixta")) && platos.contains(QStringLiteral("Albóndigas en salsa")),
             qPrintable(platos.join(QLatin1Char(','))));
}

void TestCartaPantalla::tablaConFlechas()
{
    // Tab reaches the cells; arrows move, Space and Enter choose; the keyboard stays on the
    // cell chosen although the page builds its table anew.
    CartaPage *pagina = abrirCarta();
    QVERIFY(pagina);
    QVERIFY(abrirEntrecotConLector(pagina));
    QTRY_VERIFY(qobject_cast<CompuestosTablePage *>(m_ventana->pila()->paginaActual()));
    m_ventana->activateWindow();
    // Keyboard focus is given only in an active window, so without this wait Tab and the arrows
    // could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(m_ventana.get()));
    QVERIFY(Pantalla::tabularHasta([](QWidget *w) { return w->objectName() == QLatin1String("celdas"); }));
    const auto marcada = [this](const QString &nombre) {
        QAccessibleInterface *celda = Pantalla::accesible(m_ventana->pila()->paginaActual(), nombre);
        return celda && celda->state().checked;
    };
    QVERIFY(marcada(QStringLiteral("Al punto, unidad 1")));
    // The table is one widget that holds the focus, and the cell with the keyboard is known only
    // through its accessible state. The object name alone would not tell which cell it is.
    const auto enFoco = [this](const QString &nombre) {
        QAccessibleInterface *celda = Pantalla::accesible(m_ventana->pila()->paginaActual(), nombre);
        return celda && celda->state().focused;
    };
    // Down is pressed only until the wanted cell has the focus, at most ten times so that a table
    // without it fails instead of looping. The focused widget is asked for at each press.
    for (int i = 0; i < 10 && !enFoco(QStringLiteral("Poco hecho, unidad 1")); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(enFoco(QStringLiteral("Poco hecho, unidad 1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(marcada(QStringLiteral("Poco hecho, unidad 1")));
    QVERIFY(!marcada(QStringLiteral("Al punto, unidad 1")));
    // Choosing a cell rebuilds the table, so this waits until the focus is on the cells of the new
    // one. The next Down must then start from the chosen cell, not from the top.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("celdas"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(enFoco(QStringLiteral("Al punto, unidad 1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(marcada(QStringLiteral("Al punto, unidad 1")));
    QVERIFY(!marcada(QStringLiteral("Poco hecho, unidad 1")));
}

// Creates the QApplication and runs the tests. The moc output is included below because the class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestCartaPantalla)
#include "test_carta_pantalla.moc"
