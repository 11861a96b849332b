/*
 * Drives the tables page in a real window against a test service, by mouse clicks and by direct
 * calls on the page's controller. Results are read from four places: the requests the service
 * received, the dialogs shown, the page on top of the stack, and the global lists and rows in GBL.
 * init() gives each test its own service and window and loads the areas and tables into GBL, so a
 * test starts from data it can rely on. Most waits poll, because requests and page changes finish
 * on later turns of the event loop.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "boton_icono.h"
#include "controlador.h"
#include "controlador_paginas.h"
#include "mesas_controller.h"
#include "mesas_page.h"
#include "pagina.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "rejilla_mesas.h"
#include "servicio_prueba.h"
#include "tarjeta_mesa.h"
#include "ventana_principal.h"
#include "vista_deslizable.h"

#include <SQLiteCpp/Statement.h>

#include <QTest>

namespace {

// Stands in for the order page: open until the test closes it, with a result or none.
class PaginaCarta final : public Pagina
{
    Q_OBJECT

public:
    PaginaCarta()
    {
        // The tests recognise an opened page by this name. menuDeAbajo() registers the same class
        // for two menu routes, so the name proves that a page was pushed, not which route pushed
        // it.
        setObjectName(QStringLiteral("PaginaCarta"));
        // borrarMesaNoCierraElDocumento() closes the page through this controller, handing a
        // result back to the tables page.
        setControlador(new Controlador);
    }

protected:
    QWidget *construirCuerpo() override { return new QWidget; }
};

} // namespace

// Qt Test runs init() and cleanup() around each test and around each row of a test with data, so
// the rows of mesaLibrePideComensales() don't share a service or a window. A slot ending in _data
// fills the rows of the slot with the same name.
class TestMesas final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void colores_data();
    void colores();
    void mesaLibrePideComensales_data();
    void mesaLibrePideComensales();
    void mesaOcupadaSinPreguntar();
    void borrarMesaNoCierraElDocumento();
    void atrasRechazadoMientrasCarga();
    void sinMesasSeCierra();
    void menuDeAbajo();
    void cincoColumnasSinAjuste();
    void atrasRechazadoMientrasSeAbreUnaMesa();
    void menuSobreUnaRecarga();
    void aperturaEnDudaSeRelee();
    void menuMientrasSeAbreUnaMesa();

private:
    MesasPage *abrir();
    TarjetaMesa *tarjeta(MesasPage *pagina, qint64 idMesa) const;
    void sql(const char *orden);

    // New for each test, so its request counts start from nothing. init() itself reads the tables,
    // which is why tests compare counts of "prcs=1&" with an earlier reading instead of a fixed
    // number.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
};

void TestMesas::initTestCase()
{
    Aplicacion::prepararProceso();
    // A static switch: set once here, it holds for all the tests of this process.
    PilaPaginas::s_transiciones = false;
}

void TestMesas::init()
{
    // The service has to exist before the window and before the two reads below, which it answers.
    s = std::make_unique<ServicioPrueba>();
    m_ventana = Pantalla::abrirVentana(QSize(360, 740));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    // Routes have to be known before a test pushes them: abrir() pushes kMesas, and a click on a
    // table leads to kCarta.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new MesasPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCarta), [](const QVariantList &) { return new PaginaCarta; });
    QVERIFY(QCoro::waitFor(GBL::oCn->getAreasventa()));
    // The dining room: it asks for diners.
    GBL::rowAV = GBL::lstAV.first();
    // Guards the test data: the tests that script an answer to the diners question depend on this
    // area asking it.
    QCOMPARE(GBL::rowAV.gestionComensales, 1);
    // Done after the area is chosen, since getMesasAndDocs() is given no area of its own. Tests
    // then use GBL::lstMesas.first() as a known table.
    QVERIFY(QCoro::waitFor(GBL::oCn->getMesasAndDocs()));
}

void TestMesas::cleanup()
{
    // The tables page refuses back while it loads or opens a table: let it finish first.
    Pantalla::cerrarVentana(m_ventana, [](Pagina *pagina) {
        // Pages of other types give null here and need no wait. A QVERIFY that fails inside the
        // lambda returns from the lambda, not from cleanup(), so the service is still released
        // below.
        if (auto *mesas = qobject_cast<MesasPage *>(pagina)) {
            QVERIFY(QTest::qWaitFor(
                [mesas] { return !mesas->controller()->cargando() && !mesas->controller()->procesando(); }, 10000));
        }
    });
    // Released after the window, so a request the tables page was still waiting for had a service
    // to answer it.
    s.reset();
}

// Pushes the tables page and waits up to ten seconds for its first load. Returns null both when
// another page is on top and when the load doesn't end, so callers check the pointer before using
// it. QVERIFY can't be used here because it returns without a value.
MesasPage *TestMesas::abrir()
{
    Navegacion::push(QLatin1String(Rutas::kMesas));
    auto *pagina = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual());
    if (!pagina || !QTest::qWaitFor([pagina] { return !pagina->controller()->cargando(); }, 10000))
        return nullptr;
    return pagina;
}

// Finds the card by table id, passing over hidden ones so that a click lands on a card a user
// could press. Null when the table has no visible card.
TarjetaMesa *TestMesas::tarjeta(MesasPage *pagina, qint64 idMesa) const
{
    for (auto *t : pagina->findChildren<TarjetaMesa *>()) {
        if (t->mesa().idMesa == idMesa && t->isVisible())
            return t;
    }
    return nullptr;
}

void TestMesas::sql(const char *orden)
{
    // Holds the store's mutex for the whole statement, so the change can't fall in the middle of
    // work done by another holder of it.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    s->almacen().db().exec(orden);
}

void TestMesas::colores_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QColor>("claro");
    QTest::addColumn<QColor>("fuerte");
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QColor>("franja");
    // fromRgba() keeps the top byte as alpha: 0xFFC8E6C9 becomes alpha 255, red 200, green 230,
    // blue 201. Alpha counts when two QColor values are compared.
    const auto c = [](QRgb v) { return QColor::fromRgba(v); };
    QTest::newRow("green, negro") << "green" << c(0xFFC8E6C9) << c(0xFF81C784) << qint64(1) << c(0xFF000000);
    QTest::newRow("yellow, azul oscuro") << "yellow" << c(0xFFFFF9C4) << c(0xFFFFF176) << qint64(2) << c(0xFF1976D2);
    QTest::newRow("red, naranja") << "red" << c(0xFFFFCDD2) << c(0xFFE57373) << qint64(3) << c(0xFFFF9800);
    QTest::newRow("magenta es azul, morado") << "magenta" << c(0xFFBBDEFB) << c(0xFF64B5F6) << qint64(4) << c(0xFFE040FB);
    // A name the lookup doesn't know gets the grey pair. "blue" is such a name, although "magenta"
    // gives blue tones.
    QTest::newRow("otro nombre, marrón") << "blue" << c(0xFFFAFAFA) << c(0xFFE0E0E0) << qint64(5) << c(0xFF795548);
    QTest::newRow("vacío, 0") << "" << c(0xFFFAFAFA) << c(0xFFE0E0E0) << qint64(0) << c(0xFFE0E0E0);
    // The capital letter matters: "Green" gets the grey pair while "green" gets the green one.
    // Code 6 is just past the last code with a colour of its own, 5.
    QTest::newRow("6 es gris") << "Green" << c(0xFFFAFAFA) << c(0xFFE0E0E0) << qint64(6) << c(0xFFE0E0E0);
    // Name and code are looked up apart: a known name keeps its greens while the code falls back
    // to grey.
    QTest::newRow("negativo es gris") << "green" << c(0xFFC8E6C9) << c(0xFF81C784) << qint64(-1) << c(0xFFE0E0E0);
}

void TestMesas::colores()
{
    QFETCH(QString, nombre);
    QFETCH(qint64, codigo);
    const QList<QColor> par = TarjetaMesa::getColorCard(nombre);
    // value() gives an invalid colour when the list is too short, so a wrong size fails the
    // comparison instead of reading past the end.
    QTEST(par.value(0), "claro");
    QTEST(par.value(1), "fuerte");
    QTEST(TarjetaMesa::getColorFromInt(codigo), "franja");
}

void TestMesas::mesaLibrePideComensales_data()
{
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("comensales");
    QTest::newRow("tres") << true << "3" << qint64(3);
    QTest::newRow("vacío: ninguno") << true << QString() << qint64(0);
    // The -1 marks a number that must not be used: the test returns on the cancelled path before
    // it looks at it.
    QTest::newRow("cancelado: no se abre") << false << "3" << qint64(-1);
}

void TestMesas::mesaLibrePideComensales()
{
    QFETCH(bool, acepta);
    QFETCH(QString, texto);
    QFETCH(qint64, comensales);
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    const DRowMesa libre = GBL::lstMesas.first();
    // A table with no document is a free one, the case in which the diners are asked for.
    QCOMPARE(libre.idDocHotel, 0);
    // Both answers are scripted before the click because the dialog takes them as soon as it
    // opens.
    s->dialogos.respuestas = {acepta};
    s->dialogos.textos = {texto};
    QTest::mouseClick(tarjeta(pagina, libre.idMesa), Qt::LeftButton);
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Número de comensales"));
    if (!acepta) {
        // The scripted dialog answered at once: the opening has already ended.
        QVERIFY(!pagina->controller()->procesando());
        // Cancelling must leave no trace on the service: the opening request was not sent.
        QCOMPARE(s->consultas("prcs=2&").size(), 0);
        QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
        return;
    }
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    // value(0) gives an empty string if no request arrived, so the check fails cleanly. For table
    // 12 and the answer "3" the request must contain "&id_mesa=12&comensales=3".
    QVERIFY(s->consultas("prcs=2&").value(0).contains(QStringLiteral("&id_mesa=%1&comensales=%2").arg(libre.idMesa).arg(comensales)));
    QCOMPARE(GBL::rowMesaActual.idMesa, libre.idMesa);
    QCOMPARE(GBL::rowMesaActual.comensales, comensales);
    // The copy holds the lines found on opening, and a free table has none;
    // mesaOcupadaSinPreguntar() checks the opposite case.
    QVERIFY(GBL::lstDocActualCopia.isEmpty());
    // Leaving the order page releases the document and reads the tables again.
    const auto lecturas = s->consultas("prcs=1&").size();
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_COMPARE(s->consultas("prcs=5").size(), 1);
    // The new read is awaited before cargando() is tested. The other way round, the second wait
    // could pass before the reload had begun.
    QTRY_VERIFY(s->consultas("prcs=1&").size() > lecturas);
    QTRY_VERIFY(!pagina->controller()->cargando());
    QVERIFY(GBL::lstDocActual.isEmpty());
}

void TestMesas::mesaOcupadaSinPreguntar()
{
    // Another waiter left a line on the first table.
    const DRowMesa mesa = GBL::lstMesas.first();
    // Kept so that the test can return to its own device identity before it opens the page.
    const QString yo = GBL::idMovil;
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("otro-camarero"));
    QVERIFY(QCoro::waitFor(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2)));
    QVERIFY(QCoro::waitFor(GBL::oCn->addUpdArticulo(1001, 1)));
    // Releases the document but leaves the line on it, so the table stays occupied for the next
    // device.
    QCoro::waitFor(GBL::oCn->closeDoc());
    s->comoDispositivo(QStringLiteral("89"), yo);
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    TarjetaMesa *t = tarjeta(pagina, mesa.idMesa);
    // The row copied above predates the other waiter's visit, so occupancy is checked on the card,
    // which shows what the page has read since.
    QVERIFY(t && t->mesa().idDocHotel != 0 && t->mesa().estadoMesa > 0);
    QTest::mouseClick(t, Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    QVERIFY(s->dialogos.vistos.isEmpty());
    // Zero although the other device opened the table for 2: nobody was asked for a number this
    // time.
    QCOMPARE(GBL::rowMesaActual.comensales, 0);
    // What the table held when it was opened.
    QCOMPARE(GBL::lstDocActualCopia.size(), 1);
    QCOMPARE(GBL::lstDocActualCopia.size(), GBL::lstDocActual.size());
}

void TestMesas::borrarMesaNoCierraElDocumento()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjeta(pagina, GBL::lstMesas.first().idMesa), Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    // Closes the order page with the result that says the table was deleted. With that result the
    // tables page must not send the release request, which a plain return does send once.
    m_ventana->pila()->paginaActual()->controlador()->cerrarPagina(QString::fromLatin1(MesasController::kBorrarMesa));
    QTRY_VERIFY(m_ventana->pila()->paginaActual() == pagina && !pagina->controller()->cargando());
    QCOMPARE(s->consultas("prcs=5").size(), 0);
}

void TestMesas::atrasRechazadoMientrasCarga()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    // The delay keeps the reload running long enough for the attempt to go back to fall inside it.
    s->retrasar("prcs=1", 800);
    pagina->controller()->refreshMesas();
    QVERIFY(pagina->controller()->cargando());
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY(!pagina->controller()->cargando());
    // Lifts the delay, after which the same call to go back must succeed and leave one page on the
    // stack.
    s->servidor().quitarFallos();
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->profundidad(), 1);
}

void TestMesas::sinMesasSeCierra()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    sql("DELETE FROM mesas WHERE area = 1");
    pagina->controller()->refreshMesas();
    // The test doesn't go back itself: the page closes on finding no tables.
    QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
}

void TestMesas::menuDeAbajo()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    const auto menu = [pagina] {
        for (auto *b : pagina->findChildren<BotonIcono *>()) {
            if (b->accessibleName() == QStringLiteral("Menú"))
                return b;
        }
        // The cast is needed because a lambda without a declared return type must return the same
        // type everywhere, and a bare nullptr has another.
        return static_cast<BotonIcono *>(nullptr);
    };
    // Searches for the sheet on each call, since it is gone once the menu closes. Null without a
    // sheet, so the lambda can be polled while the menu opens.
    const auto entrada = [pagina](const QString &nombre) {
        QWidget *hoja = pagina->findChild<QWidget *>(QStringLiteral("hojaInferior"));
        return hoja ? hoja->findChild<BotonIcono *>(nombre) : nullptr;
    };
    QTest::mouseClick(menu(), Qt::LeftButton);
    QTRY_VERIFY(entrada(QStringLiteral("Salir")) && entrada(QStringLiteral("Salir"))->isVisible());
    QVERIFY(entrada(QStringLiteral("Cocina")) && entrada(QStringLiteral("Recuperar documento")));
    // "Salir" closes the menu only.
    const auto lecturas = s->consultas("prcs=1&").size();
    QTest::mouseClick(entrada(QStringLiteral("Salir")), Qt::LeftButton);
    QTRY_VERIFY(!pagina->findChild<QWidget *>(QStringLiteral("hojaInferior")));
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QCOMPARE(s->consultas("prcs=1&").size(), lecturas);
    // The other entries open their page, and the tables are read again on return.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCocinaCamarero), [](const QVariantList &) { return new PaginaCarta; });
    QTest::mouseClick(menu(), Qt::LeftButton);
    QTRY_VERIFY(entrada(QStringLiteral("Cocina")));
    QTest::mouseClick(entrada(QStringLiteral("Cocina")), Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(s->consultas("prcs=1&").size() > lecturas);
    // The menu button is disabled while procesando() holds, as menuMientrasSeAbreUnaMesa() shows,
    // so the next click has to wait for this.
    QTRY_VERIFY(!pagina->controller()->procesando());
    // Chosen while the tables reload, an entry opens its page once they are in.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kRecuperarDoc), [](const QVariantList &) { return new PaginaCarta; });
    s->retrasar("prcs=1", 600);
    pagina->controller()->refreshMesas();
    QVERIFY(pagina->controller()->cargando());
    QTest::mouseClick(menu(), Qt::LeftButton);
    QTRY_VERIFY(entrada(QStringLiteral("Recuperar documento")));
    QTest::mouseClick(entrada(QStringLiteral("Recuperar documento")), Qt::LeftButton);
    // The choice is held back while the tables load, without a dialog, and carried out when they
    // have arrived.
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    QVERIFY(!pagina->controller()->cargando());
    QVERIFY(s->dialogos.vistos.isEmpty());
}

void TestMesas::cincoColumnasSinAjuste()
{
    // Set before the page is built. With no column count configured the grid uses 5. init()
    // assigns the row again, so the change doesn't reach the next test.
    GBL::rowAV.numColsMesas = 0;
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    auto *rejilla = pagina->findChild<RejillaMesas *>(QStringLiteral("rejillaMesas"));
    QVERIFY(rejilla);
    QCOMPARE(rejilla->columnas(), 5);
    // Cells as tall as wide, less 5; the tab icon swaps to the documents.
    TarjetaMesa *t = tarjeta(pagina, GBL::lstMesas.first().idMesa);
    QTRY_VERIFY(t && t->width() > 0);
    // Integer arithmetic: a grid 360 wide gives 360 / 5 - 5 = 67.
    QCOMPARE(t->height(), rejilla->width() / 5 - 5);
    auto *vista = pagina->findChild<VistaDeslizable *>();
    QVERIFY(vista);
    // Toggles between the tables, index 0, and the documents, index 1. The index changes at once,
    // while the documents widget may take a few turns of the event loop to show.
    pagina->controller()->cambiarTab();
    QCOMPARE(vista->paginaActual(), 1);
    QTRY_VERIFY(pagina->findChild<QWidget *>(QStringLiteral("documentos"))
                && pagina->findChild<QWidget *>(QStringLiteral("documentos"))->isVisible());
    pagina->controller()->cambiarTab();
    QCOMPARE(vista->paginaActual(), 0);
}

void TestMesas::atrasRechazadoMientrasSeAbreUnaMesa()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    // Holds the opening request so that the test can act between the click and the order page.
    s->retrasar("prcs=2", 500);
    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjeta(pagina, GBL::lstMesas.first().idMesa), Qt::LeftButton);
    QTRY_VERIFY(pagina->controller()->procesando());
    // Leaving now would strand the table's document on the service.
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    // This time the order page is on top: going back is allowed and releases the document, with
    // one request.
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_COMPARE(s->consultas("prcs=5").size(), 1);
}

void TestMesas::menuSobreUnaRecarga()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    s->retrasar("prcs=1", 300);
    pagina->controller()->refreshMesas();
    for (auto *b : pagina->findChildren<BotonIcono *>()) {
        if (b->accessibleName() == QStringLiteral("Menú"))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Looked up without waiting: the menu must open at once even though a reload is running. The
    // same sheet has to outlive that reload, since the pointer is used after it.
    QWidget *hoja = pagina->findChild<QWidget *>(QStringLiteral("hojaInferior"));
    QVERIFY(hoja);
    // The reload draws the page anew under the open menu: its entries stay on top.
    QTRY_VERIFY(!pagina->controller()->cargando());
    auto *salir = hoja->findChild<BotonIcono *>(QStringLiteral("Salir"));
    QVERIFY(salir);
    // childAt() gives the topmost child at a point in page coordinates, hence the mapping of the
    // button's centre. Anything the reload had placed over the sheet would be returned instead.
    QTRY_COMPARE(pagina->childAt(salir->mapTo(pagina, salir->rect().center())), salir);
    QTest::mouseClick(salir, Qt::LeftButton);
    QTRY_VERIFY(!pagina->findChild<QWidget *>(QStringLiteral("hojaInferior")));
}

void TestMesas::aperturaEnDudaSeRelee()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    const DRowMesa mesa = GBL::lstMesas.first();
    QCOMPARE(mesa.idDocHotel, 0);
    // The service opens the table, then dies before its answer and is back a second later.
    servicio::Fallo caida;
    caida.tipo = servicio::Fallo::Tipo::caida;
    caida.ms = 1000;
    // Tied to the opening request, so the other requests are affected just while the service is
    // down.
    s->servidor().inyectarFallo("prcs=2", caida);
    s->dialogos.respuestas = {true};
    const auto lecturas = s->consultas("prcs=1&").size();
    QTest::mouseClick(tarjeta(pagina, mesa.idMesa), Qt::LeftButton);
    // The client can't know whether the table was opened, and the dialog has to say that it may
    // have been.
    QTRY_VERIFY(!s->dialogos.vistos.isEmpty() && s->dialogos.vistos.last().texto.contains(ConexionWCF::kPuedeHecho));
    s->servidor().quitarFallos();
    // Once it answers the tables are read again, without a tap: the table shows open.
    QTRY_VERIFY_WITH_TIMEOUT(s->consultas("prcs=1&").size() > lecturas && !pagina->controller()->procesando(), 10000);
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    // Searched by id in the list as it is now; the copy taken before the click still shows the
    // table free.
    const auto abierta = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                      [&mesa](const DRowMesa &m) { return m.idMesa == mesa.idMesa; });
    QVERIFY(abierta != GBL::lstMesas.cend());
    QVERIFY(abierta->idDocHotel != 0);
}

void TestMesas::menuMientrasSeAbreUnaMesa()
{
    MesasPage *pagina = abrir();
    QVERIFY(pagina);
    s->retrasar("prcs=2", 500);
    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjeta(pagina, GBL::lstMesas.first().idMesa), Qt::LeftButton);
    QTRY_VERIFY(pagina->controller()->procesando());
    // Its page is on the way: the menu waits, and a page of it asked for meanwhile says why.
    BotonIcono *menu = nullptr;
    // Keeps the match while passing over the other buttons, or leaves null if there is none.
    for (auto *b : pagina->findChildren<BotonIcono *>())
        menu = b->accessibleName() == QStringLiteral("Menú") ? b : menu;
    QVERIFY(menu && !menu->isEnabled());
    const auto vistos = s->dialogos.vistos.size();
    // Called on the controller directly because the button that leads there is disabled. The call
    // must end with one message and leave the opening under way undisturbed.
    QCoro::waitFor(pagina->controller()->recuperarDocumento());
    QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Espere a que termine de abrirse la mesa"));
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaCarta"));
    QCoro::waitFor(m_ventana->pila()->volver());
}

QTEST_MAIN(TestMesas)
#include "test_mesas.moc"
