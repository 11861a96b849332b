/*
 * Tests the configuration form at two levels: the controller on its own, for what it accepts while
 * typing and when checking, and the real page, opened from the main menu in a window and driven by
 * key presses and clicks. Each page test first prepares its settings, with or without a running
 * service, then opens the page, acts, and compares the fields, the dialogs and the stored settings
 * file. The text on screen and the value the controller has accepted can differ, and it is the
 * accepted one that is saved. Cleanup takes the window, the global navigation and dialogs, and the
 * environment down in a fixed order.
 */
#include "aplicacion.h"
#include "app_controler.h"
#include "barra_app.h"
#include "config_controller.h"
#include "config_page.h"
#include "dialogos_widgets.h"
#include "entorno_pruebas.h"
#include "fila_ajustada.h"
#include "guiones.h"
#include "menu_page.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "servidor_guion.h"
#include "ventana_principal.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QCoro/QCoroTask>

#include <algorithm>

namespace {

using Campo = ConfigController::Campo;

// Read as alpha, red, green, blue: fully opaque, as the error dialog's background is compared
// exactly.
const QColor kRojo = QColor::fromRgba(0xFFF44336);
const QString kZelmora = QStringLiteral("Guardar + Test Zelmora");
const QString kCamarero = QStringLiteral("Guardar + Test Camarero");
// In the order of the expected values in guardarYProbar(), which pairs them by position; the
// length is also the number of keys a full save must leave.
const QStringList kClaves{"url_server", "puerto", "puesto", "puesto_cam", "cocina_cam", "columnas", "tiempo"};

// "clave=valor" pairs, as a table cell.
QList<QPair<QString, QString>> pares(const QStringList &lista)
{
    QList<QPair<QString, QString>> resultado;
    // Splits at the first '=' only: "puerto=" gives an empty value, and "a=b=c" gives "a" and
    // "b=c".
    for (const QString &p : lista)
        resultado.append({p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1)});
    return resultado;
}

// Finds by object name and type the child that would show if the root were shown, so the root
// itself need not be on screen. Null if there is none.
template<class T>
T *visible(QWidget *raiz, const QString &nombre)
{
    // A rebuilt page keeps its old body, hidden, until the event loop deletes it.
    for (T *w : raiz->findChildren<T *>(nombre)) {
        if (w->isVisibleTo(raiz))
            return w;
    }
    return nullptr;
}

// A waiter's order waiting in the kitchen; returns its table.
QString pedidoEnCocina()
{
    if (!QCoro::waitFor(GBL::oCn->getAreasventa()))
        return {};
    // The area is set before the card and the tables are asked for, and the table is opened before
    // anything is added. Any step that fails returns an empty name, which the caller checks.
    GBL::rowAV = GBL::lstAV.first();
    if (!QCoro::waitFor(GBL::oCn->getCarta()) || !QCoro::waitFor(GBL::oCn->getMesasAndDocs()))
        return {};
    const DRowMesa mesa = GBL::lstMesas.first();
    if (!QCoro::waitFor(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2)))
        return {};
    for (const auto &grupo : GBL::lstCarta)
        for (const auto &articulo : grupo.articulos)
            if (articulo.nombre == QStringLiteral("Croquetas de jamón")
                && QCoro::waitFor(GBL::oCn->addUpdArticulo(articulo.idArticulo, 1))) {
                // Closing the document is waited for, so the order is complete before the test
                // goes to look for it in the kitchen.
                QCoro::waitFor(GBL::oCn->closeDoc());
                return mesa.mesa;
            }
    return {};
}

QString textoDialogo(QDialog *d)
{
    // Accepts null and gives an empty text, so a retrying comparison can poll it before the dialog
    // has opened.
    auto *texto = d ? d->findChild<QLabel *>(QStringLiteral("texto")) : nullptr;
    return texto ? texto->text() : QString();
}

} // namespace

class TestConfig final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aceptacionAlEscribir_data();
    void aceptacionAlEscribir();
    void comprobacion_data();
    void comprobacion();
    void valoresAlAbrir_data();
    void valoresAlAbrir();
    void formularioYSusRotulos();
    void loEscritoSobreviveALaReconstruccion();
    void guardarYProbar_data();
    void guardarYProbar();
    void servicioCaido();
    void formularioNoValidoNoGuarda();
    void puestoDelRolVacio();
    void pruebaEnCurso();
    void puestoReleidoEnSuCampo();

private:
    void sinServicio();
    void conServicio();
    // Opens the real main menu and from it the configuration page.
    void abrirDesdeMenu();
    // Null when the menu or another page is on top. It uses the window without checking it, so the
    // window must exist.
    ConfigPage *pagina() const;
    QLineEdit *campo(const QString &nombre) const;
    void escribir(const QString &nombre, const QString &texto);
    bool pulsar(const QString &texto);
    QStringList botonesMenu() const;
    QString guardado(const QString &clave) const;
    QStringList clavesGuardadas() const;
    QString rutaAjustes() const;

    // Either the service, which brings its own environment, or a bare environment is set,
    // depending on which of sinServicio() and conServicio() the test called.
    std::unique_ptr<ServicioPrueba> m_servicio;
    std::unique_ptr<EntornoPruebas> m_entorno;
    std::unique_ptr<PlataformaGuion> m_plataforma;
    std::unique_ptr<VentanaPrincipal> m_ventana;
    std::unique_ptr<DialogosWidgets> m_dialogos;
};

void TestConfig::initTestCase()
{
    Aplicacion::prepararProceso();
}

void TestConfig::cleanup()
{
    // A test can end, above all when it fails, with a dialog still open, and closing one may leave
    // another behind it, hence the loop.
    while (QDialog *d = Pantalla::dialogoAbierto())
        d->reject();
    // Back to the menu, so that its wait for the page ends before the window goes.
    if (m_ventana && pagina()) {
        pagina()->barra()->botonAtras()->click();
        QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
        // One more round of events lets what the return to the menu has queued run while the
        // window still exists.
        QCoreApplication::processEvents();
    }
    // The global navigation and dialogs are released before the objects they point to are
    // destroyed. Tests that use the controller alone have no window, hence the check.
    if (m_ventana)
        Navegacion::desinstalar(m_ventana->pila());
    Dialogos::desinstalar(m_dialogos.get());
    m_ventana.reset();
    m_dialogos.reset();
    m_servicio.reset();
    m_plataforma.reset();
    m_entorno.reset();
}

void TestConfig::sinServicio()
{
    m_entorno = std::make_unique<EntornoPruebas>();
    m_plataforma = std::make_unique<PlataformaGuion>();
}

void TestConfig::conServicio()
{
    m_servicio = std::make_unique<ServicioPrueba>();
    // The form starts from a device that only knows its stations, not where the service is.
    QSettings ajustes(rutaAjustes(), QSettings::IniFormat);
    ajustes.clear();
    ajustes.setValue("puesto", "85");
    ajustes.setValue("puesto_cam", "89");
}

QString TestConfig::rutaAjustes() const
{
    // One of the two set-up methods must have run before this, or there is no environment to ask.
    return m_servicio ? m_servicio->entorno.rutaAjustes() : m_entorno->rutaAjustes();
}

void TestConfig::abrirDesdeMenu()
{
    // Settings must be stored before this call, because the page reads them as it opens. Dialogs,
    // navigation and routes are in place before the menu becomes the root page, and the click
    // waits for the window to be exposed. The retrying checks give the event loop time to build
    // each page.
    m_ventana = std::make_unique<VentanaPrincipal>();
    m_dialogos = std::make_unique<DialogosWidgets>(m_ventana.get());
    Dialogos::instalar(m_dialogos.get());
    Navegacion::instalar(m_ventana->pila());
    Aplicacion::registrarRutas(m_ventana->pila());
    m_ventana->pila()->setRaiz(new MenuApp);
    m_ventana->resize(800, 600);
    m_ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    QTRY_VERIFY(Pantalla::boton(m_ventana.get(), QStringLiteral("Configuración")));
    QVERIFY(Pantalla::pulsar(m_ventana.get(), QStringLiteral("Configuración")));
    QTRY_VERIFY(pagina());
    QTRY_VERIFY(campo(QStringLiteral("url")));
}

ConfigPage *TestConfig::pagina() const
{
    return qobject_cast<ConfigPage *>(m_ventana->pila()->paginaActual());
}

QLineEdit *TestConfig::campo(const QString &nombre) const
{
    // Looked up on every call, because a rebuild replaces the editors: a pointer kept across
    // update() would be to the old, hidden one.
    return pagina() ? visible<QLineEdit>(pagina(), nombre) : nullptr;
}

void TestConfig::escribir(const QString &nombre, const QString &texto)
{
    QLineEdit *editor = campo(nombre);
    QVERIFY2(editor, qPrintable(nombre));
    // Sends real key presses, so the controller sees each intermediate text: "80x" arrives as "8",
    // "80", "80x". The old text goes in a single Backspace, from "89" straight to "", unlike
    // deleting it digit by digit. An empty text just leaves the field empty.
    editor->setFocus();
    editor->selectAll();
    if (!editor->text().isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, texto);
}

bool TestConfig::pulsar(const QString &texto)
{
    return Pantalla::pulsar(pagina(), texto);
}

QStringList TestConfig::botonesMenu() const
{
    QStringList textos = Pantalla::textos(Pantalla::botonesVisibles(m_ventana->pila()->paginaActual()));
    // The root page's hidden back arrow is not one of the menu's buttons.
    textos.removeAll(QString(QChar(0xE5C4)));
    return textos;
}

QString TestConfig::guardado(const QString &clave) const
{
    // Opens the file afresh each time. A key that is absent and one stored empty both give an
    // empty text; clavesGuardadas() tells them apart.
    return QSettings(rutaAjustes(), QSettings::IniFormat).value(clave).toString();
}

QStringList TestConfig::clavesGuardadas() const
{
    QStringList claves = QSettings(rutaAjustes(), QSettings::IniFormat).allKeys();
    // Not one of the form's keys, so it would upset the comparisons. Sorting makes them
    // independent of the order in the file.
    claves.removeAll(QStringLiteral("idMovil"));
    claves.sort();
    return claves;
}

void TestConfig::aceptacionAlEscribir_data()
{
    QTest::addColumn<Campo>("campo");
    // The successive contents of the field, not single keys; "valor" is what the controller holds
    // after the last one.
    QTest::addColumn<QStringList>("tecleado");
    QTest::addColumn<QString>("valor");
    // A refused text changes nothing: "80x" leaves the "80" accepted before it.
    QTest::newRow("puerto 80x se queda en 80") << Campo::puerto << QStringList{"8", "80", "80x"} << "80";
    QTest::newRow("puerto borrado") << Campo::puerto << QStringList{"8", ""} << "";
    // Refused as the first text, so the starting value of 8000 stays.
    QTest::newRow("puerto con coma") << Campo::puerto << QStringList{"1,5"} << "8000";
    QTest::newRow("puesto de cocina borrado") << Campo::puesto << QStringList{"8", ""} << "";
    QTest::newRow("cocina del camarero borrada") << Campo::cocinaCam << QStringList{"8", ""} << "";
    // Unlike the other two stations, this one refuses an empty text, so deleting "89" leaves the
    // "8" accepted on the way.
    QTest::newRow("puesto camarero borrado guarda su primera cifra")
        << Campo::puestoCam << QStringList{"8", "89", "8", ""} << "8";
    QTest::newRow("columnas vacías") << Campo::columnas << QStringList{""} << "3";
    // Accepted here but refused by checkConfig(), as the table for comprobacion() shows: typing is
    // judged more loosely than saving.
    QTest::newRow("columnas decimales se aceptan al escribir") << Campo::columnas << QStringList{"2.5"} << "2.5";
    QTest::newRow("tiempo con letra") << Campo::tiempo << QStringList{"6", "6a"} << "6";
    // Blanks are kept as typed at this stage.
    QTest::newRow("tiempo con blancos") << Campo::tiempo << QStringList{" 30 "} << " 30 ";
    QTest::newRow("dirección: cualquier texto") << Campo::url << QStringList{"h", "  http://x:1 "} << "  http://x:1 ";
    QTest::newRow("dirección borrada") << Campo::url << QStringList{"h", ""} << "";
}

void TestConfig::aceptacionAlEscribir()
{
    QFETCH(Campo, campo);
    QFETCH(QStringList, tecleado);
    QFETCH(QString, valor);
    // A bare controller: nothing has been read from settings, so refused texts fall back to its
    // built-in values.
    ConfigController controller;
    for (const QString &texto : tecleado)
        controller.onChanged(campo, texto);
    QCOMPARE(controller.valor(campo), valor);
}

void TestConfig::comprobacion_data()
{
    // Each row changes a configuration that is valid as a whole, so the result depends on those
    // keys alone.
    QTest::addColumn<QStringList>("cambios");
    QTest::addColumn<bool>("valido");
    QTest::newRow("completo") << QStringList{} << true;
    QTest::newRow("sin dirección") << QStringList{"url_server="} << false;
    // One station is enough, as the next two rows show; only having neither is an error.
    QTest::newRow("sin ningún puesto") << QStringList{"puesto=", "puesto_cam="} << false;
    QTest::newRow("solo camarero") << QStringList{"puesto="} << true;
    QTest::newRow("solo cocina") << QStringList{"puesto_cam="} << true;
    QTest::newRow("sin puerto") << QStringList{"puerto="} << false;
    QTest::newRow("2.5 columnas") << QStringList{"columnas=2.5"} << false;
    QTest::newRow("0 columnas") << QStringList{"columnas=0"} << false;
    // Surrounding blanks do not count against a number, while a sign, an exponent or a decimal
    // point does: "2.0" is refused though its value is whole.
    QTest::newRow("columnas con blancos") << QStringList{"columnas= 4 "} << true;
    QTest::newRow("tiempo negativo") << QStringList{"tiempo=-5"} << false;
    QTest::newRow("tiempo con exponente") << QStringList{"tiempo=1e3"} << false;
    QTest::newRow("tiempo 2.0") << QStringList{"tiempo=2.0"} << false;
}

void TestConfig::comprobacion()
{
    QFETCH(QStringList, cambios);
    QFETCH(bool, valido);
    sinServicio();
    m_entorno->guardarAjustes(pares({"url_server=servidor", "puerto=8000", "puesto=85", "puesto_cam=89",
                                     "cocina_cam=85", "columnas=3", "tiempo=60"}));
    // Laid over the full set written just before: "puerto=" empties the port and leaves the other
    // six keys as they were.
    m_entorno->guardarAjustes(pares(cambios));
    ConfigController controller;
    QCoro::waitFor(controller.readConfig());
    // An empty message means the configuration is valid.
    QCOMPARE(controller.checkConfig(), valido ? QString() : QStringLiteral("Los datos no son correctos"));
}

void TestConfig::valoresAlAbrir_data()
{
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<QStringList>("mostrados");
    // Taken from the application rather than written here, and checked not to be empty so that the
    // rows below can tell a default from an empty field.
    const QString porDefecto = GBL::servidorPorDefecto();
    QVERIFY(!porDefecto.isEmpty());
    QTest::newRow("nada guardado") << QStringList{}
                                   << QStringList{porDefecto, "8000", "85", "89", "85", "3", "60"};
    // A key stored empty is not the same as a missing one: the default stands in only for the
    // missing key.
    QTest::newRow("guardado vacío sigue vacío")
        << QStringList{"url_server=", "puerto=", "puesto=", "puesto_cam=", "cocina_cam=", "columnas=", "tiempo="}
        << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("valores guardados")
        << QStringList{"url_server=https://sala", "puerto=81", "puesto=7", "puesto_cam=8", "cocina_cam=9",
                       "columnas=4", "tiempo=30"}
        << QStringList{"https://sala", "81", "7", "8", "9", "4", "30"};
    QTest::newRow("solo algunos") << QStringList{"puesto_cam=12"}
                                  << QStringList{porDefecto, "8000", "85", "12", "85", "3", "60"};
}

void TestConfig::valoresAlAbrir()
{
    QFETCH(QStringList, ajustes);
    QFETCH(QStringList, mostrados);
    sinServicio();
    m_entorno->guardarAjustes(pares(ajustes));
    abrirDesdeMenu();
    // Object names of the editors, in the order of the expected values; they differ from the
    // settings keys, as in puestoCam and puesto_cam.
    const QStringList nombres{"url", "puerto", "puesto", "puestoCam", "cocinaCam", "columnas", "tiempo"};
    for (qsizetype i = 0; i < nombres.size(); ++i)
        QCOMPARE(campo(nombres.at(i))->text(), mostrados.at(i));
    // Defaults are only shown: opening the page stores nothing.
    QStringList antes;
    for (const auto &[clave, valor] : pares(ajustes))
        antes.append(clave);
    antes.sort();
    // Both lists are sorted, so this compares which keys exist, whatever their order.
    QCOMPARE(clavesGuardadas(), antes);
}

void TestConfig::formularioYSusRotulos()
{
    sinServicio();
    abrirDesdeMenu();
    QCOMPARE(pagina()->barra()->titulo(), QStringLiteral("Configuración"));

    struct Esperado
    {
        const char *nombre;
        const char *etiqueta;
        const char *pista;
        bool numerico;
    };
    const Esperado esperados[] = {
        {"url", "Url", "Dirección del servicio Morlant", false},
        {"puerto", "Puerto", "Puerto del servidor", true},
        {"puesto", "Puesto", "Zelmora", true},
        {"columnas", "Nº Columnas", "Columnas", true},
        {"tiempo", "Tiempo", "Tiempo de refresco", true},
        {"puestoCam", "Puesto camarero", "Puesto Camarero", true},
        {"cocinaCam", "Cocina", "Zelmora", true},
    };
    for (const Esperado &e : esperados) {
        QLineEdit *editor = campo(QLatin1String(e.nombre));
        QVERIFY2(editor, e.nombre);
        QCOMPARE(editor->accessibleName(), QString::fromUtf8(e.etiqueta));
        QCOMPARE(editor->placeholderText(), QString::fromUtf8(e.pista));
        auto *etiqueta = visible<QLabel>(pagina(), QLatin1String(e.nombre) + QStringLiteral("Etiqueta"));
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->text(), QString::fromUtf8(e.etiqueta));
        // The label is tied to its editor, not just placed beside it.
        QCOMPARE(etiqueta->buddy(), editor);
        QCOMPARE(editor->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly), e.numerico);
    }

    // Three rows: address and port 3:2, then the kitchen display, then the waiter.
    auto x = [this](const char *nombre) { return campo(QLatin1String(nombre))->mapTo(pagina(), QPoint()).x(); };
    auto y = [this](const char *nombre) { return campo(QLatin1String(nombre))->mapTo(pagina(), QPoint()).y(); };
    QCOMPARE(y("puerto"), y("url"));
    QVERIFY(y("puesto") > y("url"));
    QCOMPARE(y("columnas"), y("puesto"));
    QCOMPARE(y("tiempo"), y("puesto"));
    QVERIFY(y("puestoCam") > y("puesto"));
    QCOMPARE(y("cocinaCam"), y("puestoCam"));
    QVERIFY(x("puesto") < x("columnas") && x("columnas") < x("tiempo"));
    QVERIFY(x("puestoCam") < x("cocinaCam"));
    const qreal url = campo("url")->width();
    const qreal puerto = campo("puerto")->width();
    // 3:2 is 1.5; the margin of 0.1 leaves room for spacing and whole pixels, so 430 by 280, about
    // 1.54, still passes.
    QVERIFY2(qAbs(url / puerto - 1.5) < 0.1, qPrintable(QString::number(url / puerto)));

    // 90 % of the width, centred.
    auto *formulario = visible<QWidget>(pagina(), QStringLiteral("formulario"));
    QVERIFY(formulario);
    const int ancho = pagina()->width();
    // Retried until the layout settles. On a page 800 wide the form should take 720, give or take
    // 2, with 40 on each side.
    QTRY_VERIFY2(qAbs(formulario->width() - ancho * 0.9) <= 2,
                 qPrintable(QStringLiteral("%1 de %2").arg(formulario->width()).arg(ancho)));
    const int izquierda = formulario->mapTo(pagina(), QPoint()).x();
    QVERIFY(qAbs(izquierda - (ancho - formulario->width()) / 2) <= 1);

    for (const QString &seccion : {QStringLiteral("Zelmora"), QStringLiteral("Camarero")})
        QVERIFY(visible<QWidget>(pagina(), QStringLiteral("seccion") + seccion));

    // The buttons side by side, shrunk as a whole rather than cut on a narrow screen.
    QCOMPARE(Pantalla::textos(Pantalla::botonesVisibles(formulario)), (QStringList{kZelmora, kCamarero}));
    auto *camarero = visible<QPushButton>(pagina(), QStringLiteral("testCamarero"));
    QCOMPARE(camarero->accessibleName(), kCamarero);
    // Measured before the window is narrowed, to have something to compare the shrunken font with.
    const int fuenteAncha = camarero->fontInfo().pixelSize();
    m_ventana->resize(260, 600);
    auto *fila = visible<FilaAjustada>(pagina(), QStringLiteral("botones"));
    // The new scale comes with the layout after the resize, so it is waited for before the sizes
    // are read.
    QTRY_VERIFY(fila->escala() < 1.0);
    QVERIFY(camarero->fontInfo().pixelSize() < fuenteAncha);
    QVERIFY(camarero->geometry().right() <= fila->width());
    QVERIFY(visible<QPushButton>(pagina(), QStringLiteral("testZelmora"))->geometry().left() >= 0);
    // The whole caption must still fit in the button at the reduced size.
    QVERIFY(camarero->fontMetrics().horizontalAdvance(kCamarero) <= camarero->width());
}

void TestConfig::loEscritoSobreviveALaReconstruccion()
{
    sinServicio();
    m_entorno->guardarAjustes({{"url_server", "h"}});
    abrirDesdeMenu();
    escribir(QStringLiteral("puerto"), QStringLiteral("80x"));
    // Deleted one digit at a time: the last accepted text is the first digit.
    QLineEdit *puestoCam = campo(QStringLiteral("puestoCam"));
    puestoCam->setFocus();
    QTest::keyClick(puestoCam, Qt::Key_End);
    // From the default "89" to "8", which is accepted, and then to "", which is not: the field is
    // empty while the controller keeps "8".
    QTest::keyClick(puestoCam, Qt::Key_Backspace);
    QTest::keyClick(puestoCam, Qt::Key_Backspace);
    QCOMPARE(pagina()->controller()->valor(Campo::puerto), QStringLiteral("80"));

    // Rebuilds the body, so from here on the fields are fetched again with campo().
    pagina()->controller()->update();
    QTRY_COMPARE(campo(QStringLiteral("puerto"))->text(), QStringLiteral("80x"));
    QCOMPARE(campo(QStringLiteral("puestoCam"))->text(), QString());
    QCOMPARE(campo(QStringLiteral("url"))->text(), QStringLiteral("h"));

    // What is saved is the accepted value, not the text on screen.
    pagina()->controller()->saveConfig();
    QCOMPARE(guardado("puerto"), QStringLiteral("80"));
    QCOMPARE(guardado("puesto_cam"), QStringLiteral("8"));
}

void TestConfig::guardarYProbar_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("borrarPuestoCocina");
    // The menu expected on going back: the kitchen viewer is listed only if a kitchen station was
    // stored.
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("camarero sin cocina") << kCamarero << true
                                         << QStringList{"Comanda camarero", "Configuración", "Salir"};
    QTest::newRow("zelmora") << kZelmora << false
                             << QStringList{"Comanda camarero", "Visor para cocina", "Configuración", "Salir"};
}

void TestConfig::guardarYProbar()
{
    QFETCH(QString, boton);
    QFETCH(bool, borrarPuestoCocina);
    QFETCH(QStringList, menu);
    conServicio();
    const QString mesa = pedidoEnCocina();
    QVERIFY(!mesa.isEmpty());
    // Preparing the order filled the global list of areas. Both lists are emptied so that whatever
    // they hold later was loaded by the button under test.
    GBL::lstAV.clear();
    GBL::lstZelmora.clear();
    abrirDesdeMenu();
    const QString puerto = QString::number(m_servicio->puerto());
    // The blanks must be gone both from the stored address and from the service's URL checked
    // below.
    escribir(QStringLiteral("url"), QStringLiteral(" 127.0.0.1 "));
    // The trailing letter is not accepted: the port without it is stored.
    escribir(QStringLiteral("puerto"), puerto + QLatin1Char('x'));
    if (borrarPuestoCocina)
        escribir(QStringLiteral("puesto"), QString());

    QVERIFY(pulsar(boton));
    QTRY_COMPARE(textoDialogo(Pantalla::dialogoAbierto()), QStringLiteral("Conexión realizada"));
    QCOMPARE(Pantalla::dialogoAbierto()->windowTitle(), QStringLiteral("Info"));
    // The message is not waited for: the test is over while it is still open.
    QTRY_VERIFY(!pagina()->controller()->probando());
    QVERIFY(!visible<QProgressBar>(pagina(), QStringLiteral("probando")));

    const QStringList esperados{"127.0.0.1", puerto, borrarPuestoCocina ? "" : "85", "89", "85", "3", "60"};
    for (qsizetype i = 0; i < kClaves.size(); ++i)
        QCOMPARE(guardado(kClaves.at(i)), esperados.at(i));
    QCOMPARE(campo(QStringLiteral("puerto"))->text(), puerto + QLatin1Char('x'));
    QCOMPARE(GBL::urlWCF, QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto));
    if (boton == kCamarero) {
        // Each button tests its own role only: the waiter's loads the 3 areas and leaves the
        // kitchen list empty, the kitchen's does the reverse and finds the order placed at the
        // start.
        QCOMPARE(GBL::lstAV.size(), 3);
        QVERIFY(GBL::lstZelmora.isEmpty());
    } else {
        QVERIFY(std::any_of(GBL::lstZelmora.cbegin(), GBL::lstZelmora.cend(),
                            [&mesa](const DRowComanda &c) { return c.mesa == mesa; }));
        QVERIFY(GBL::lstAV.isEmpty());
    }

    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    QTRY_VERIFY(!Pantalla::dialogoAbierto());
    pagina()->barra()->botonAtras()->click();
    QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
    // The menu is compared only after returning, because its buttons follow the roles just saved.
    QTRY_COMPARE(botonesMenu(), menu);
}

void TestConfig::servicioCaido()
{
    sinServicio();
    // A port that was free a moment ago and has nobody listening now.
    QTcpServer libre;
    // Port 0 lets the system choose a free one; closing the listener then leaves a port that
    // refuses connections.
    QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
    const QString puerto = QString::number(libre.serverPort());
    libre.close();
    m_entorno->guardarAjustes({{"url_server", "127.0.0.1"}, {"puerto", puerto}});
    // A placeholder area, so that finding the list empty later proves the failed call cleared it.
    GBL::lstAV = {DRowAreaVenta{}};
    abrirDesdeMenu();

    QVERIFY(pulsar(kCamarero));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QDialog *error = Pantalla::dialogoAbierto();
    QCOMPARE(error->palette().color(QPalette::Window), kRojo);
    QVERIFY2(textoDialogo(error).contains(QStringLiteral("Proceso: getAreasventa")), qPrintable(textoDialogo(error)));
    // The values are stored although the test fails.
    QCOMPARE(guardado("puerto"), puerto);
    QCOMPARE(guardado("puesto_cam"), QStringLiteral("89"));
    QVERIFY(GBL::lstAV.isEmpty());
    // The error is shown while the test is still running.
    QVERIFY(visible<QProgressBar>(pagina(), QStringLiteral("probando")));

    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    // The test ends once the error is accepted, unlike the success message, which is not waited
    // for.
    QTRY_VERIFY(!visible<QProgressBar>(pagina(), QStringLiteral("probando")));
    QVERIFY(!Pantalla::dialogoAbierto());
}

void TestConfig::formularioNoValidoNoGuarda()
{
    sinServicio();
    abrirDesdeMenu();
    escribir(QStringLiteral("url"), QString());
    QVERIFY(pulsar(kZelmora));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QCOMPARE(Pantalla::dialogoAbierto()->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(textoDialogo(Pantalla::dialogoAbierto()), QStringLiteral("Los datos no son correctos"));
    // Checked before anything is written, so an invalid form leaves no key at all, not even for
    // the fields that were correct.
    QVERIFY(clavesGuardadas().isEmpty());
    QVERIFY(!pagina()->controller()->probando());
}

void TestConfig::puestoDelRolVacio()
{
    sinServicio();
    abrirDesdeMenu();
    // The form stays valid because the waiter's station keeps its default, so saving goes ahead
    // and only the kitchen's own check stops.
    escribir(QStringLiteral("puesto"), QString());
    QVERIFY(pulsar(kZelmora));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QCOMPARE(Pantalla::dialogoAbierto()->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(textoDialogo(Pantalla::dialogoAbierto()), QStringLiteral("No se ha grabado el puesto"));
    // Saved all the same; only the test of the role without a station is not run.
    QCOMPARE(clavesGuardadas().size(), kClaves.size());
    QCOMPARE(guardado("puesto"), QString());
    QVERIFY(!pagina()->controller()->probando());
}

void TestConfig::puestoReleidoEnSuCampo()
{
    sinServicio();
    abrirDesdeMenu();
    // Emptied by the user, the waiter station keeps its last accepted text, which is what
    // gets stored and read back into the field.
    escribir(QStringLiteral("puestoCam"), QString());
    QCOMPARE(campo(QStringLiteral("puestoCam"))->text(), QString());
    QVERIFY(pulsar(kCamarero));
    // The field goes from empty back to 89 once the stored value has been read again, hence the
    // wait.
    QTRY_COMPARE(campo(QStringLiteral("puestoCam"))->text(), QStringLiteral("89"));
    QCOMPARE(guardado("puesto_cam"), QStringLiteral("89"));
    // With no service the test ends in its error: seen out, so that nothing still waits on
    // it when the window goes (a busy machine may show it only after the checks above).
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    QTRY_VERIFY(!pagina()->controller()->probando());
}

void TestConfig::pruebaEnCurso()
{
    sinServicio();
    ServidorGuion servidor;
    RespuestaGuion colgado;
    // The server takes the request and never replies, which holds the test in progress for as long
    // as the checks need.
    colgado.modo = RespuestaGuion::Modo::noContestar;
    servidor.guion = {colgado};
    m_entorno->guardarAjustes({{"url_server", "127.0.0.1"}, {"puerto", QString::number(servidor.puerto())}});
    abrirDesdeMenu();

    QVERIFY(pulsar(kZelmora));
    QTRY_COMPARE(servidor.recibidas.size(), 1);
    // The kitchen's request carries the station shown in the form, here the default 85.
    QVERIFY(servidor.recibidas.first().ruta.contains("ZelmoraVextra?x=85"));
    QTRY_VERIFY(visible<QProgressBar>(pagina(), QStringLiteral("probando")));
    // A second tap while the first test waits neither saves nor tests again.
    escribir(QStringLiteral("tiempo"), QStringLiteral("61"));
    visible<QPushButton>(pagina(), QStringLiteral("testCamarero"))->click();
    // Still the 60 from the first tap; the 61 typed since would be here if the second one had
    // saved.
    QCOMPARE(guardado("tiempo"), QStringLiteral("60"));
    QVERIFY(!Pantalla::dialogoAbierto());

    // Leaving the page while the service has not answered is safe, and the menu follows the saved roles.
    pagina()->barra()->botonAtras()->click();
    QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
    // The first tap stored the kitchen station before its test began, so the viewer is listed
    // although no answer came.
    QTRY_VERIFY(botonesMenu().contains(QStringLiteral("Visor para cocina")));
}

// The page tests need widgets, so this runs with a full application.
QTEST_MAIN(TestConfig)
#include "test_config.moc"
