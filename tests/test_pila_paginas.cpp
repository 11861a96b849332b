/*
 * Drives a real main window's page stack through pushes, closes, back requests and replacements,
 * and checks the result each one hands back. Test pages built from a label and a controller write
 * their life-cycle events to a shared diary, which the tests compare with the expected order.
 * Pushes are coroutines, so a helper starts them without blocking and parks each result in a
 * shared optional that the test polls while the event loop runs. A fresh environment, window and
 * root page are set up before each test and torn down after it, so depth 1 means only the root is
 * left.
 */
#include "barra_app.h"
#include "controlador.h"
#include "entorno_pruebas.h"
#include "pagina.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "ventana_principal.h"
#include "my_custom_scroll_behavior.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// Shared by all test controllers, so entries from different pages land in one sequence. The root
// page writes here too, so a test that compares the whole diary clears it first.
QStringList s_diario;
class ControladorPrueba;
// Run by every test controller as it starts, to script pages that act at once.
std::function<void(ControladorPrueba *)> s_alIniciar;

class ControladorPrueba final : public Controlador
{
public:
    explicit ControladorPrueba(QObject *parent = nullptr) : Controlador(parent) {}

    void onInit() override
    {
        // value(0) yields an invalid variant when there are no arguments, so the entry is then
        // just "init:" instead of an out-of-range access.
        s_diario.append(QStringLiteral("init:") + argumentos().value(0).toString());
        if (s_alIniciar)
            s_alIniciar(this);
    }
    void onReady() override { s_diario.append(QStringLiteral("ready")); }
    void onClose() override { s_diario.append(QStringLiteral("close")); }
    QCoro::Task<bool> onVolver() override
    {
        // The entry is written before the answer is given, so a refused request leaves a trace as
        // well.
        s_diario.append(QStringLiteral("volver"));
        co_return permitirVolver;
    }

    // Read when a back request arrives, so a test can change it after the page is already open.
    bool permitirVolver = true;
    int contador = 0;
    // Kept in the controller rather than in the body, so the count survives when the body is
    // thrown away and built again.
    int construcciones = 0;
};

class PaginaPrueba final : public Pagina
{
public:
    explicit PaginaPrueba(const QVariantList &args)
    {
        barra()->setTitulo(args.value(0).toString());
        // m_c must be set before the body is built, because construirCuerpo dereferences it.
        m_c = new ControladorPrueba;
        setControlador(m_c);
    }
    ControladorPrueba *c() const { return m_c; }
    QLabel *etiqueta = nullptr;

protected:
    QWidget *construirCuerpo() override
    {
        ++m_c->construcciones;
        auto *cuerpo = new QWidget;
        auto *l = new QVBoxLayout(cuerpo);
        etiqueta = new QLabel(QString::number(m_c->contador), cuerpo);
        l->addWidget(etiqueta);
        // The callback goes through the etiqueta member, not a captured label, so after a rebuild
        // it writes to the newest one.
        registrarElemento(QStringLiteral("contador"), [this] { etiqueta->setText(QString::number(m_c->contador)); });
        return cuerpo;
    }

private:
    ControladorPrueba *m_c;
};

// Both parameters are taken by value so that they live in the coroutine frame. References would
// dangle, since lanzar returns while this is still suspended.
QCoro::Task<> guardar(QCoro::Task<QVariant> tarea, std::shared_ptr<std::optional<QVariant>> destino)
{
    *destino = co_await tarea;
}

// Starts the task and returns at once: QCoro coroutines run eagerly up to their first suspension
// and carry on after the discarded Task is gone. The optional stays empty while the page is open.
// A page closed without a result still fills it, with an invalid QVariant, so has_value() means
// finished and isValid() means something was returned.
std::shared_ptr<std::optional<QVariant>> lanzar(QCoro::Task<QVariant> tarea)
{
    auto destino = std::make_shared<std::optional<QVariant>>();
    guardar(std::move(tarea), destino);
    return destino;
}

} // namespace

class TestPilaPaginas final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pushDevuelveElResultadoAlCerrar();
    void ciclodeVidaDeLosControladores();
    void atrasPasaPorElManejador_data();
    void atrasPasaPorElManejador();
    void reemplazarLaCima();
    void paginaQueAbreOtraAlEmpezar();
    void reconstruirUnElementoPorId();
    void rutaDesconocidaNoCuelga();
    void arrastrarConElRatonDesplaza();

private:
    // The cast is unchecked. It holds because the root and the routes registered in these tests
    // all create PaginaPrueba; a route that builds another page type would break it.
    PaginaPrueba *cima() const { return static_cast<PaginaPrueba *>(m_ventana->pila()->paginaActual()); }

    std::unique_ptr<EntornoPruebas> m_entorno;
    std::unique_ptr<VentanaPrincipal> m_ventana;
};

void TestPilaPaginas::init()
{
    m_entorno = std::make_unique<EntornoPruebas>();
    s_diario.clear();
    m_ventana = std::make_unique<VentanaPrincipal>();
    PilaPaginas *pila = m_ventana->pila();
    pila->registrarRuta(QStringLiteral("prueba"), [](const QVariantList &a) { return new PaginaPrueba(a); });
    // The root is placed directly, without a push, so no task waits for it to close.
    pila->setRaiz(new PaginaPrueba({QStringLiteral("raiz")}));
    m_ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
}

void TestPilaPaginas::cleanup()
{
    // The window goes first, while the environment it was created in still exists.
    m_ventana.reset();
    m_entorno.reset();
}

void TestPilaPaginas::pushDevuelveElResultadoAlCerrar()
{
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("prueba"), {QStringLiteral("hija"), 7}));
    // Checked without waiting: the page must already be on the stack when push suspends.
    QCOMPARE(m_ventana->pila()->profundidad(), 2);
    QCOMPARE(cima()->barra()->titulo(), QStringLiteral("hija"));
    QCOMPARE(cima()->c()->argumentos(), (QVariantList{QStringLiteral("hija"), 7}));
    QVERIFY(cima()->barra()->botonAtras()->isVisible());
    cima()->c()->cerrarPagina(QStringLiteral("BORRAR_MESA"));
    QTRY_VERIFY(r->has_value());
    QCOMPARE(r->value(), QVariant(QStringLiteral("BORRAR_MESA")));
    QCOMPARE(m_ventana->pila()->profundidad(), 1);
    QCOMPARE(cima()->barra()->titulo(), QStringLiteral("raiz"));
    auto *atrasRaiz = cima()->barra()->findChild<QToolButton *>(QStringLiteral("atras"));
    // The root has nowhere to go back to, so its button may be either absent or merely hidden.
    QVERIFY(!atrasRaiz || !atrasRaiz->isVisible());
}

void TestPilaPaginas::ciclodeVidaDeLosControladores()
{
    // Drops what the root page wrote during init, so the comparison below sees the new page alone.
    s_diario.clear();
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("prueba"), {QStringLiteral("a")}));
    QTRY_COMPARE(s_diario, (QStringList{QStringLiteral("init:a"), QStringLiteral("ready")}));
    cima()->c()->cerrarPagina();
    QTRY_VERIFY(r->has_value());
    QCOMPARE(s_diario.last(), QStringLiteral("close"));
    QVERIFY(!r->value().isValid());
}

void TestPilaPaginas::atrasPasaPorElManejador_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("permitir");
    // Three ways of asking to go back, each accepted and refused, give six rows.
    for (const char *via : {"esc", "flecha", "raton"}) {
        QTest::addRow("%s permitido", via) << via << true;
        QTest::addRow("%s rechazado", via) << via << false;
    }
}

void TestPilaPaginas::atrasPasaPorElManejador()
{
    QFETCH(QString, via);
    QFETCH(bool, permitir);
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("prueba"), {QStringLiteral("hija")}));
    PaginaPrueba *hija = cima();
    hija->c()->permitirVolver = permitir;
    s_diario.clear();
    // The key is sent to the window and the clicks to the page's bar, yet all three must end in
    // the same onVolver.
    if (via == QLatin1String("esc"))
        QTest::keyClick(m_ventana.get(), Qt::Key_Escape);
    else if (via == QLatin1String("flecha"))
        QTest::mouseClick(hija->barra()->botonAtras(), Qt::LeftButton);
    else
        QTest::mouseClick(hija->barra(), Qt::BackButton);
    // Waiting for the entry proves the request arrived; without it the refused rows would pass
    // even if the input were lost.
    QTRY_VERIFY(s_diario.contains(QStringLiteral("volver")));
    if (permitir) {
        QTRY_VERIFY(r->has_value());
        QCOMPARE(m_ventana->pila()->profundidad(), 1);
    } else {
        // A refusal gives no signal to wait for, so the event loop runs briefly to let a mistaken
        // close show itself.
        QTest::qWait(20);
        QVERIFY(!r->has_value());
        QCOMPARE(cima(), hija);
    }
}

void TestPilaPaginas::reemplazarLaCima()
{
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("prueba"), {QStringLiteral("primera")}));
    auto r2 = lanzar(m_ventana->pila()->reemplazar(QStringLiteral("prueba"), {QStringLiteral("segunda")}));
    // The depth stays at 2 because the new page takes the place of the first: root and "segunda".
    QCOMPARE(m_ventana->pila()->profundidad(), 2);
    QCOMPARE(cima()->barra()->titulo(), QStringLiteral("segunda"));
    // Whoever awaited the replaced page is not left hanging...
    QTRY_VERIFY(r->has_value());
    // ...and whoever replaced it learns when the new page closes, and how.
    QVERIFY(!r2->has_value());
    cima()->c()->cerrarPagina(42);
    QTRY_COMPARE(*r2, std::optional<QVariant>(42));
    QCOMPARE(m_ventana->pila()->profundidad(), 1);
    // The bottom page is never replaced.
    lanzar(m_ventana->pila()->reemplazar(QStringLiteral("prueba"), {QStringLiteral("tercera")}));
    // With only the root left, replacing acts like a push, so the depth goes from 1 to 2.
    QCOMPARE(m_ventana->pila()->profundidad(), 2);
}

void TestPilaPaginas::paginaQueAbreOtraAlEmpezar()
{
    // A page whose start-up pushes another: the screen shows the one on top.
    m_ventana->pila()->registrarRuta(QStringLiteral("abre"), [this](const QVariantList &) {
        auto *p = new PaginaPrueba({QStringLiteral("abre")});
        // The name change made in onInit fires this connection at once, so the second push happens
        // while the first is still under way.
        QObject::connect(p->c(), &QObject::objectNameChanged, p, [this] {
            lanzar(m_ventana->pila()->push(QStringLiteral("prueba"), {QStringLiteral("encima")}));
        });
        return p;
    });
    m_ventana->pila()->registrarRuta(QStringLiteral("cierra"), [](const QVariantList &) {
        auto *p = new PaginaPrueba({QStringLiteral("cierra")});
        QObject::connect(p->c(), &QObject::objectNameChanged, p, [p] { p->c()->cerrarPagina(7); });
        return p;
    });
    // Each controller gets the name, but only those whose route connected to the signal react, so
    // the "encima" page does not open yet another.
    s_alIniciar = [](ControladorPrueba *c) { c->setObjectName(QStringLiteral("iniciado")); };
    lanzar(m_ventana->pila()->push(QStringLiteral("abre"), {}));
    // Root, "abre" and "encima" make three. The visible widget must match the logical top, which
    // the outer push could spoil by showing its own page last.
    QCOMPARE(m_ventana->pila()->profundidad(), 3);
    QCOMPARE(m_ventana->pila()->currentWidget(), m_ventana->pila()->paginaActual());
    QCOMPARE(cima()->barra()->titulo(), QStringLiteral("encima"));

    // Here the page closes with 7 while its own push is still starting it. The result must not be
    // lost, and the depth must return to 3.
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("cierra"), {}));
    s_alIniciar = nullptr;
    QTRY_COMPARE(*r, std::optional<QVariant>(7));
    QCOMPARE(m_ventana->pila()->profundidad(), 3);
    QCOMPARE(m_ventana->pila()->currentWidget(), m_ventana->pila()->paginaActual());
}

void TestPilaPaginas::reconstruirUnElementoPorId()
{
    PaginaPrueba *raiz = cima();
    const int antes = raiz->c()->construcciones;
    QLabel *etiqueta = raiz->etiqueta;
    raiz->c()->contador = 5;
    // The known id refreshes its label in place and the unknown one is ignored: same label object,
    // new text, no extra build.
    raiz->c()->update({QStringLiteral("contador"), QStringLiteral("desconocido")});
    QCOMPARE(raiz->etiqueta, etiqueta);
    QCOMPARE(etiqueta->text(), QStringLiteral("5"));
    QCOMPARE(raiz->c()->construcciones, antes);

    raiz->c()->contador = 6;
    // Without ids the whole body is rebuilt. The label is then read through raiz again, as the
    // local pointer may refer to a deleted widget.
    raiz->c()->update();
    QCOMPARE(raiz->c()->construcciones, antes + 1);
    QCOMPARE(raiz->etiqueta->text(), QStringLiteral("6"));
}

void TestPilaPaginas::rutaDesconocidaNoCuelga()
{
    // Also an expectation: QTest fails the test if this exact warning never appears.
    QTest::ignoreMessage(QtWarningMsg, "Ruta desconocida: nada");
    auto r = lanzar(m_ventana->pila()->push(QStringLiteral("nada"), {}));
    // Nothing was opened that could be closed later, so the task has to finish by itself or its
    // caller would wait forever.
    QTRY_VERIFY(r->has_value());
    QCOMPARE(m_ventana->pila()->profundidad(), 1);
}

void TestPilaPaginas::arrastrarConElRatonDesplaza()
{
    auto area = std::make_unique<QScrollArea>();
    area->resize(200, 200);
    auto *largo = new QWidget;
    largo->setMinimumSize(180, 2000);
    area->setWidget(largo);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    // Enabled on the viewport, the same widget that receives the drag below.
    MyCustomScrollBehavior::habilitar(area->viewport());
    QWidget *vista = area->viewport();
    // The pointer moves 160 pixels up, which scrolls the content down. Asking for more than 50
    // keeps the check independent of the exact distance scrolled.
    Pantalla::arrastrar(vista, QPoint(100, 180), QPoint(100, 20));
    QTRY_VERIFY(area->verticalScrollBar()->value() > 50);
}

QTEST_MAIN(TestPilaPaginas)
#include "test_pila_paginas.moc"
