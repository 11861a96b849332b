#include "app_controler.h"
#include "boton_icono.h"
#include "aplicacion.h"
#include "cocina_camarero_controller.h"
#include "cocina_camarero_page.h"
#include "cocina_controller.h"
#include "cocina_prueba.h"
#include "cocina_page.h"
#include "cocina_reglas.h"
#include "contenido_zona.h"
#include "controlador_paginas.h"
#include "mesa_camarero_widget.h"
#include "mesa_widget.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "servicio_prueba.h"
#include "tareas.h"
#include "text_extendido.h"
#include "ventana_principal.h"
#include "vista_deslizable.h"
#include "zonas_widget.h"

#include <SQLiteCpp/Statement.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

using namespace CocinaPrueba;

class TestCocinaPantalla final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void zonasTarjetasYMarcas();
    void pulsacionLargaYDosPasos();
    void tarjetaPorPlatos();
    void recogidaDelCamarero();
    void recogidaSinNadaPreparado();
    void falloSaleDeLaPagina();
    void sinComandasNoHayDatos();
    void celdasParaLectoresDePantalla();
    void zonaVistaPorPrimeraVezDuranteUnRefresco();
    void desplazamientoQuietoEntreSondeos();
    void tarjetasSoloCercaDeLaVista();
    void sondeoConLaConexionCambiada();
    void sondeoSinCambiosNoRepinta();
    void pantallaCompletaYColumnasSegunLaVentana();
    void nombresPartidosEntrePalabras();
    void porPlatosEnDosYTresPasosHastaLaRecogida();
    void pulsacionQueCruzaUnSondeo();
    void controlesCabenYSeVen();
    void comentarioEnLaTarjeta();

private:
    // As a waiter: a table of the dining room with these dishes, sent to the kitchen.
    void pedir(int mesa, const QStringList &platos);
    CocinaPage *abrirCocina();
    CocinaCamareroPage *abrirRecogida();
    template<class P>
    P *abrir(const char *ruta);
    MesaWidget *tarjeta(CocinaPage *pagina, const QString &mesa, qint64 impresora) const;
    void envejecer();
    int sondeos();

    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<VentanaPrincipal> m_ventana;
    QStringList m_mesas;
};

void TestCocinaPantalla::initTestCase()
{
    Aplicacion::prepararProceso();
    PilaPaginas::s_transiciones = false;
}

void TestCocinaPantalla::init()
{
    s = std::make_unique<ServicioPrueba>();
    s->plataforma.pantalla = QSize(1920, 1080);
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    m_ventana = Pantalla::abrirVentana(QSize(1600, 900));
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCocina), [](const QVariantList &) { return new CocinaPage; });
    m_ventana->pila()->registrarRuta(QLatin1String(Rutas::kCocinaCamarero),
                                     [](const QVariantList &) { return new CocinaCamareroPage; });
}

void TestCocinaPantalla::cleanup()
{
    Pantalla::cerrarVentana(m_ventana);
    s.reset();
    m_mesas.clear();
}

void TestCocinaPantalla::pedir(int mesa, const QStringList &platos)
{
    QVERIFY(CocinaPrueba::pedir(*s, mesa, platos));
    m_mesas.append(GBL::lstMesas.at(mesa).mesa);
}

template<class P>
P *TestCocinaPantalla::abrir(const char *ruta)
{
    Navegacion::push(QLatin1String(ruta));
    auto *pagina = qobject_cast<P *>(m_ventana->pila()->paginaActual());
    if (pagina && !QTest::qWaitFor([pagina] { return !pagina->controller()->cargando(); }, 10000))
        return nullptr;
    return pagina;
}

CocinaPage *TestCocinaPantalla::abrirCocina()
{
    return abrir<CocinaPage>(Rutas::kCocina);
}

CocinaCamareroPage *TestCocinaPantalla::abrirRecogida()
{
    return abrir<CocinaCamareroPage>(Rutas::kCocinaCamarero);
}

MesaWidget *TestCocinaPantalla::tarjeta(CocinaPage *pagina, const QString &mesa, qint64 impresora) const
{
    return CocinaPrueba::tarjeta(pagina, mesa, impresora);
}

void TestCocinaPantalla::envejecer()
{
    CocinaPrueba::envejecer(*s);
}

int TestCocinaPantalla::sondeos()
{
    return int(s->consultas("accion=GetComandaVextra").size());
}

void TestCocinaPantalla::zonasTarjetasYMarcas()
{
    // Croquetas go to printer 1 (three steps), the ham to printer 2 (two steps).
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    pedir(1, {QStringLiteral("Patatas bravas")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    QCOMPARE(k->impresoras(), (QList<qint64>{1, 2, 9999}));
    QCOMPARE(k->zonas().value(0).size(), 2);
    QCOMPARE(k->zonas().value(1).size(), 1);
    QStringList botones;
    for (auto *b : pagina->findChildren<QAbstractButton *>())
        if (b->isVisible())
            botones.append(b->accessibleName());
    QVERIFY(botones.contains(QStringLiteral("Zona 1")));
    QVERIFY(botones.contains(QStringLiteral("Zona 2")));
    QVERIFY(!botones.contains(QStringLiteral("Zona 3")));
    QVERIFY(botones.contains(QStringLiteral("Por platos")));

    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    MesaWidget *bravas = tarjeta(pagina, m_mesas[1], 1);
    QVERIFY(croquetas && bravas);
    QVERIFY(croquetas->comanda().columnaPreparacion);
    const int versionBravas = bravas->version();
    const int versionAntes = croquetas->version();

    // pending -> in preparation: absolute counts, and only this card is redrawn.
    pulsarCelda(croquetas, 0, 2);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QCOMPARE(croquetas->version(), versionAntes + 1);
    QCOMPARE(tarjeta(pagina, m_mesas[1], 1), bravas);
    QCOMPARE(bravas->version(), versionBravas);

    // in preparation -> prepared.
    pulsarCelda(croquetas, 0, 3);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 2);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("0.0/1.0"));
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsPreparadas, 1.0);
    QCOMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 0.0);

    // prepared -> back in preparation; then nothing is pending, and a tap there sends nothing.
    pulsarCelda(croquetas, 0, 4);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 3);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("1.0/0.0"));
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    pulsarCelda(croquetas, 0, 2);
    QTest::qWait(300);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), 3);
}

void TestCocinaPantalla::pulsacionLargaYDosPasos()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);
    pulsarCelda(croquetas, 0, 2);
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    // The long press takes the unit back out of preparation, to pending.
    pulsarCelda(croquetas, 0, 3, true);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 2);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("0.0/0.0"));
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 0.0);
    // On other columns a long press does nothing.
    pulsarCelda(croquetas, 0, 2, true);
    QTest::qWait(300);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), 2);

    // Printer 2 marks in two steps and hides the in-preparation column; its zone is
    // the second page, reached from its button.
    pulsarIcono(pagina, QStringLiteral("Zona 2"));
    auto *vista = pagina->findChild<VistaDeslizable *>();
    QTRY_COMPARE(vista->paginaActual(), 1);
    MesaWidget *jamon = tarjeta(pagina, m_mesas[0], 2);
    QVERIFY(jamon);
    QVERIFY(!jamon->comanda().columnaPreparacion);
    QVERIFY(jamon->rectCelda(0, 3).isEmpty());
    pulsarCelda(jamon, 0, 2);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 3);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("0.0/1.0"));
    QTRY_COMPARE(jamon->comanda().lstPlatos.first().udsPreparadas, 1.0);
    // The shown page survives the refresh.
    QCOMPARE(vista->paginaActual(), 1);
}

void TestCocinaPantalla::tarjetaPorPlatos()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Croquetas de jamón")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    pulsarIcono(pagina, QStringLiteral("Por platos"));
    auto *vista = pagina->findChild<VistaDeslizable *>();
    QTRY_COMPARE(vista->paginaActual(), pagina->controller()->numZonas() - 1);
    const auto porPlatos = pagina->findChildren<PorPlatoWidget *>();
    QVERIFY(!porPlatos.isEmpty());
    PorPlatoWidget *t = porPlatos.first();
    QTRY_VERIFY(t->isVisible() && t->width() > 200);
    const double antes = t->comanda().lstPlatos.first().udsPreparadas + t->comanda().lstPlatos.first().udsEnPreparacion;
    pulsarCelda(t, 0, 1);
    QTRY_VERIFY(t->comanda().lstPlatos.first().udsPreparadas + t->comanda().lstPlatos.first().udsEnPreparacion
                > antes);
}

void TestCocinaPantalla::recogidaDelCamarero()
{
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    pedir(1, {QStringLiteral("Patatas bravas")});
    pedir(2, {QStringLiteral("Calamares a la romana")});
    CocinaPage *cocina = abrirCocina();
    QVERIFY(cocina);
    for (int m = 0; m < 3; ++m) {
        MesaWidget *t = tarjeta(cocina, m_mesas[m], 1);
        QVERIFY(t);
        pulsarCelda(t, 0, 2);
        QTRY_COMPARE(t->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
        pulsarCelda(t, 0, 3);
        QTRY_COMPARE(t->comanda().lstPlatos.first().udsPreparadas, 1.0);
    }
    QCoro::waitFor(m_ventana->pila()->volver());
    // Ready 120, 600 and 300 seconds ago.
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        const int hace[] = {120, 600, 300};
        SQLite::Statement q(s->almacen().db(),
                            "UPDATE uds_cocina SET cambio_cocina = strftime('%s','now') - ? WHERE linea IN"
                            " (SELECT l.id FROM lineas l JOIN documentos d ON d.id = l.documento"
                            "  JOIN mesas m ON m.id = d.mesa WHERE m.nombre = ?)");
        for (int m = 0; m < 3; ++m) {
            q.bind(1, hace[m]);
            q.bind(2, m_mesas[m].toStdString());
            q.exec();
            q.reset();
        }
    }
    CocinaCamareroPage *recogida = abrirRecogida();
    QVERIFY(recogida);
    const auto listos = recogida->controller()->zonas().value(0);
    QCOMPARE(listos.size(), 1);
    QCOMPARE(listos.first().idDoc, 0);
    QStringList orden;
    for (const auto &l : listos.first().lstPlatos)
        orden.append(l.mesa + QLatin1Char(':') + QString::number(l.segundosModificacionCamarero / 60));
    QCOMPARE(orden, (QStringList{m_mesas[1] + QStringLiteral(":10"), m_mesas[2] + QStringLiteral(":5"),
                                 m_mesas[0] + QStringLiteral(":2")}));
    // Page 0, then the one printer; the by-course group never shows here.
    QCOMPARE(recogida->controller()->zonas().size(), 2);
    QCOMPARE(recogida->controller()->impresoras(), QList<qint64>{1});
    auto *tarjeta0 = recogida->findChild<MesaCamareroWidget *>(QStringLiteral("tarjetaCamarero_0"));
    QVERIFY(tarjeta0);
    QTRY_VERIFY(tarjeta0->isVisible() && tarjeta0->width() > 200);
    QCOMPARE(Pantalla::nombresSinSentido(recogida), QStringList());
    // A swipe to the left shows the printer's page, in the order form (no table line).
    auto *vista = recogida->findChild<VistaDeslizable *>();
    QCOMPARE(vista->paginaActual(), 0);
    const QPoint centro = vista->viewport()->rect().center();
    Pantalla::arrastrar(vista->viewport(), centro + QPoint(300, 0), centro - QPoint(300, 0));
    QTRY_COMPARE(vista->paginaActual(), 1);
    QCOMPARE(recogida->controller()->pageController()->pagina(), 1);
    auto *tarjeta1 = recogida->findChild<MesaCamareroWidget *>(QStringLiteral("tarjetaCamarero_1"));
    QVERIFY(tarjeta1);
    QVERIFY(tarjeta1->comanda().idDoc != 0);

    // Read-only: a tap sends nothing.
    const auto marcas = marcasEnviadas(s->servidor()).size();
    pulsarCelda(tarjeta0, 0, 2);
    QTest::qWait(200);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), marcas);
}

void TestCocinaPantalla::recogidaSinNadaPreparado()
{
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    CocinaCamareroPage *recogida = abrirRecogida();
    QVERIFY(recogida);
    auto *aviso = recogida->findChild<TextEx *>(QStringLiteral("nadaPreparado"));
    QVERIFY(aviso);
    QCOMPARE(aviso->textoMostrado(), QStringLiteral("No hay artículos preparados"));
    QTRY_VERIFY(aviso->isVisible());
    const QRect enPagina(aviso->mapTo(recogida, QPoint(0, 0)), aviso->size());
    QVERIFY2(qAbs(enPagina.center().x() - recogida->width() / 2) < 20, "centred");
}

void TestCocinaPantalla::falloSaleDeLaPagina()
{
    servicio::Fallo fallo;
    fallo.tipo = servicio::Fallo::Tipo::estado;
    fallo.estado = 500;
    s->servidor().inyectarFallo("accion=GetComandaVextra", fallo);
    Navegacion::push(QLatin1String(Rutas::kCocina));
    QTRY_COMPARE(m_ventana->pila()->profundidad(), 1);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().fondo, QColor::fromRgba(0xFFF44336));
}

void TestCocinaPantalla::sinComandasNoHayDatos()
{
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    auto *vacio = pagina->findChild<TextEx *>(QStringLiteral("sinDatos"));
    QVERIFY(vacio);
    QCOMPARE(vacio->textoMostrado(), QStringLiteral("No hay datos"));
    QVERIFY(!pagina->findChild<VistaDeslizable *>());
    // The countdown and its controls are there all the same.
    QTRY_VERIFY(pagina->findChild<QWidget *>(QStringLiteral("controlesCocina")));
    QVERIFY(pagina->controller()->hayTemporizador());
}

void TestCocinaPantalla::celdasParaLectoresDePantalla()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(croquetas);
    QVERIFY(i);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Mesa %1").arg(m_mesas[0]));
    // Three-step order: pending, in preparation and prepared for its one line.
    QCOMPARE(i->childCount(), 3);
    QAccessibleInterface *pendientes = i->child(0);
    QVERIFY(pendientes);
    QCOMPARE(pendientes->role(), QAccessible::Button);
    QCOMPARE(pendientes->text(QAccessible::Name), QStringLiteral("Croquetas de jamón: pendientes 1"));
    QCOMPARE(i->indexOfChild(pendientes), 0);
    QVERIFY(pendientes->rect().contains(croquetas->mapToGlobal(croquetas->rectCelda(0, 2).center())));
    pendientes->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    // The countdown offers its value, not only its name.
    QAccessibleInterface *cuenta = QAccessible::queryAccessibleInterface(pagina->findChild<QWidget *>(QStringLiteral("contador")));
    QVERIFY(cuenta && cuenta->valueInterface());
    QCOMPARE(cuenta->text(QAccessible::Name), QStringLiteral("Segundos hasta el próximo refresco"));
    QCOMPARE(cuenta->text(QAccessible::Value), QString::number(pagina->controller()->contador()));
    QCOMPARE(cuenta->valueInterface()->currentValue().toInt(), pagina->controller()->contador());
    QCOMPARE(cuenta->valueInterface()->maximumValue().toInt(), pagina->controller()->tiempo());
    // The long press is offered on the in-preparation cell only.
    QVERIFY(!pendientes->actionInterface()->actionNames().contains(QStringLiteral("pulsacionLarga")));
    QVERIFY(i->child(1)->actionInterface()->actionNames().contains(QStringLiteral("pulsacionLarga")));
    // Nothing on the page to press says only a number or a sign.
    QCOMPARE(Pantalla::nombresSinSentido(pagina), QStringList());
}

void TestCocinaPantalla::zonaVistaPorPrimeraVezDuranteUnRefresco()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);
    // The refresh after the mark takes a while; the cook moves to the second zone meanwhile.
    s->retrasar("accion=GetComandaVextra", 600);
    pulsarCelda(croquetas, 0, 2);
    QTRY_VERIFY(pagina->controller()->cargando());
    pulsarIcono(pagina, QStringLiteral("Zona 2"));
    QTRY_VERIFY(tarjeta(pagina, m_mesas[0], 2));
    // The answer brings the mark; the page first seen meanwhile keeps its card.
    QTRY_VERIFY(!pagina->controller()->cargando());
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QVERIFY(tarjeta(pagina, m_mesas[0], 2));
    s->servidor().quitarFallos();
}

void TestCocinaPantalla::desplazamientoQuietoEntreSondeos()
{
    // A display in portrait keeps the window as it is: one tall column of cards.
    s->plataforma.pantalla = QSize(1080, 1920);
    m_ventana->resize(1000, 420);
    GBL::escribirPref(Claves::kTiempo, QStringLiteral("2"));
    for (int m = 0; m < 12; ++m)
        pedir(m, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas")});
    pedir(12, {QStringLiteral("Jamón ibérico de bellota")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    CocinaController *k = pagina->controller();
    QCOMPARE(k->columnas(), 1);
    QPointer<ZonasWidget> zona = pagina->findChild<ZonasWidget *>(QStringLiteral("zona_0"));
    QVERIFY(zona);
    QScrollBar *barra = zona->verticalScrollBar();
    QTRY_VERIFY(zona->isVisible() && barra->maximum() > 600);
    // Down at the end, where a range measured on a viewport of another height would not reach.
    barra->setValue(barra->maximum());
    const int abajo = barra->value();
    // The card the cook is looking at, and where it stands on screen.
    MesaWidget *vista = nullptr;
    for (auto *t : zona->findChildren<MesaWidget *>()) {
        if (t->y() >= abajo && t->y() < abajo + zona->viewport()->height() / 2)
            vista = t;
    }
    QVERIFY(vista);
    const QPoint enPantalla = vista->mapTo(zona->viewport(), QPoint(0, 0));

    // A timed poll comes and goes: nothing moves.
    const int antes = sondeos();
    QTRY_VERIFY_WITH_TIMEOUT(sondeos() > antes && !k->cargando(), 6000);
    QCOMPARE(pagina->findChild<ZonasWidget *>(QStringLiteral("zona_0")), zona.data());
    QCOMPARE(barra->value(), abajo);
    QCOMPARE(vista->mapTo(zona->viewport(), QPoint(0, 0)), enPantalla);

    // A new printer's order arrives and the cook marks: the page is made anew, but the
    // zone is where it was, and so is the card.
    pedir(13, {QStringLiteral("Pimientos de Padrón")});
    envejecer();
    const QString mesa = vista->comanda().mesa;
    pulsarCelda(vista, 0, 2);
    QTRY_COMPARE(k->impresoras(), (QList<qint64>{1, 2, 3, 9999}));
    QTRY_VERIFY(!zona);
    ZonasWidget *nueva = pagina->findChild<ZonasWidget *>(QStringLiteral("zona_0"));
    QVERIFY(nueva);
    QTRY_VERIFY(nueva->isVisible());
    QCOMPARE(nueva->verticalScrollBar()->value(), abajo);
    MesaWidget *misma = tarjeta(pagina, mesa, 1);
    QVERIFY(misma);
    QCOMPARE(misma->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QCOMPARE(misma->mapTo(nueva->viewport(), QPoint(0, 0)), enPantalla);
    QCOMPARE(pagina->findChild<VistaDeslizable *>()->paginaActual(), 0);
}

void TestCocinaPantalla::tarjetasSoloCercaDeLaVista()
{
    // One tall column in a short window: most orders are far below the screen.
    s->plataforma.pantalla = QSize(1080, 1920);
    m_ventana->resize(1000, 420);
    for (int m = 0; m < 12; ++m)
        pedir(m, m % 3 ? QStringList{QStringLiteral("Croquetas de jamón")}
                       : QStringList{QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas"),
                                     QStringLiteral("Jamón ibérico de bellota")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    ZonasWidget *zona = pagina->findChild<ZonasWidget *>(QStringLiteral("zona_0"));
    QVERIFY(zona);
    QTRY_VERIFY(zona->isVisible());
    ContenidoZona *contenido = zona->contenido();
    const QList<DRowComanda> comandas = pagina->controller()->zonas().value(0);
    QCOMPARE(contenido->cuenta(), comandas.size());
    QCOMPARE(comandas.size(), 12);
    const auto hechas = [contenido] {
        int n = 0;
        for (int i = 0; i < contenido->cuenta(); ++i)
            n += contenido->tarjeta(i) ? 1 : 0;
        return n;
    };
    QVERIFY(hechas() > 0 && hechas() < 12);
    QVERIFY(contenido->tarjeta(0) && !contenido->tarjeta(11));
    // Each card built stands where the grid placed its order, at the height it needs: the
    // heights measured without it were its own.
    const auto enSuSitio = [contenido] {
        for (int i = 0; i < contenido->cuenta(); ++i) {
            TarjetaZona *t = contenido->tarjeta(i);
            if (t && (t->geometry() != contenido->rectDe(i) || t->heightForWidth(t->width()) != t->height()
                      || t->comanda().idDoc != contenido->comanda(i).idDoc || !t->isVisible()))
                return false;
        }
        return true;
    };
    QVERIFY(enSuSitio());
    QCOMPARE(zona->verticalScrollBar()->maximum() + zona->viewport()->height(), contenido->height());

    // A screen reader finds every order in the grid's order, built or not.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(contenido);
    QVERIFY(grid);
    QCOMPARE(grid->childCount(), 12);
    for (int i = 0; i < 12; ++i) {
        QAccessibleInterface *hijo = grid->child(i);
        QVERIFY(hijo && hijo->isValid());
        QCOMPARE(hijo->text(QAccessible::Name), QStringLiteral("Mesa %1").arg(comandas.at(i).mesa));
        QCOMPARE(grid->indexOfChild(hijo), i);
        QCOMPARE(hijo->object(), static_cast<QObject *>(contenido->tarjeta(i)));
        QCOMPARE(hijo->state().offscreen, !contenido->tarjeta(i));
        QCOMPARE(hijo->parent(), grid);
    }
    // The last order, far below, is brought into view by its own action, and is a card there.
    QAccessibleInterface *ultima = grid->child(11);
    QVERIFY(ultima->actionInterface());
    QCOMPARE(ultima->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(ultima->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction()),
             QStringLiteral("Mostrar"));
    ultima->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(contenido->tarjeta(11));
    QVERIFY(!ultima->isValid());
    QCOMPARE(grid->child(11)->object(), static_cast<QObject *>(contenido->tarjeta(11)));
    QVERIFY(!contenido->tarjeta(0));
    QVERIFY(enSuSitio());
    TarjetaZona *abajo = contenido->tarjeta(11);
    QVERIFY(zona->viewport()->rect().contains(abajo->mapTo(zona->viewport(), abajo->rect().center())));

    // A card built late marks as any other.
    pulsarCelda(abajo, 0, 2);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
    QTRY_COMPARE(abajo->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QVERIFY(enSuSitio());

    // Back at the top, the first orders are cards again.
    zona->verticalScrollBar()->setValue(0);
    QVERIFY(contenido->tarjeta(0));
    QVERIFY(enSuSitio());
}

void TestCocinaPantalla::sondeoConLaConexionCambiada()
{
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    // A poll on its way when the settings are saved anew: the connection it set out from goes
    // while the answer travels, and the answer, when it comes, is dropped.
    s->retrasar("accion=GetComandaVextra", 1000);
    QCoro::Task<bool> sondeo = GBL::oCn->getComanda(false, false, 2);
    // Sent by now (the service logs a request only once answered), its answer still to come.
    QTest::qWait(300);
    QCOMPARE(sondeos(), 0);
    GBL::setVarsConexion();
    QVERIFY(!QCoro::waitFor(std::move(sondeo)));
    QVERIFY(GBL::oCn);
}

void TestCocinaPantalla::sondeoSinCambiosNoRepinta()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    pedir(1, {QStringLiteral("Patatas bravas")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    MesaWidget *bravas = tarjeta(pagina, m_mesas[1], 1);
    QVERIFY(croquetas && bravas);

    // Paints of anything but the countdown, which changes every second.
    struct Pintados final : QObject
    {
        QStringList nombres;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && o->objectName() != QLatin1String("contador"))
                nombres.append(QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName());
            return false;
        }
    } pintados;
    qApp->installEventFilter(&pintados);
    // Once the page has settled after opening in full screen.
    QDeadlineTimer plazo(5000);
    do {
        pintados.nombres.clear();
        QTest::qWait(300);
    } while (!pintados.nombres.isEmpty() && !plazo.hasExpired());
    QVERIFY2(pintados.nombres.isEmpty(), qPrintable(pintados.nombres.join(QLatin1String(", "))));
    QVERIFY(ok(pagina->controller()->initDatos()));
    QTest::qWait(150);
    QVERIFY2(pintados.nombres.isEmpty(), qPrintable(pintados.nombres.join(QLatin1String(", "))));

    // One order changed: its card alone, and the strip that offers to take the mark back.
    // (Marked as a screen reader does: a finger's tap also repaints what the drag scrolling
    // under it touches.)
    croquetas->pulsarCelda(0, 2, false);
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QTest::qWait(150);
    pintados.nombres.removeAll(QStringLiteral("MesaWidget ") + croquetas->objectName());
    for (const char *deshacer : {"BarraDeshacer barraDeshacer", "QLabel textoDeshacer", "BotonMorlant deshacer"})
        pintados.nombres.removeAll(QLatin1String(deshacer));
    QVERIFY2(pintados.nombres.isEmpty(), qPrintable(pintados.nombres.join(QLatin1String(", "))));
    qApp->removeEventFilter(&pintados);
}

void TestCocinaPantalla::pantallaCompletaYColumnasSegunLaVentana()
{
    GBL::escribirPref(Claves::kColumnas, QStringLiteral("3"));
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    const QSize antes = m_ventana->size();
    // On a display in landscape the kitchen takes the whole screen, and gives the window back.
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    QTRY_VERIFY(m_ventana->isFullScreen());
    QCoro::waitFor(m_ventana->pila()->volver());
    QTRY_VERIFY(!m_ventana->isFullScreen());
    QTRY_COMPARE(m_ventana->size(), antes);

    // On a display in portrait the window stays, and its own shape decides.
    s->plataforma.pantalla = QSize(1080, 1920);
    pagina = abrirCocina();
    QVERIFY(pagina);
    QVERIFY(!m_ventana->isFullScreen());
    const auto botones = [pagina] {
        QStringList nombres;
        for (auto *b : pagina->findChildren<QAbstractButton *>())
            nombres.append(b->accessibleName());
        return nombres;
    };
    QTRY_COMPARE(pagina->controller()->columnas(), 3);
    QVERIFY(botones().contains(QStringLiteral("Columnas 3")));
    m_ventana->resize(600, 900);
    QTRY_COMPARE(pagina->controller()->columnas(), 1);
    QTRY_VERIFY(!botones().contains(QStringLiteral("Columnas 2")));
    QVERIFY(tarjeta(pagina, m_mesas[0], 1));
}

void TestCocinaPantalla::nombresPartidosEntrePalabras()
{
    // Three columns asked for on a small landscape screen: cards stay wide enough for
    // every word of a dish on a line of its own.
    GBL::escribirPref(Claves::kColumnas, QStringLiteral("3"));
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Huevos rotos con jamón"),
              QStringLiteral("Carrilleras al vino tinto"), QStringLiteral("Pollo de corral al ajillo")});
    pedir(1, {QStringLiteral("Calamares a la romana")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    QTRY_VERIFY(m_ventana->isFullScreen());
    MesaWidget *t = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(t);
    QTRY_VERIFY(t->width() < pagina->width() / 2 + 10);
    QVERIFY(t->width() >= ZonasWidget::kAnchoMinimoTarjeta);
    for (int fila = 0; fila < t->comanda().lstPlatos.size(); ++fila) {
        const QStringList lineas = t->lineasDeArticulo(fila);
        QVERIFY(!lineas.isEmpty());
        for (int i = 0; i + 1 < lineas.size(); ++i)
            QVERIFY2(lineas.at(i).endsWith(QLatin1Char(' ')), qPrintable(lineas.join(QLatin1Char('|'))));
    }
}

void TestCocinaPantalla::porPlatosEnDosYTresPasosHastaLaRecogida()
{
    // Both first course: the croquetas go to printer 1 (three steps), the ham to printer 2 (two).
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    pulsarIcono(pagina, QStringLiteral("Por platos"));
    auto *vista = pagina->findChild<VistaDeslizable *>();
    QTRY_COMPARE(vista->paginaActual(), pagina->controller()->numZonas() - 1);
    const auto porPlato = [pagina](bool tresPasos) -> PorPlatoWidget * {
        for (auto *t : pagina->findChildren<PorPlatoWidget *>()) {
            if (t->comanda().columnaPreparacion == tresPasos && t->isVisible() && t->width() > 200)
                return t;
        }
        return nullptr;
    };
    QTRY_VERIFY(porPlato(true) && porPlato(false));
    QCOMPARE(porPlato(false)->comanda().lstPlatos.first().nombre, QStringLiteral("Jamón ibérico de bellota"));

    // Two steps: the by-course tap prepares the ham outright.
    pulsarCelda(porPlato(false), 0, 1);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("0.0/1.0")});
    // Three steps: the tap starts the croquetas, and the printer's card finishes them.
    QTRY_COMPARE(porPlato(true)->comanda().lstPlatos.size(), 1);
    pulsarCelda(porPlato(true), 0, 1);
    QTRY_COMPARE(marcasEnviadas(s->servidor()).size(), 2);
    QCOMPARE(marcasEnviadas(s->servidor()).last(), QStringLiteral("1.0/0.0"));
    pulsarIcono(pagina, QStringLiteral("Zona 1"));
    MesaWidget *croquetas = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(croquetas);
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    // Taps wait out a fetch in flight, as the cook's would be ignored during it.
    QTRY_VERIFY(!pagina->controller()->cargando());
    pulsarCelda(croquetas, 0, 3);
    QTRY_COMPARE(croquetas->comanda().lstPlatos.first().udsPreparadas, 1.0);
    pulsarIcono(pagina, QStringLiteral("Zona 2"));
    MesaWidget *jamon = tarjeta(pagina, m_mesas[0], 2);
    QVERIFY(jamon);
    QCOMPARE(jamon->comanda().lstPlatos.first().udsPreparadas, 1.0);
    QCOMPARE(jamon->comanda().lstPlatos.first().udsEnPreparacion, 0.0);

    // Both dishes wait for the waiter.
    QCoro::waitFor(m_ventana->pila()->volver());
    CocinaCamareroPage *recogida = abrirRecogida();
    QVERIFY(recogida);
    QStringList listos;
    const DRowComanda preparados = recogida->controller()->zonas().value(0).value(0);
    for (const auto &l : preparados.lstPlatos)
        listos.append(l.nombre);
    listos.sort();
    QCOMPARE(listos, (QStringList{QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota")}));
}

void TestCocinaPantalla::pulsacionQueCruzaUnSondeo()
{
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Patatas bravas"), QStringLiteral("Calamares a la romana")});
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *t = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(t);
    const auto lineaDe = [t](const QString &nombre) {
        for (int i = 0; i < t->comanda().lstPlatos.size(); ++i) {
            if (t->comanda().lstPlatos.at(i).nombre == nombre)
                return i;
        }
        return -1;
    };
    const auto quitar = [this](const QString &nombre) {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(), "DELETE FROM lineas WHERE nombre = ?");
        q.bind(1, nombre.toStdString());
        q.exec();
    };
    // The finger is down on the bravas when a poll takes the croquetas above them away:
    // the lift marks the bravas, now a row higher.
    const int fila = lineaDe(QStringLiteral("Patatas bravas"));
    const QPoint centro = t->rectCelda(fila, 2).center();
    QTest::mousePress(t, Qt::LeftButton, {}, centro);
    quitar(QStringLiteral("Croquetas de jamón"));
    QVERIFY(ok(pagina->controller()->initDatos()));
    QCOMPARE(lineaDe(QStringLiteral("Patatas bravas")), fila - 1);
    QTest::mouseRelease(t, Qt::LeftButton, {}, centro);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
    QTRY_COMPARE(t->comanda().lstPlatos.at(lineaDe(QStringLiteral("Patatas bravas"))).udsEnPreparacion, 1.0);

    // Down on the last line when a poll takes that very line away: the lift marks nothing.
    const int ultima = lineaDe(QStringLiteral("Calamares a la romana"));
    QVERIFY(ultima >= 0);
    QTest::mousePress(t, Qt::LeftButton, {}, t->rectCelda(ultima, 2).center());
    quitar(QStringLiteral("Calamares a la romana"));
    QVERIFY(ok(pagina->controller()->initDatos()));
    QCOMPARE(lineaDe(QStringLiteral("Calamares a la romana")), -1);
    QTest::mouseRelease(t, Qt::LeftButton, {}, t->rect().bottomLeft());
    QTest::qWait(200);
    QCOMPARE(marcasEnviadas(s->servidor()).size(), 1);
}

void TestCocinaPantalla::controlesCabenYSeVen()
{
    // Four printers and the by-course page on a screen 800 wide: the controls shrink to the window.
    pedir(0, {QStringLiteral("Croquetas de jamón"), QStringLiteral("Jamón ibérico de bellota"),
              QStringLiteral("Pimientos de Padrón"), QStringLiteral("Flan casero")});
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    QCOMPARE(pagina->controller()->impresoras(), (QList<qint64>{1, 2, 3, 4, 9999}));
    QTRY_VERIFY(m_ventana->isFullScreen());
    const QRect pantalla = m_ventana->screen()->geometry();
    QTRY_COMPARE(m_ventana->width(), pantalla.width());
    QWidget *controles = nullptr;
    QTRY_VERIFY((controles = pagina->findChild<QWidget *>(QStringLiteral("controlesCocina"))) && controles->isVisible());
    QTRY_VERIFY(controles->sizeHint().width() <= pagina->width());
    for (auto *b : controles->findChildren<QAbstractButton *>())
        QVERIFY2(b->geometry().right() <= controles->width(), qPrintable(b->accessibleName()));

    // The filter shows its state at once, though the answer changed nothing on screen.
    auto *filtro = controles->findChild<BotonIcono *>(QStringLiteral("Solo pendientes"));
    QVERIFY(filtro && !filtro->contorno());
    pulsarIcono(pagina, QStringLiteral("Solo pendientes"));
    QTRY_VERIFY(pagina->controller()->soloPendiente());
    QTRY_VERIFY(!pagina->controller()->cargando());
    filtro = pagina->findChild<QWidget *>(QStringLiteral("controlesCocina"))->findChild<BotonIcono *>(QStringLiteral("Solo pendientes"));
    QVERIFY(filtro && filtro->contorno());
}

void TestCocinaPantalla::comentarioEnLaTarjeta()
{
    pedir(0, {QStringLiteral("Croquetas de jamón")});
    // The waiter comes back to the table and writes to the kitchen.
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(GBL::lstMesas.at(0).idMesa, 0)));
    QVERIFY(!QCoro::waitFor(
        GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin cebolla\nY sin sal, por favor"), false)));
    QCoro::waitFor(GBL::oCn->closeDoc());
    envejecer();
    CocinaPage *pagina = abrirCocina();
    QVERIFY(pagina);
    MesaWidget *t = tarjeta(pagina, m_mesas[0], 1);
    QVERIFY(t);
    QCOMPARE(t->comanda().lstPlatos.size(), 2);

    // The comment reads on its own lines, under the dish, on a yellow slip with no units or courses.
    const QStringList lineas = t->lineasDeArticulo(1);
    QVERIFY(lineas.size() >= 2);
    QCOMPARE(lineas.first().trimmed(), QStringLiteral("Sin cebolla"));
    QVERIFY(lineas.join(QString()).contains(QStringLiteral("Y sin sal, por favor")));
    const QImage imagen = t->grab().toImage();
    const QRect articulo = t->rectCelda(1, 0);
    QCOMPARE(imagen.pixelColor(articulo.right() - 2, articulo.top() + 2), CocinaReglas::kFondoNota);
    const QRect platos = t->rectCelda(1, 1);
    QCOMPARE(imagen.pixelColor(platos.x() + 5, platos.center().y() - 5), QColor(Qt::white));
    // Inside a unit box, clear of its digits.
    const auto enCaja = [&t](int fila) { return t->rectCelda(fila, 2).center() - QPoint(t->rectCelda(fila, 2).width() / 2 - 7, 0); };
    QCOMPARE(imagen.pixelColor(enCaja(0)), CocinaReglas::kAzul);
    QCOMPARE(imagen.pixelColor(enCaja(1)), QColor(Qt::white));

    // Its cells take no tap and offer none to a screen reader; the dish beside it marks as before.
    const QList<QPoint> celdas = t->celdasDeUnidades();
    QVERIFY(std::none_of(celdas.cbegin(), celdas.cend(), [](const QPoint &celda) { return celda.y() == 1; }));
    QCOMPARE(QAccessible::queryAccessibleInterface(t)->childCount(), 3);
    for (int columna : {2, 3, 4})
        pulsarCelda(t, 1, columna);
    QTest::qWait(300);
    QVERIFY(marcasEnviadas(s->servidor()).isEmpty());
    pulsarCelda(t, 0, 2);
    QTRY_COMPARE(marcasEnviadas(s->servidor()), QStringList{QStringLiteral("1.0/0.0")});
    QTRY_COMPARE(t->comanda().lstPlatos.first().udsEnPreparacion, 1.0);
    QCOMPARE(t->comanda().lstPlatos.size(), 2);
}

QTEST_MAIN(TestCocinaPantalla)
#include "test_cocina_pantalla.moc"
