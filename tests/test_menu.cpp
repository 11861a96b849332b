#include "aplicacion.h"
#include "app_controler.h"
#include "boton_morlant.h"
#include "controlador.h"
#include "entorno_pruebas.h"
#include "guiones.h"
#include "menu_page.h"
#include "pagina.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "text_extendido.h"
#include "ventana_principal.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Lets the enum be a column of the test data. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(PantallaInicial)

namespace {

// Stands in for the configuration page: saves new station numbers and closes.
class ControladorGuardar final : public Controlador
{
public:
    explicit ControladorGuardar(QObject *parent = nullptr) : Controlador(parent) {}
    // Saves and leaves without user input. Both numbers are written and the connection variables
    // set before the page closes, so the menu comes back to the finished change. A missing
    // argument counts as an empty number, as value() returns an empty string past the end.
    void onReady() override
    {
        GBL::escribirPref(QStringLiteral("puesto"), argumentosGuardar.value(0));
        GBL::escribirPref(QStringLiteral("puesto_cam"), argumentosGuardar.value(1));
        GBL::setVarsConexion();
        cerrarPagina();
    }
    // Static because the page is created by a route, where a test cannot reach the object. Set it
    // before pressing the button; it keeps its value from one test to the next.
    static inline QStringList argumentosGuardar;
};

class PaginaGuardar final : public Pagina
{
public:
    PaginaGuardar() { setControlador(new ControladorGuardar); }

protected:
    QWidget *construirCuerpo() override { return new QWidget; }
};

// Stands in for a working mode's page: only its name is looked at.
class PaginaModo final : public Pagina
{
public:
    explicit PaginaModo(const QString &nombre)
    {
        // The name is the route itself, which is what pantallaInicial() compares with the current
        // page.
        setObjectName(nombre);
        setControlador(new Controlador(this));
    }

protected:
    QWidget *construirCuerpo() override { return new QWidget; }
};

} // namespace

class TestMenu final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each data row as well as each plain test, so every row starts with its own
    // environment and platform.
    void init();
    void cleanup();
    void botonesSegunPuestos_data();
    void botonesSegunPuestos();
    void volverDeConfiguracionReconstruye();
    void salirTerminaConCero();
    void botonesAccesibles();
    void versionYApariencia();
    void arrastrarConElRaton();
    void pantallaInicial_data();
    void pantallaInicial();

private:
    void abrir(PantallaInicial inicial = PantallaInicial::menu);
    QStringList botones() const;

    std::unique_ptr<EntornoPruebas> m_entorno;
    std::unique_ptr<PlataformaGuion> m_plataforma;
    std::unique_ptr<VentanaPrincipal> m_ventana;
};

void TestMenu::initTestCase()
{
    Aplicacion::prepararProceso();
}

void TestMenu::init()
{
    m_entorno = std::make_unique<EntornoPruebas>();
    m_plataforma = std::make_unique<PlataformaGuion>();
}

void TestMenu::cleanup()
{
    // The window owns the page stack, so the navigation lets go of it before the window is
    // destroyed. A test may end without a window, hence the null case.
    Navegacion::desinstalar(m_ventana ? m_ventana->pila() : nullptr);
    m_ventana.reset();
    m_plataforma.reset();
    m_entorno.reset();
}

// Builds the window in the order the menu needs: navigation and routes are in place before the
// menu becomes the root page, because with a starting mode it may open another page by itself.
void TestMenu::abrir(PantallaInicial inicial)
{
    m_ventana = std::make_unique<VentanaPrincipal>();
    Navegacion::instalar(m_ventana->pila());
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kConfig),
                                     [](const QVariantList &) { return new PaginaGuardar; });
    for (const char *ruta : {Rutas::kCocina, Rutas::kAreasVenta}) {
        // The route name is captured by value, as the loop variable is gone by the time the page
        // is created.
        m_ventana->pila()->registrarRuta(QLatin1String(ruta), [ruta](const QVariantList &) {
            return new PaginaModo(QLatin1String(ruta));
        });
    }
    m_ventana->pila()->setRaiz(new MenuApp(inicial));
    m_ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    // With a starting mode another page may cover the menu, so its button is waited for only when
    // the menu itself is expected.
    if (inicial == PantallaInicial::menu)
        QTRY_VERIFY(Pantalla::boton(m_ventana.get(), QStringLiteral("Salir")));
}

// Labels of the visible buttons on the current page, in the order they are found; buttons of
// covered pages do not count.
QStringList TestMenu::botones() const
{
    return Pantalla::textos(Pantalla::botonesVisibles(m_ventana->pila()->paginaActual()));
}

void TestMenu::botonesSegunPuestos_data()
{
    QTest::addColumn<QString>("puestoCam");
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<QStringList>("esperados");
    const QStringList base{QStringLiteral("Configuración"), QStringLiteral("Salir")};
    QTest::newRow("primera ejecución") << QString() << QString() << base;
    // Each station adds its own button in front of the two that are there in any case.
    QTest::newRow("solo camarero") << "89" << QString() << QStringList{QStringLiteral("Comanda camarero")} + base;
    QTest::newRow("solo cocina") << QString() << "85" << QStringList{QStringLiteral("Visor para cocina")} + base;
    QTest::newRow("los dos") << "89" << "85"
                             << QStringList{QStringLiteral("Comanda camarero"), QStringLiteral("Visor para cocina")}
                                    + base;
}

void TestMenu::botonesSegunPuestos()
{
    QFETCH(QString, puestoCam);
    QFETCH(QString, puesto);
    QFETCH(QStringList, esperados);
    // An empty number is not saved at all, so the first row sees settings that were never written,
    // as on a new device. With both given, the second call has to keep what the first one saved.
    if (!puestoCam.isEmpty())
        m_entorno->guardarAjustes({{"puesto_cam", puestoCam}});
    if (!puesto.isEmpty())
        m_entorno->guardarAjustes({{"puesto", puesto}});
    abrir();
    // The back arrow of the root page is hidden; only the menu's own buttons show.
    QStringList vistos = botones();
    vistos.removeAll(QString(QChar(0xE5C4)));
    // Compares the whole list, so an extra button or a changed order fails too.
    QCOMPARE(vistos, esperados);
}

void TestMenu::volverDeConfiguracionReconstruye()
{
    m_entorno->guardarAjustes({{"puesto", "85"}, {"puesto_cam", "89"}});
    abrir();
    // Makes sure the button was there to begin with; otherwise its absence later would prove
    // nothing.
    QVERIFY(botones().contains(QStringLiteral("Visor para cocina")));

    // The kitchen station is cleared and saved; on return the menu no longer offers it.
    ControladorGuardar::argumentosGuardar = {QString(), QStringLiteral("89")};
    QVERIFY(Pantalla::pulsar(m_ventana.get(), QStringLiteral("Configuración")));
    QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
    QTRY_VERIFY(!botones().contains(QStringLiteral("Visor para cocina")));
    // The waiter station was saved again with its old number, so only the kitchen button may go.
    QVERIFY(botones().contains(QStringLiteral("Comanda camarero")));
}

void TestMenu::salirTerminaConCero()
{
    abrir();
    QVERIFY(Pantalla::pulsar(m_ventana.get(), QStringLiteral("Salir")));
    // The scripted platform records the exit code instead of ending the process. The list must
    // hold exactly one entry, so leaving twice would fail as well.
    QTRY_COMPARE(m_plataforma->estadosSalida, QList<int>{0});
}

void TestMenu::botonesAccesibles()
{
    m_entorno->guardarAjustes({{"puesto", "85"}, {"puesto_cam", "89"}});
    abrir();
    for (const QString &texto : {QStringLiteral("Comanda camarero"), QStringLiteral("Visor para cocina"),
                                 QStringLiteral("Configuración"), QStringLiteral("Salir")}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(Pantalla::boton(m_ventana.get(), texto));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), texto);
        // Without an action interface a screen reader could name the button but not press it.
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Covers the whole window, not just the four buttons checked above.
    QCOMPARE(Pantalla::nombresSinSentido(m_ventana.get()), QStringList());
    // Pressing through assistive technology runs the same action as a tap.
    QAccessibleInterface *salir = QAccessible::queryAccessibleInterface(Pantalla::boton(m_ventana.get(), "Salir"));
    salir->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_plataforma->estadosSalida, QList<int>{0});
}

void TestMenu::versionYApariencia()
{
    abrir();
    auto *version = m_ventana->findChild<TextEx *>(QStringLiteral("version"));
    // findChild() and the cast further down give null when nothing matches, so both are checked
    // before use.
    QVERIFY(version);
    QCOMPARE(version->textoMostrado(), QStringLiteral("Versión 1.0.32"));
    QVERIFY(version->font().bold());
    auto *salir = qobject_cast<BotonMorlant *>(Pantalla::boton(m_ventana.get(), QStringLiteral("Salir")));
    QVERIFY(salir);
    QCOMPARE(salir->size(), QSize(310, 90));
    QCOMPARE(salir->color(), EnumColorsBtn::azulGris);
    QCOMPARE(salir->imagen(), QStringLiteral("flecha.png"));
    // The image is really in the resources and is drawn first, at the left.
    const QImage img = salir->grab().toImage();
    // Scans the middle row of the button from x = 17 to 49 and stops at the first dark pixel,
    // which is enough to show that something was drawn there.
    bool tintaIzquierda = false;
    for (int x = 17; x < 50 && !tintaIzquierda; ++x)
        tintaIzquierda = qGray(img.pixel(x, img.height() / 2)) < 110;
    QVERIFY(tintaIzquierda);
}

void TestMenu::arrastrarConElRaton()
{
    m_entorno->guardarAjustes({{"puesto", "85"}, {"puesto_cam", "89"}});
    abrir();
    // Too low for the four buttons, as "Salir" alone is 90 high, so the menu has to scroll. The
    // range is waited for because the layout follows the resize later.
    m_ventana->resize(360, 300);
    auto *scroll = m_ventana->findChild<QScrollArea *>(QStringLiteral("menuScroll"));
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QWidget *vista = scroll->viewport();
    // Starts 10 above the bottom edge and goes up to 10 below the top, a path of the visible
    // height less 20. Dragging up moves the content up, so the scroll value grows.
    const QPoint inicio(8, vista->height() - 10);
    Pantalla::arrastrar(vista, inicio, QPoint(8, 10));
    QTRY_VERIFY(scroll->verticalScrollBar()->value() > 30);
}

// An empty aviso means the mode opens. In the last two rows the station asked for is missing but
// the other one is set, which shows that the menu is not swapped for the other mode.
void TestMenu::pantallaInicial_data()
{
    QTest::addColumn<PantallaInicial>("inicial");
    QTest::addColumn<QString>("puestoCam");
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("aviso");
    const QString menu = QStringLiteral("MenuApp");
    QTest::newRow("cocina") << PantallaInicial::cocina << "89" << "85" << QString::fromLatin1(Rutas::kCocina) << QString();
    QTest::newRow("camarero") << PantallaInicial::camarero << "89" << "85" << QString::fromLatin1(Rutas::kAreasVenta)
                              << QString();
    QTest::newRow("cocina sin puesto") << PantallaInicial::cocina << "89" << QString() << menu
                                       << "Este dispositivo no tiene puesto de cocina. Póngalo en Configuración.";
    QTest::newRow("camarero sin puesto") << PantallaInicial::camarero << QString() << "85" << menu
                                         << "Este dispositivo no tiene puesto de camarero. Póngalo en Configuración.";
}

void TestMenu::pantallaInicial()
{
    QFETCH(PantallaInicial, inicial);
    QFETCH(QString, puestoCam);
    QFETCH(QString, puesto);
    QFETCH(QString, pagina);
    QFETCH(QString, aviso);
    // Unlike in botonesSegunPuestos(), an empty number is saved too, so this also covers a station
    // that is present but blank.
    m_entorno->guardarAjustes({{"puesto_cam", puestoCam}, {"puesto", puesto}});
    // Has to exist before abrir(), since the notice can appear while the menu is opening.
    DialogosGuion dialogos;
    abrir(inicial);
    QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), pagina);
    if (aviso.isEmpty()) {
        QCOMPARE(dialogos.vistos.size(), 0);
        // Back from the mode it opened in, the menu is there as usual.
        m_ventana->pila()->volver();
        QTRY_COMPARE(m_ventana->pila()->paginaActual()->objectName(), QStringLiteral("MenuApp"));
    } else {
        // The notice may come after the menu is already the current page, so it is waited for.
        QTRY_COMPARE(dialogos.vistos.size(), 1);
        QCOMPARE(dialogos.vistos.first().texto, aviso);
    }
    // Both branches end here: after going back from the mode, or after the notice, the menu is
    // complete and can be left.
    QVERIFY(Pantalla::boton(m_ventana.get(), QStringLiteral("Salir")));
}

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
