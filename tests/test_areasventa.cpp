/*
 * Tests the sales-area page in a real window against the in-process service: sign-in, version
 * warning, opening an area, failures, going back and card widths. Each test gets a new service and
 * window, adjusts the stored configuration, scripts the dialog answers and only then opens the
 * page, because loading starts at once. Results are checked on three sides: what the page shows,
 * the GBL lists it fills and the requests that reached the service. Loading and navigation are
 * asynchronous, hence the QTRY checks.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "areasventa_controller.h"
#include "areasventa_page.h"
#include "controlador.h"
#include "pagina.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "tarjeta_area.h"
#include "text_extendido.h"
#include "ventana_principal.h"

#include <SQLiteCpp/Statement.h>

#include <QPushButton>
#include <QTest>

namespace {

// Stands in for the tables page: stays open until the test closes it.
class PaginaMesas final : public Pagina
{
    Q_OBJECT

public:
    PaginaMesas()
    {
        // The tests recognise the page on top of the stack by this object name.
        setObjectName(QStringLiteral("PaginaMesas"));
        setControlador(new Controlador);
    }

protected:
    QWidget *construirCuerpo() override { return new QWidget; }
};

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList lineasDeRegistro;

void guardarRegistro(QtMsgType, const QMessageLogContext &, const QString &mensaje)
{
    lineasDeRegistro.append(mensaje);
}

} // namespace

class TestAreasVenta final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test runs a slot ending in _data first, and then the slot of the same name once for each
    // row.
    void entrada_data();
    void entrada();
    void versionDistintaAvisaYSigue();
    void abrirArea();
    void areaQueNoSePuedeAbrir();
    void leerConfiguraciones();
    void atrasMientrasCarga();
    void tarjetasAnchas_data();
    void tarjetasAnchas();

private:
    AreasVentaPage *abrir();
    void conPaginaDeMesas();
    void configurar(const char *clave, const char *valor);
    QList<TarjetaArea *> tarjetas(AreasVentaPage *pagina) const;

    // Declared before the window, so that it is destroyed after it.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
};

void TestAreasVenta::initTestCase()
{
    Aplicacion::prepararProceso();
    // Without transitions, a page change does not have to wait for an animation.
    PilaPaginas::s_transiciones = false;
}

void TestAreasVenta::init()
{
    s = std::make_unique<ServicioPrueba>();
    m_ventana = Pantalla::abrirVentana(QSize(360, 740));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kAreasVenta),
                                     [](const QVariantList &) { return new AreasVentaPage; });
}

void TestAreasVenta::cleanup()
{
    // The window closes first, so its pages are gone before the service they talk to stops.
    Pantalla::cerrarVentana(m_ventana);
    s.reset();
}

void TestAreasVenta::conPaginaDeMesas()
{
    // Left out of init, so only the tests that get as far as the tables register this route.
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new PaginaMesas; });
}

void TestAreasVenta::configurar(const char *clave, const char *valor)
{
    // Writes to the service's database behind its back, so it takes the store's lock. Call it
    // before the page opens, which is when the configuration is read.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(), "UPDATE config SET valor = ? WHERE clave = ?");
    q.bind(1, valor);
    q.bind(2, clave);
    // Exactly one row must change; a misspelt key would update none and be noticed here.
    QCOMPARE(q.exec(), 1);
}

AreasVentaPage *TestAreasVenta::abrir()
{
    Navegacion::push(QLatin1String(Rutas::kAreasVenta));
    // Waits up to 10 seconds for one of two ends. The page is compared with the top of the stack
    // before its controller is touched, because a failed start-up closes the page and the pointer
    // may no longer be valid. For the same reason the caller gets null once the page has gone.
    auto *pagina = qobject_cast<AreasVentaPage *>(m_ventana->pila()->paginaActual());
    // Loaded, or already closed by a failed start-up.
    (void)QTest::qWaitFor([this, pagina] { return m_ventana->pila()->paginaActual() != pagina || !pagina->controller()->cargando(); },
                    10000);
    return m_ventana->pila()->paginaActual() == pagina ? pagina : nullptr;
}

QList<TarjetaArea *> TestAreasVenta::tarjetas(AreasVentaPage *pagina) const
{
    QList<TarjetaArea *> visibles;
    for (auto *t : pagina->findChildren<TarjetaArea *>()) {
        // Hidden cards are left out, so the count is what a waiter would see.
        if (t->isVisible())
            visibles.append(t);
    }
    return visibles;
}

void TestAreasVenta::entrada_data()
{
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("dentro");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("código de Marta") << true << "1234" << true << "Marta";
    QTest::newRow("código rechazado") << true << "9911" << false << QString();
    QTest::newRow("vacío, enviado tal cual") << true << QString() << false << QString();
    // The code is a valid one here, which shows that cancelling alone keeps the waiter out.
    QTest::newRow("cancelado") << false << "1234" << false << QString();
}

void TestAreasVenta::entrada()
{
    QFETCH(bool, acepta);
    QFETCH(QString, codigo);
    QFETCH(bool, dentro);
    s->dialogos.respuestas = {acepta};
    s->dialogos.textos = {codigo};
    lineasDeRegistro.clear();
    // The handler is in place only while the page opens. It is put back before any check, since a
    // failed check returns from the test at once and would leave it installed.
    const auto anterior = qInstallMessageHandler(guardarRegistro);
    AreasVentaPage *pagina = abrir();
    qInstallMessageHandler(anterior);
    QCOMPARE(pagina != nullptr, dentro);
    QVERIFY(!s->dialogos.vistos.isEmpty());
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Usuario"));
    // Accepting sends one sign-in request, even with an empty code; cancelling sends none.
    QCOMPARE(s->consultas("prcs=25").size(), acepta ? 1 : 0);
    if (acepta && !dentro)
        QCOMPARE(s->dialogos.vistos.last().titulo, QStringLiteral("Error"));
    // The code is never shown or logged, whatever happened to it.
    if (!codigo.isEmpty()) {
        for (const auto &d : std::as_const(s->dialogos.vistos))
            QVERIFY2(!d.texto.contains(codigo) && !d.titulo.contains(codigo), qPrintable(d.texto));
        for (const QString &l : std::as_const(lineasDeRegistro))
            QVERIFY2(!l.contains(codigo), qPrintable(l));
    }
    // A failed sign-in returns to the starting page, the only one left on the stack, without
    // having asked for the areas.
    if (!dentro) {
        QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
        QCOMPARE(s->consultas("prcs=0&").size(), 0);
        return;
    }
    QCOMPARE(tarjetas(pagina).size(), GBL::lstAV.size());
    // Other tests here use a second area, so the demo data has to bring at least two.
    QVERIFY(GBL::lstAV.size() >= 2);
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());
    auto *usuario = pagina->findChild<TextEx *>(QStringLiteral("usuario"));
    QVERIFY(usuario);
    // Compares with the "usuario" column of the current row.
    QTEST(usuario->textoMostrado(), "usuario");
}

void TestAreasVenta::versionDistintaAvisaYSigue()
{
    configurar("version", "16");
    configurar("pedirUsuario", "0");
    AreasVentaPage *pagina = abrir();
    QVERIFY(pagina);
    // The warning is the only dialog: it does not stop the start-up, and the areas still load.
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Versión incorrecta de datos"));
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("Necesita actualizar el programa o el servicio"));
    // No sign-in asked for: no dialog and no name.
    QVERIFY(!tarjetas(pagina).isEmpty());
    QCOMPARE(pagina->findChild<TextEx *>(QStringLiteral("usuario"))->textoMostrado(), QString());
}

void TestAreasVenta::abrirArea()
{
    configurar("pedirUsuario", "0");
    conPaginaDeMesas();
    AreasVentaPage *pagina = abrir();
    QVERIFY(pagina);
    AreasVentaController *c = pagina->controller();
    TarjetaArea *primera = tarjetas(pagina).value(0);
    QVERIFY(primera);
    // Noted before the click, to check afterwards that the area opened is the one touched.
    const qint64 area = primera->area().morlantID;
    QTest::mouseClick(primera, Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaMesas"));
    QCOMPARE(GBL::rowAV.morlantID, area);
    QVERIFY(!GBL::lstCarta.isEmpty() && !GBL::lstMesas.isEmpty());
    // The controller stays busy for as long as the page above is open, not just while the card and
    // tables are read.
    QVERIFY(c->procesando());
    // Busy while the tables are open: another open does nothing.
    const auto cartas = s->consultas("prcs=4&").size();
    QCoro::waitFor(c->pageMesas(GBL::lstAV.last()));
    QCOMPARE(s->consultas("prcs=4&").size(), cartas);
    // Back from the tables: the areas take taps again.
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(!c->procesando());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTest::mouseClick(tarjetas(pagina).value(0), Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaMesas"));
    // Leaving the areas empties what they filled.
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(!c->procesando());
    // The first return closed the tables; this one closes the areas page itself, which clears the
    // shared lists.
    QCoro::waitFor(m_ventana->pila()->volver());
    QVERIFY(GBL::lstAV.isEmpty() && GBL::lstCarta.isEmpty() && GBL::lstMesas.isEmpty());
}

void TestAreasVenta::areaQueNoSePuedeAbrir()
{
    configurar("pedirUsuario", "0");
    conPaginaDeMesas();
    AreasVentaPage *pagina = abrir();
    QVERIFY(pagina);
    // The card cannot be read: its error, then the page's; the tables are never asked for.
    servicio::Fallo fallo;
    // The service answers every card request with status 500 until the faults are removed.
    fallo.tipo = servicio::Fallo::Tipo::estado;
    fallo.estado = 500;
    s->servidor().inyectarFallo("prcs=4", fallo);
    QTest::mouseClick(tarjetas(pagina).value(0), Qt::LeftButton);
    QTRY_COMPARE(s->dialogos.vistos.size(), 2);
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Error leyendo carta y mesas"));
    // The "&" keeps requests such as prcs=10 from being counted as the tables' request.
    QCOMPARE(s->consultas("prcs=1&").size(), 0);
    QTRY_VERIFY(!pagina->controller()->procesando());
    s->servidor().quitarFallos();
    // An area without tables: the same message, and the list stays usable.
    {
        // The block releases the lock before the click below, which makes the service read this
        // same database.
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(), "DELETE FROM mesas WHERE area = ?");
        // qint64 is long long, while std::int64_t is long on 64-bit Linux; the cast gives bind the
        // exact type it takes.
        q.bind(1, static_cast<std::int64_t>(tarjetas(pagina).value(1)->area().morlantID));
        q.exec();
    }
    QTest::mouseClick(tarjetas(pagina).value(1), Qt::LeftButton);
    // Just one dialog more, from 2 to 3: here the reads themselves do not report an error, so only
    // the page's own message appears.
    QTRY_COMPARE(s->dialogos.vistos.size(), 3);
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Error leyendo carta y mesas"));
    QTRY_VERIFY(!pagina->controller()->procesando());
    // After both failures, the first area, whose card could not be read before, now opens.
    QTest::mouseClick(tarjetas(pagina).value(0), Qt::LeftButton);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("PaginaMesas"));
}

void TestAreasVenta::atrasMientrasCarga()
{
    configurar("pedirUsuario", "0");
    // The half second holds the areas' answer back long enough to press back in the middle of the
    // load.
    s->retrasar("prcs=0", 500);
    // Pushed directly, because abrir() would wait until the load had finished.
    Navegacion::push(QLatin1String(Rutas::kAreasVenta));
    auto *pagina = qobject_cast<AreasVentaPage *>(m_ventana->pila()->paginaActual());
    QVERIFY(pagina);
    // Once this request has been logged, the start-up is known to be under way.
    QTRY_VERIFY(s->consultas("prcs=23").size() == 1);
    // Back while the areas load leaves the page where it is; once loaded, it leaves.
    QCoro::waitFor(m_ventana->pila()->volver());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_VERIFY(!pagina->controller()->cargando());
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(m_ventana->pila()->paginaActual() != pagina);
}

void TestAreasVenta::leerConfiguraciones()
{
    // One accepted dialog and one code are enough for the first sign-in, as Javier.
    s->dialogos.respuestas = {true};
    s->dialogos.textos = {QStringLiteral("5678")};
    AreasVentaPage *pagina = abrir();
    QVERIFY(pagina);
    QCOMPARE(pagina->findChild<TextEx *>(QStringLiteral("usuario"))->textoMostrado(), QStringLiteral("Javier"));
    // Signs in again, as the other waiter this time.
    s->dialogos.respuestas = {true, true};
    s->dialogos.textos = {QStringLiteral("1234")};
    auto *boton = pagina->findChild<QPushButton *>(QStringLiteral("leerConfiguraciones"));
    QVERIFY(boton);
    QTest::mouseClick(boton, Qt::LeftButton);
    QTRY_COMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Proceso concluido"));
    QCOMPARE(s->consultas("prcs=24").size(), 1);
    // The name on the page has to follow the second sign-in without the page being opened again.
    QTRY_COMPARE(pagina->findChild<TextEx *>(QStringLiteral("usuario"))->textoMostrado(), QStringLiteral("Marta"));
    QVERIFY(!tarjetas(pagina).isEmpty());
}

void TestAreasVenta::tarjetasAnchas_data()
{
    QTest::addColumn<int>("ventana");
    QTest::addColumn<int>("tarjeta");
    // 95 % of 280 is 266, below the minimum, so the card stays at 300. The other rows follow the
    // percentage: 360 gives 342 and 1280 gives 1216.
    QTest::newRow("teléfono estrecho: nunca menos de 300") << 280 << 300;
    QTest::newRow("teléfono: 95 %") << 360 << 342;
    QTest::newRow("tableta apaisada") << 1280 << 1216;
}

void TestAreasVenta::tarjetasAnchas()
{
    QFETCH(int, ventana);
    QFETCH(int, tarjeta);
    configurar("pedirUsuario", "0");
    m_ventana->resize(ventana, 740);
    AreasVentaPage *pagina = abrir();
    QVERIFY(pagina);
    // The page must have taken the window's width before the card's width means anything.
    QTRY_COMPARE(pagina->width(), ventana);
    QTRY_COMPARE(tarjetas(pagina).value(0)->width(), tarjeta);
}

// Supplies main() with a QApplication. The moc file is included below because classes with
// Q_OBJECT are defined in this source file.
QTEST_MAIN(TestAreasVenta)
#include "test_areasventa.moc"
