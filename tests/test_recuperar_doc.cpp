/*
 * Drives the recover-document page through a real window against a reference service held by the
 * test itself. For each test, init builds a fresh service and window and loads the areas and the
 * card. documentoCobrado then leaves one paid document behind, abrirRecuperar walks from the
 * tables page's menu to the page under test, and the test taps its card and checks the dialogs,
 * the logged posts and the page on top. documentoCobrado has to come before abrirRecuperar,
 * because the page reads its list as it opens.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "mesas_controller.h"
#include "mesas_page.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "recuperar_doc_controller.h"
#include "recuperar_doc_page.h"
#include "servicio_prueba.h"
#include "tarjeta_documento.h"
#include "text_extendido.h"
#include "ventana_principal.h"

#include <SQLiteCpp/Statement.h>

#include <QTest>

// Bringing a paid document back to its table, from the tables page's menu, against the
// reference service.
class TestRecuperarDoc final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sinDocumentos_data();
    void sinDocumentos();
    void recuperarDesdeLaLista();
    void recuperadoPorOtroSeRechaza();
    void recuperadoEnDuda();

private:
    // The tables page of the terrace, then the recover page from its menu.
    RecuperarDocPage *abrirRecuperar();
    // A document of the terrace's first table, with a line, closed as paid; its table's name.
    QString documentoCobrado();
    QList<TarjetaDocumento *> tarjetas(RecuperarDocPage *pagina) const;
    QStringList posts() const;

    // Created before the window and released after it: cleanup closes the pages while the service
    // can still answer them.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
};

void TestRecuperarDoc::initTestCase()
{
    Aplicacion::prepararProceso();
    // abrirRecuperar reads paginaActual() straight after a push, with no wait for an animated page
    // change.
    PilaPaginas::s_transiciones = false;
}

void TestRecuperarDoc::init()
{
    s = std::make_unique<ServicioPrueba>();
    // The card width checked in recuperarDesdeLaLista, at least 340, is measured against these 360
    // pixels.
    m_ventana = Pantalla::abrirVentana(QSize(360, 740));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new MesasPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kRecuperarDoc),
                                     [](const QVariantList &) { return new RecuperarDocPage; });
    QVERIFY(QCoro::waitFor(GBL::oCn->getAreasventa()));
    // The terrace becomes the current area, and the tables read later are those of rowAV. With no
    // area of that name rowAV would keep its former value.
    for (const DRowAreaVenta &av : std::as_const(GBL::lstAV)) {
        if (av.nombre == QLatin1String("Terraza"))
            GBL::rowAV = av;
    }
    // documentoCobrado takes the first article of the first group from this card.
    QVERIFY(QCoro::waitFor(GBL::oCn->getCarta()));
}

void TestRecuperarDoc::cleanup()
{
    // A tables page still loading or processing gets up to 10 s to finish before the window goes
    // and the service after it.
    Pantalla::cerrarVentana(m_ventana, [](Pagina *pagina) {
        if (auto *mesas = qobject_cast<MesasPage *>(pagina)) {
            QVERIFY(QTest::qWaitFor(
                [mesas] { return !mesas->controller()->cargando() && !mesas->controller()->procesando(); }, 10000));
        }
    });
    s.reset();
}

// Gives null as soon as one stage fails, so callers check the result before using it. Each stage
// waits for the one before: the tables loaded, the menu sheet's entry visible, the recover page on
// top and its own list read.
RecuperarDocPage *TestRecuperarDoc::abrirRecuperar()
{
    Navegacion::push(QLatin1String(Rutas::kMesas));
    auto *mesas = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual());
    if (!mesas || !QTest::qWaitFor([mesas] { return !mesas->controller()->cargando(); }, 10000))
        return nullptr;
    QTest::mouseClick(mesas->findChild<BotonIcono *>(QStringLiteral("Menú")), Qt::LeftButton);
    QWidget *hoja = mesas->findChild<QWidget *>(QStringLiteral("hojaInferior"));
    BotonIcono *entrada = hoja ? hoja->findChild<BotonIcono *>(QStringLiteral("Recuperar documento")) : nullptr;
    if (!entrada || !QTest::qWaitFor([entrada] { return entrada->isVisible(); }))
        return nullptr;
    QTest::mouseClick(entrada, Qt::LeftButton);
    if (!QTest::qWaitFor([this] { return qobject_cast<RecuperarDocPage *>(m_ventana->pila()->paginaActual()); }))
        return nullptr;
    auto *pagina = qobject_cast<RecuperarDocPage *>(m_ventana->pila()->paginaActual());
    return QTest::qWaitFor([pagina] { return !pagina->controller()->cargando(); }, 10000) ? pagina : nullptr;
}

// Gives an empty text when a read or a change fails. The order is opened for 2 diners with one
// article at its default course, then left by the device, and only then closed as paid by the
// service.
QString TestRecuperarDoc::documentoCobrado()
{
    if (!QCoro::waitFor(GBL::oCn->getMesasAndDocs()))
        return {};
    // Copied, because the lists these come from are read again below.
    const DRowMesa mesa = GBL::lstMesas.first();
    const DRowArticuloCarta articulo = GBL::lstCarta.first().articulos.first();
    if (!QCoro::waitFor(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2))
        || !QCoro::waitFor(GBL::oCn->addUpdArticulo(articulo.idArticulo, articulo.platoDefecto))
        || !QCoro::waitFor(GBL::oCn->getMesasAndDocs()))
        return {};
    qint64 documento = 0;
    // The document's id is known only from the list read after opening; the copy in mesa dates
    // from before.
    for (const DRowMesa &m : std::as_const(GBL::lstMesas))
        documento = m.idMesa == mesa.idMesa ? m.idDocHotel : documento;
    QCoro::waitFor(GBL::oCn->closeDoc());
    s->cerrarCobrado(documento);
    return mesa.mesa;
}

QList<TarjetaDocumento *> TestRecuperarDoc::tarjetas(RecuperarDocPage *pagina) const
{
    QList<TarjetaDocumento *> visibles;
    // Hidden cards are left out, so the sizes compared in the tests count what a waiter could tap.
    for (auto *t : pagina->findChildren<TarjetaDocumento *>()) {
        if (t->isVisible())
            visibles.append(t);
    }
    return visibles;
}

QStringList TestRecuperarDoc::posts() const
{
    // The service logs a request after answering it, so a test that expects a post waits for the
    // size of this list before reading it.
    QStringList cuerpos;
    for (const servicio::EntradaRegistro &e : s->servidor().registro()) {
        if (e.metodo == "POST")
            cuerpos.append(QString::fromStdString(e.cuerpo));
    }
    return cuerpos;
}

void TestRecuperarDoc::sinDocumentos_data()
{
    // Both rows end on the same page with the same text. What differs is the number of dialogs:
    // none for an empty list, one when the read fails.
    QTest::addColumn<bool>("falla");
    QTest::newRow("nada que recuperar") << false;
    QTest::newRow("el servicio falla") << true;
}

void TestRecuperarDoc::sinDocumentos()
{
    QFETCH(bool, falla);
    // A fresh restaurant has nothing paid today.
    if (falla) {
        servicio::Fallo f;
        f.tipo = servicio::Fallo::Tipo::error;
        f.texto = "Base de datos ocupada";
        // prcs=17 is the read of the recoverable documents. The fault has to be in place before
        // the page opens and asks for them.
        s->servidor().inyectarFallo("prcs=17", f);
    }
    RecuperarDocPage *pagina = abrirRecuperar();
    QVERIFY(pagina);
    QCOMPARE(pagina->barra()->titulo(), QStringLiteral("Recuperar documento"));
    TextEx *vacio = nullptr;
    QTRY_VERIFY((vacio = pagina->findChild<TextEx *>(QStringLiteral("sinDocumentos"))) && vacio->isVisible());
    QCOMPARE(vacio->textoMostrado(), QStringLiteral("No hay documentos"));
    QCOMPARE(s->dialogos.vistos.size(), falla ? 1 : 0);
    // Back closes it and the tables are read again.
    const auto lecturas = s->consultas("prcs=1&").size();
    // The count is taken before leaving, and the & in its pattern keeps the page's own prcs=17
    // from matching prcs=1.
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()));
    QTRY_COMPARE(s->consultas("prcs=1&").size(), lecturas + 1);
}

void TestRecuperarDoc::recuperarDesdeLaLista()
{
    const QString mesa = documentoCobrado();
    QVERIFY(!mesa.isEmpty());
    RecuperarDocPage *pagina = abrirRecuperar();
    QVERIFY(pagina);
    QCOMPARE(pagina->controller()->lstDocsRecuperar().size(), 1);
    const DRowDocRecuperado doc = pagina->controller()->lstDocsRecuperar().first();
    QCOMPARE(doc.mesa, mesa);
    QCOMPARE(tarjetas(pagina).size(), 1);
    // 98 % of a phone's width.
    QVERIFY(tarjetas(pagina).first()->width() >= 340);
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());

    // First the waiter answers no: one dialog, no post, and the same page still on top.
    s->dialogos.respuestas = {false};
    QTest::mouseClick(tarjetas(pagina).first(), Qt::LeftButton);
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Recuperar dcumentos"));
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("¿Desea recuperar la mesa: ") + mesa);
    QCOMPARE(posts().size(), 0);
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);

    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjetas(pagina).first(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()));
    auto *mesas = qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual());
    QTRY_VERIFY(!mesas->controller()->cargando() && !mesas->controller()->procesando());
    QTRY_COMPARE(posts().size(), 1);
    // The post must carry the row exactly as the list gave it, written by DocRecJson.
    QVERIFY2(posts().first().contains(DocRecJson{doc}.texto()), qPrintable(posts().first()));
    QCOMPARE(s->dialogos.vistos.size(), 2);
    // Back on its table: occupied, recovered.
    bool visto = false;
    for (const DRowMesa &m : std::as_const(GBL::lstMesas)) {
        if (m.idMesa != doc.idMesa)
            continue;
        // Without this flag a table missing from the list would pass, as the loop would compare
        // nothing.
        visto = true;
        QCOMPARE(m.idDocHotel, doc.morlantID);
        // Tested as a bit, since other bits of the state, such as 1 for occupied, may be set
        // beside it.
        QVERIFY(m.estadoMesa & 8);
    }
    QVERIFY(visto);
    const QList<DRowDocRecuperado> quedan = QCoro::waitFor(GBL::oCn->getDocsRecuperar());
    QVERIFY(quedan.isEmpty());
}

void TestRecuperarDoc::recuperadoPorOtroSeRechaza()
{
    QVERIFY(!documentoCobrado().isEmpty());
    RecuperarDocPage *pagina = abrirRecuperar();
    QVERIFY(pagina);
    QCOMPARE(tarjetas(pagina).size(), 1);
    const DRowDocRecuperado doc = pagina->controller()->lstDocsRecuperar().first();
    // Another device recovers it while this list is shown.
    QVERIFY(QCoro::waitFor(GBL::oCn->recuperarDoc(DocRecJson{doc}.texto())));
    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjetas(pagina).first(), Qt::LeftButton);
    // Two dialogs: the question, answered yes, and then the refusal.
    QTRY_COMPARE(s->dialogos.vistos.size(), 2);
    // The service's refusal is shown in red; the page stays with its list.
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFFF44336));
    QVERIFY(!s->dialogos.vistos.last().texto.isEmpty());
    QCOMPARE(m_ventana->pila()->paginaActual(), pagina);
    QTRY_COMPARE(tarjetas(pagina).size(), 1);
    // The first post is the other recovery made above, the second the refused one.
    QTRY_COMPARE(posts().size(), 2);
}

void TestRecuperarDoc::recuperadoEnDuda()
{
    QVERIFY(!documentoCobrado().isEmpty());
    RecuperarDocPage *pagina = abrirRecuperar();
    QVERIFY(pagina);
    QCOMPARE(tarjetas(pagina).size(), 1);
    // The service recovers it, then dies before its answer and is back 1.5 s later.
    servicio::Fallo caida;
    caida.tipo = servicio::Fallo::Tipo::caida;
    caida.ms = 1500;
    // The recovery travels as a post whose body carries prcs 18.
    s->servidor().inyectarFallo("post=18", caida);
    s->dialogos.respuestas = {true};
    QTest::mouseClick(tarjetas(pagina).first(), Qt::LeftButton);
    // Back is refused while it posts.
    QTRY_VERIFY(pagina->controller()->recuperando());
    QVERIFY(!QCoro::waitFor(pagina->controller()->onVolver()));
    // The question is the first dialog; the second says the change may have been made.
    QTRY_COMPARE(s->dialogos.vistos.size(), 2);
    QVERIFY2(s->dialogos.vistos.last().texto.contains(ConexionWCF::kPuedeHecho), qPrintable(s->dialogos.vistos.last().texto));
    s->servidor().quitarFallos();
    // Once the service answers, the list read again no longer offers it: the page closes as
    // after a recovery, and the table holds the document, once.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MesasPage *>(m_ventana->pila()->paginaActual()), 10000);
    // A lost answer is settled by reading the list again, not by posting a second time, which the
    // service would refuse as already open.
    QCOMPARE(posts().size(), 1);
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement abiertos(s->almacen().db(), "SELECT COUNT(*) FROM documentos WHERE abierto = 1");
    QVERIFY(abiertos.executeStep());
    QCOMPARE(abiertos.getColumn(0).getInt(), 1);
}

QTEST_MAIN(TestRecuperarDoc)
#include "test_recuperar_doc.moc"
