#include "app_controler.h"
#include "compuestos_botones_controller.h"
#include "conexion_prueba.h"
#include "menus_controller.h"

#include <QSignalSpy>
#include <QTest>

namespace {

DRowMenu fila(qint64 idRow, qint64 accion, const char *nombre, qint64 articulo, qint64 plato, qint64 tipo,
              int columnas = 2)
{
    DRowMenu f;
    f.idRow = idRow;
    f.accion = accion;
    f.nombre = QString::fromUtf8(nombre);
    f.idArticulo = articulo;
    f.plato = plato;
    f.tipoControl = tipo;
    f.lstUds = QList<double>(columnas, 0.0);
    f.lstPlatoUds = QList<qint64>(columnas, 0);
    f.lstCompuestos = QList<QList<DRowArtCompuestoTablaJson>>(columnas);
    if (accion == -1)
        f.lstUds = {1.0, 2.0};
    return f;
}

// Two diners: a deletion row, the header, two first courses (one per course), a second
// course, a compound dish for the third, a dessert any number of, and a drink.
QList<DRowMenu> menu()
{
    return {fila(1, 1, "Borrar", 0, 0, 0),         fila(2, -1, "", 0, 0, 0),
            fila(3, 0, "Ensalada", 101, 1, 2),     fila(4, 0, "Sopa", 102, 1, 2),
            fila(5, 0, "Merluza", 201, 2, 2),      fila(6, 0, "Entrecot", 3001, 3, 7),
            fila(7, 0, "Flan", 401, 3, 1),         fila(8, 0, "Agua", 701, 100, 2)};
}

} // namespace

// The set-menu page's rules, on its controller with a scripted service and pages.
class TestMenus final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modoFijo();
    void modoCiclico();
    void bebida();
    void unPlatoPorCurso();
    void compuestoDelMenu();
    void quitarDelMenu();
    void masUnoCopiaSusElecciones();
    void chkGuardar_data();
    void chkGuardar();
    void guardarPostea();
    void dobleToqueMientrasCargaLaFicha();
    void compuestoMiradoYDejadoNoCambiaNada();
    void masUnoConUnaSolaLista();
    void guardadoPerdidoCierra();

private:
    const DRowMenu &f(int i) const { return GBL::lstMenus.at(i); }

    std::unique_ptr<ConexionPrueba> c;
    std::unique_ptr<NavegacionGuion> nav;
    std::unique_ptr<MenusController> ctl;
};

void TestMenus::init()
{
    c = std::make_unique<ConexionPrueba>();
    nav = std::make_unique<NavegacionGuion>();
    GBL::rowAV = DRowAreaVenta();
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.estadoMesa = 1;
    GBL::lstDocActualCopia.clear();
    GBL::lstMenus = menu();
    ctl = std::make_unique<MenusController>();
    ctl->setArgumentos({true, qint64(5001), QStringLiteral("Menú del día")});
    ctl->onInit();
}

void TestMenus::cleanup()
{
    ctl.reset();
    nav.reset();
    c.reset();
    GBL::lstMenus.clear();
    GBL::lstCompuestos.clear();
}

void TestMenus::modoFijo()
{
    QCOMPARE(ctl->columnas(), 2);
    QCOMPARE(ctl->maxPlato(), 3);
    // The dish's own course, then cleared (the course stays), then again.
    QCoro::waitFor(ctl->changeItem(4, 0));
    QCOMPARE(f(4).lstUds.at(0), 1.0);
    QCOMPARE(f(4).lstPlatoUds.at(0), 2);
    QCoro::waitFor(ctl->changeItem(4, 0));
    QCOMPARE(f(4).lstUds.at(0), 0.0);
    QCOMPARE(f(4).lstPlatoUds.at(0), 2);
    QCoro::waitFor(ctl->changeItem(4, 0));
    QCOMPARE(f(4).lstUds.at(0), 1.0);
    QCOMPARE(f(4).lstUds.at(1), 0.0);
}

void TestMenus::modoCiclico()
{
    ctl->fijoCiclico();
    QVERIFY(ctl->modoCiclico());
    QList<qint64> cursos;
    QList<double> elegidos;
    for (int i = 0; i < 4; ++i) {
        QCoro::waitFor(ctl->changeItem(6, 1));
        cursos << f(6).lstPlatoUds.at(1);
        elegidos << f(6).lstUds.at(1);
    }
    QCOMPARE(cursos, (QList<qint64>{1, 2, 3, 0}));
    QCOMPARE(elegidos, (QList<double>{1.0, 1.0, 1.0, 0.0}));
}

void TestMenus::bebida()
{
    for (bool ciclico : {false, true}) {
        if (ciclico)
            ctl->fijoCiclico();
        QCoro::waitFor(ctl->changeItem(7, 0));
        QCOMPARE(f(7).lstUds.at(0), 1.0);
        QCOMPARE(f(7).lstPlatoUds.at(0), 100);
        QCoro::waitFor(ctl->changeItem(7, 0));
        QCOMPARE(f(7).lstUds.at(0), 0.0);
    }
}

void TestMenus::unPlatoPorCurso()
{
    QCoro::waitFor(ctl->changeItem(2, 0));
    QCoro::waitFor(ctl->changeItem(2, 1));
    QCoro::waitFor(ctl->changeItem(3, 0));
    // The soup takes the first course of unit 1 only.
    QCOMPARE(f(2).lstUds, (QList<double>{0.0, 1.0}));
    QCOMPARE(f(3).lstUds, (QList<double>{1.0, 0.0}));
    // Check-box rows toggle.
    QCoro::waitFor(ctl->changeItem(0, 1));
    QCOMPARE(f(0).lstUds, (QList<double>{0.0, 1.0}));
}

void TestMenus::compuestoDelMenu()
{
    // The dish's sheet in table mode: a course row and two doneness choices; this unit had "Al punto".
    c->servidor.guion = {RespuestaGuion::json(
        R"([{"Modo":"TABLA","Componentes":[)"
        R"({"control":4,"accion":3,"nombre":"Plato","lst_uds":[3],"grupo":0,"id_articulo":0,"id_seccion":0,"fijo":false},)"
        R"({"control":2,"accion":0,"nombre":"Poco","lst_uds":[1],"grupo":1,"id_articulo":0,"id_seccion":911,"fijo":false},)"
        R"({"control":2,"accion":0,"nombre":"Al punto","lst_uds":[0],"grupo":1,"id_articulo":0,"id_seccion":912,"fijo":false}]}])")};
    GBL::lstMenus[5].lstCompuestos[1] = {{QStringLiteral("seccion"), 0, 1, 912, 1.0, QString()},
                                        {QString(), 3, 1, 0, 2.0, QString()}};
    QList<double> restaurados;
    nav->alAbrir = [&restaurados](const QString &) {
        for (const DRowComponente &comp : GBL::lstCompuestos.first().componentes)
            restaurados << comp.lstUds.first();
        QList<DRowArtCompuestoTablaJson> filas{{QStringLiteral("seccion"), 0, 1, 911, 1.0, QString()},
                                               {QString(), 3, 1, 0, 3.0, QString()}};
        return QVariant::fromValue(filas);
    };
    GBL::lstMenus[5].lstUds[0] = 1.0;  // another dish of the same course is chosen in unit 1
    QCoro::waitFor(ctl->changeItem(5, 1));
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCompuestosTabla)});
    QCOMPARE(nav->argumentos.first(), (QVariantList{qint64(3001), QStringLiteral("Entrecot"), true}));
    // The earlier choice was shown: course 2, "Al punto".
    QCOMPARE(restaurados, (QList<double>{2.0, 0.0, 1.0}));
    // Chosen in course 3 (the table's course row), with its own rows.
    QCOMPARE(f(5).lstUds.at(1), 1.0);
    QCOMPARE(f(5).lstPlatoUds.at(1), 3);
    QCOMPARE(f(5).lstCompuestos.at(1).first().idOrigen, 911);
    // The request asked for the dish's sheet with this unit's course.
    QVERIFY(c->query(0).contains("prcs=10&accion=NUEVO&id_articulo=3001"));
}

void TestMenus::quitarDelMenu()
{
    c->servidor.guion = {RespuestaGuion::json(R"([{"Modo":"BOTONES","Componentes":[)"
                                              R"({"control":0,"accion":0,"nombre":"Poco","lst_uds":[1],"id_articulo":0,"id_seccion":911}]}])")};
    GBL::lstMenus[5].lstUds[0] = 1.0;
    GBL::lstMenus[5].lstCompuestos[0] = {{QStringLiteral("seccion"), 0, 1, 911, 1.0, QString()}};
    nav->alAbrir = [](const QString &) { return QVariant(-1); };
    QCoro::waitFor(ctl->changeItem(5, 0));
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCompuestosBotones)});
    QCOMPARE(f(5).lstUds.at(0), 0.0);
    const DRowArtCompuestoTablaJson &e = f(5).lstCompuestos.at(0).first();
    QCOMPARE(e.numComp, 0);
    QCOMPARE(e.idOrigen, 0);
    QCOMPARE(e.value, 0.0);
}

void TestMenus::masUnoCopiaSusElecciones()
{
    GBL::lstMenus[5].lstUds[1] = 1.0;
    GBL::lstMenus[5].lstPlatoUds[1] = 3;
    GBL::lstMenus[5].lstCompuestos[1] = {{QStringLiteral("seccion"), 0, 1, 911, 1.0, QString()}};
    ctl->addUnidad();
    QCOMPARE(ctl->columnas(), 3);
    QCOMPARE(f(1).lstUds, (QList<double>{1.0, 2.0, 3.0}));
    QCOMPARE(f(5).lstUds.at(2), 1.0);
    QCOMPARE(f(5).lstPlatoUds.at(2), 3);
    QCOMPARE(f(5).lstCompuestos.size(), 3);
    GBL::lstMenus[5].lstCompuestos[2].first().idOrigen = 912;
    QCOMPARE(f(5).lstCompuestos.at(1).first().idOrigen, 911);
}

void TestMenus::chkGuardar_data()
{
    QTest::addColumn<QList<int>>("elegir");      // rows chosen in both units (plain taps)
    QTest::addColumn<bool>("borrarSegunda");     // the second unit marked for removal
    QTest::addColumn<bool>("borrarAmbas");
    QTest::addColumn<bool>("compuestoSinEleccion");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("una unidad vacía") << QList<int>{} << false << false << false << QStringLiteral("No ha marcado ninguna opción");
    QTest::newRow("la vacía está marcada para borrar") << QList<int>{} << true << false << false << QString();
    QTest::newRow("todo elegido") << QList<int>{2, 4} << false << false << false << QString();
    QTest::newRow("compuesto sin elección") << QList<int>{2, 4} << false << false << true
                                            << QStringLiteral("Hay algún compuesto mal grabado: Entrecot");
    QTest::newRow("todas marcadas para borrar") << QList<int>{2} << false << true << false
                                                << QStringLiteral("Todos los artículos no pueden estár marcados para borrar");
}

void TestMenus::chkGuardar()
{
    QFETCH(QList<int>, elegir);
    QFETCH(bool, borrarSegunda);
    QFETCH(bool, borrarAmbas);
    QFETCH(bool, compuestoSinEleccion);
    QFETCH(QString, aviso);
    for (int r : std::as_const(elegir)) {
        QCoro::waitFor(ctl->changeItem(r, 0));
        QCoro::waitFor(ctl->changeItem(r, 1));
    }
    if (borrarSegunda || borrarAmbas) {
        GBL::lstMenus[0].lstUds[1] = 1.0;
        // Unit 1 chosen, so only the marks decide.
        GBL::lstMenus[2].lstUds[0] = 1.0;
    }
    if (borrarAmbas)
        GBL::lstMenus[0].lstUds[0] = 1.0;
    if (compuestoSinEleccion)
        GBL::lstMenus[5].lstUds[1] = 1.0;
    const bool valido = QCoro::waitFor(ctl->chkGuardar());
    QCOMPARE(valido, aviso.isEmpty());
    if (!aviso.isEmpty())
        QCOMPARE(c->dialogos.vistos.last().texto, aviso);
}

void TestMenus::guardarPostea()
{
    QCoro::waitFor(ctl->changeItem(2, 0));
    QCoro::waitFor(ctl->changeItem(3, 1));
    c->servidor.guion = {RespuestaGuion::json("[]")};
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    QCoro::waitFor(ctl->guardar());
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().value<QVariant>().toBool(), true);
    QCOMPARE(c->servidor.recibidas.size(), 1);
    const QByteArray cuerpo = c->servidor.recibidas.first().cuerpo;
    QVERIFY2(cuerpo.contains("NUEVO") && cuerpo.contains("5001") && cuerpo.contains("lstPlatoUds"), cuerpo.constData());
}

namespace {

const QByteArray kFichaBotones = R"([{"Modo":"BOTONES","Componentes":[)"
                                 R"({"control":0,"accion":0,"nombre":"Poco","lst_uds":[1],"id_articulo":0,"id_seccion":911}]}])";

// The idCambio a POST body ends with; empty when it has none.
QByteArray idDe(const QByteArray &cuerpo)
{
    const qsizetype i = cuerpo.lastIndexOf(", idCambio: '");
    return i < 0 ? QByteArray() : cuerpo.mid(i + 13, cuerpo.size() - i - 13 - 2);
}

} // namespace

void TestMenus::dobleToqueMientrasCargaLaFicha()
{
    c->servidor.guion = {RespuestaGuion::json(kFichaBotones)};
    // The second tap lands while the first one's sheet is on its way.
    c->servidor.alRecibir = [this](const PeticionRecibida &) {
        c->servidor.alRecibir = nullptr;
        ctl->changeItem(5, 1);
    };
    nav->alAbrir = [](const QString &) { return QVariant(); };
    QCoro::waitFor(ctl->changeItem(5, 0));
    QCOMPARE(c->servidor.recibidas.size(), 1);
    QCOMPARE(nav->rutas.size(), 1);
    QVERIFY(!ctl->ocupado());
}

void TestMenus::compuestoMiradoYDejadoNoCambiaNada()
{
    // Unit 1 has the flan in the third course; the entrecot (one per course) is looked at and left.
    GBL::lstMenus[6].lstUds[0] = 1.0;
    GBL::lstMenus[6].lstPlatoUds[0] = 3;
    c->servidor.guion = {RespuestaGuion::json(kFichaBotones)};
    nav->alAbrir = [](const QString &) { return QVariant(false); };
    QCoro::waitFor(ctl->changeItem(5, 0));
    QCOMPARE(nav->rutas.size(), 1);
    QCOMPARE(f(6).lstUds.at(0), 1.0);
    QCOMPARE(f(5).lstUds.at(0), 0.0);
    // A choice handed back takes the course.
    c->servidor.guion = {RespuestaGuion::json(kFichaBotones)};
    nav->alAbrir = [](const QString &) {
        return QVariant::fromValue(QList<DRowArtCompuestoTablaJson>{{QStringLiteral("seccion"), 0, 1, 911, 1.0, QString()}});
    };
    QCoro::waitFor(ctl->changeItem(5, 0));
    QCOMPARE(f(5).lstUds.at(0), 1.0);
    QCOMPARE(f(6).lstUds.at(0), 0.0);
}

void TestMenus::masUnoConUnaSolaLista()
{
    // The service sent the entrecot one list, the first unit's, for two units.
    GBL::lstMenus[5].lstCompuestos = {{{QStringLiteral("seccion"), 0, 1, 911, 1.0, QString()}}};
    ctl->addUnidad();
    QCOMPARE(ctl->columnas(), 3);
    QCOMPARE(f(5).lstCompuestos.size(), 3);
    // The new unit copies the last unit's own list (none), never the first's.
    QVERIFY(f(5).lstCompuestos.at(2).isEmpty());
    QCOMPARE(f(5).lstCompuestos.at(0).first().idOrigen, 911);
}

void TestMenus::guardadoPerdidoCierra()
{
    GBL::oCn->idsDeCambio = true;
    QCoro::waitFor(ctl->changeItem(2, 0));
    QCoro::waitFor(ctl->changeItem(3, 1));
    RespuestaGuion perdida;
    perdida.modo = RespuestaGuion::Modo::cortarAlContestar;
    c->servidor.guion = {perdida};
    bool atras = true;
    qsizetype cerradaAlPostear = -1;
    int columnasAlPostear = 0;
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    c->servidor.alRecibir = [&](const PeticionRecibida &p) {
        if (p.metodo != "POST")
            return;
        // Back and the page's own "Salir" are refused while it posts, and it takes no edit.
        atras = QCoro::waitFor(ctl->onVolver());
        ctl->salir();
        ctl->addUnidad();
        cerradaAlPostear = cierre.size();
        columnasAlPostear = ctl->columnas();
    };
    const int columnas = ctl->columnas();
    auto guardado = ctl->guardar();
    QVERIFY(ctl->ocupado());
    QCoro::waitFor(std::move(guardado));
    QVERIFY(!atras);
    QCOMPARE(cerradaAlPostear, 0);
    QCOMPARE(columnasAlPostear, columnas);
    // The answer was lost: the menu may be saved. The page closes as having changed the
    // document, which the order page reads before its next tap.
    QCOMPARE(c->servidor.recibidas.size(), 1);
    QCOMPARE(idDe(c->servidor.recibidas.at(0).cuerpo).size(), 36);
    QCOMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().toBool(), true);
    QVERIFY(GBL::oCn->docPorLeer);
    QVERIFY(c->dialogos.vistos.last().texto.contains(ConexionWCF::kPuedeHecho));
}

QTEST_GUILESS_MAIN(TestMenus)
#include "test_menus.moc"
