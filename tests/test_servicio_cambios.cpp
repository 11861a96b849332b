// Every change once, however the network fails: the reference service answers a repeated
// change id from what it kept, also after kill -9, and stops rather than answer after a failed
// flush; the client's transport sends every copy with the same id. A service started without
// ids gets the plain requests and announces nothing.
#include "app_controler.h"
#include "cobro_prueba.h"
#include "id_reintento.h"
#include "pedidos_prueba.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// A change as a waiter's device makes it, what must be in place for it, and what it does.
struct Cambio
{
    const char *nombre;
    const char *clave; // the fault's key: "prcs=N" or "post=N"
    std::function<void()> preparar;
    std::function<void()> hacer;
    std::function<qint64()> efecto;
    qint64 esperado; // the effect's growth
    // Sends one more copy with the id given; none: the last copy logged, byte for byte.
    std::function<bool(QString id)> repetir = {};
};

const QString kConexionCortada = QStringLiteral("el servicio cerró la conexión sin contestar");

} // namespace

class TestServicioCambios final : public QObject, private PruebaCobro
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { terminar(); }
    void cadaCambioUnaVez_data();
    void cadaCambioUnaVez();
    void cobroParcialReintentado();
    void marcaDeCocinaRepetida();
    void cortesEnCadaPuerta_data();
    void cortesEnCadaPuerta();
    void sinIdsComoAntes();
    void idReusadoParaOtroCambio();
    void campanaDeUnSondeoPerdido();
    void repetidoTrasMatarlo();
    void volcadoFallidoDetiene();

private:
    // The service started again without change ids, the areas and the first one's card read.
    void sinIds();
    QList<Cambio> cambios();
    qint64 entero(const std::string &sql);
    QString texto(const std::string &sql);
    qint64 ticketsImpresos() const;
    // The copies of a request that reached the service: its query or its body holds the text.
    qsizetype copias(const char *texto) const;
    std::optional<servicio::EntradaRegistro> ultimaCopia(const std::string &texto) const;
};

void TestServicioCambios::init()
{
    iniciar();
    // As the areas page does on the way in.
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY(GBL::oCn->idsDeCambio);
}

qint64 TestServicioCambios::entero(const std::string &sql)
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(), sql);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

QString TestServicioCambios::texto(const std::string &sql)
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(), sql);
    return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
}

qint64 TestServicioCambios::ticketsImpresos() const
{
    return QDir(s->colaImpresion()).entryList(QDir::Files).size();
}

qsizetype TestServicioCambios::copias(const char *texto) const
{
    qsizetype n = 0;
    for (const auto &e : s->servidor().registro())
        n += e.query.find(texto) != std::string::npos || e.cuerpo.find(texto) != std::string::npos ? 1 : 0;
    return n;
}

std::optional<servicio::EntradaRegistro> TestServicioCambios::ultimaCopia(const std::string &texto) const
{
    std::optional<servicio::EntradaRegistro> ultima;
    for (const auto &e : s->servidor().registro())
        if (e.query.find(texto) != std::string::npos || e.cuerpo.find(texto) != std::string::npos)
            ultima = e;
    return ultima;
}

QList<Cambio> TestServicioCambios::cambios()
{
    auto nada = [] {};
    auto lineas = [this] { return entero("SELECT COUNT(*) FROM lineas"); };
    auto unidades = [this] { return entero("SELECT CAST(SUM(uds) * 1000 AS INTEGER) FROM lineas WHERE padre IS NULL"); };
    auto conCroquetas = [this] {
        pedir(QStringLiteral("Croquetas de jamón"));
        QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    };
    auto croquetas = [this] { return linea(QStringLiteral("Croquetas de jamón")); };
    auto tickets = [this] { return ticketsImpresos(); };
    auto facturas = [this] { return entero("SELECT COUNT(*) FROM facturas"); };
    return {
        {"añadir", "prcs=7", nada,
         [] { esperar(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Ensalada verde"))->idArticulo, 1)); }, unidades,
         1000},
        {"por peso", "prcs=8", nada,
         [] {
             esperar(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=0.355")
                                                     .arg(articulo(QStringLiteral("Marisco a la plancha (kg)"))->idArticulo)));
         },
         lineas, 1},
        {"editar línea", "prcs=7", conCroquetas,
         [croquetas] {
             esperar(GBL::oCn->updArtCalculadora(
                 QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=0.0&precio=2.5&platos=3,0,0,0")
                     .arg(croquetas())));
         },
         unidades, 2000},
        // Done once, a second copy would be refused: the line is no longer there.
        {"borrar", "prcs=9", conCroquetas, [croquetas] { esperar(GBL::oCn->borrarArticulo(croquetas())); }, lineas, -1},
        {"renombrar", "prcs=22", conCroquetas,
         [croquetas] { esperar(GBL::oCn->cambiarNombreArt(croquetas(), QStringLiteral("Croquetas (sin gluten)"))); },
         [this] { return entero("SELECT COUNT(*) FROM lineas WHERE nombre = 'Croquetas (sin gluten)'"); }, 1},
        {"comensales", "prcs=21", nada, [] { esperar(GBL::oCn->cambiarComensales(5)); },
         [this] { return entero("SELECT COALESCE(SUM(comensales), 0) FROM documentos WHERE abierto = 1"); }, 3},
        {"describir", "prcs=28", nada, [] { esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños"))); },
         [this] { return entero("SELECT COUNT(*) FROM mesas WHERE descripcion = 'Cumpleaños'"); }, 1},
        {"comentario", "prcs=29", nada,
         [] { esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), false)); },
         [this] { return entero("SELECT COUNT(*) FROM comentarios"); }, 1},
        {"comentario impreso", "prcs=29", nada,
         [] { esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Alergia: nueces"), true)); }, tickets, 1},
        {"imprimir comanda", "prcs=27", conCroquetas, [] { esperar(GBL::oCn->imprimirComanda()); }, tickets, 1},
        // A second copy would find no document to cancel and say so.
        {"anular", "prcs=16", conCroquetas, [] { esperar(GBL::oCn->anularDocumento()); },
         [this] { return entero("SELECT COUNT(*) FROM documentos WHERE abierto = 1"); }, -1},
        {"abrir mesa", "prcs=2", nada,
         [] { esperar(GBL::oCn->openMesaAndDoc(GBL::lstMesas.at(1).idMesa, 4)); },
         [this] { return entero("SELECT COUNT(*) FROM documentos"); }, 1},
        {"dejar la mesa", "prcs=5", conCroquetas, [] { esperar(GBL::oCn->closeDoc()); },
         [this] { return entero("SELECT COUNT(*) FROM sesiones WHERE documento IS NOT NULL"); }, -1},
        {"compuesto", "post=11", nada,
         [] {
             const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
             QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
             esperar(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla())));
         },
         [this] { return entero("SELECT COUNT(*) FROM lineas WHERE clase = 1"); }, 1},
        {"menú", "post=20", nada,
         [] {
             const qint64 menu = articulo(QStringLiteral("Menú del día"))->idArticulo;
             QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
             elegirPlato(QStringLiteral("Ensalada mixta"), 0);
             esperar(GBL::oCn->saveMenu(true, menu, textoMenu()));
         },
         [this] { return entero("SELECT COUNT(*) FROM lineas WHERE clase = 2"); }, 1,
         // The menu's body is longer than the service logs.
         [](QString id) {
             return ok(GBL::oCn->saveMenu(true, articulo(QStringLiteral("Menú del día"))->idArticulo, textoMenu(), id));
         }},
        {"facturar", "post=13", conCroquetas,
         [] { esperar(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 8.5}}), QString(), 0, GBL::oCn->nuevoIdCambio())); },
         facturas, 1},
        {"facturar una parte", "post=13",
         [this] {
             pedir(QStringLiteral("Croquetas de jamón"));
             pedir(QStringLiteral("Ensalada verde"));
             QVERIFY(ok(GBL::oCn->getDividirDoc()));
             tocarOrigen(QStringLiteral("Croquetas de jamón"));
         },
         [this] {
             esperar(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 8.5}}), jsonDividir(), 0, GBL::oCn->nuevoIdCambio()));
         },
         facturas, 1},
        {"imprimir cuenta", "post=14", conCroquetas,
         [] {
             esperar(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 8.5}}), QString(), 0,
                                                GBL::oCn->nuevoIdCambio()));
         },
         tickets, 1},
        {"recuperar", "post=18",
         [this, conCroquetas] {
             conCroquetas();
             QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 8.5}}), QString(), 0)));
         },
         [] {
             const QList<DRowDocRecuperado> docs = esperar(GBL::oCn->getDocsRecuperar());
             QVERIFY(!docs.isEmpty());
             esperar(GBL::oCn->recuperarDoc(textoRecuperacion(docs.first())));
         },
         [this] { return entero("SELECT COUNT(*) FROM documentos WHERE abierto = 1"); }, 1},
    };
}

void TestServicioCambios::cadaCambioUnaVez_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("caida");
    const QList<Cambio> lista = cambios();
    for (const bool caida : {false, true}) {
        for (int i = 0; i < lista.size(); ++i)
            QTest::addRow("%s, %s", lista[i].nombre, caida ? "el servicio cae" : "respuesta perdida") << i << caida;
    }
}

void TestServicioCambios::cadaCambioUnaVez()
{
    QFETCH(int, indice);
    QFETCH(bool, caida);
    abrir(0, 0);
    const Cambio cambio = cambios().at(indice);
    cambio.preparar();
    const qint64 antes = cambio.efecto();
    const auto vistos = s->dialogos.vistos.size();
    // Carried out, then every copy's connection drops before any byte of its answer; or the
    // service dies between its commit and its answer and is back a moment later, the copy
    // sent meanwhile finding the port closed.
    servicio::Fallo fallo;
    fallo.tipo = caida ? servicio::Fallo::Tipo::caida : servicio::Fallo::Tipo::cortarTras;
    fallo.ms = 1000;
    s->servidor().inyectarFallo(cambio.clave, fallo);
    s->servidor().limpiarRegistro();
    cambio.hacer();
    s->servidor().quitarFallos();
    QCOMPARE(cambio.efecto() - antes, cambio.esperado);
    // What the waiter is told is that the answer was lost and the change may be made, never a
    // refusal of a copy sent again.
    QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(kConexionCortada),
             qPrintable(s->dialogos.vistos.last().texto));
    QVERIFY(s->dialogos.vistos.last().texto.contains(ConexionWCF::kPuedeHecho));
    QVERIFY(GBL::oCn->incierto);
    QVERIFY(GBL::oCn->docPorLeer);
    QTRY_VERIFY(esperar(GBL::oCn->contesta()));
    // One more copy is answered from the first time and changes nothing.
    if (cambio.repetir) {
        // The save answered with the document's lines: the one kept answer that is a list.
        QVERIFY(cambio.repetir(texto("SELECT id FROM cambios_hechos WHERE respuesta LIKE '[%'")));
    } else {
        const std::string clave = cambio.clave;
        const std::string trozo = clave.starts_with("post=") ? "prcs: " + clave.substr(5) + "," : clave + "&";
        // The service logs a request once its answer is gone, so a cut one may show a moment later.
        QTRY_VERIFY2(ultimaCopia(trozo), trozo.c_str());
        const std::optional<servicio::EntradaRegistro> copia = ultimaCopia(trozo);
        httplib::Client c("127.0.0.1", s->puerto());
        const auto r = copia->metodo == "POST" ? c.Post(copia->ruta, copia->cuerpo, "text/plain")
                                               : c.Get(copia->ruta + "?" + copia->query);
        QVERIFY(r && r->status == 200);
        QVERIFY2(r->body.find("\"error\"") == std::string::npos, r->body.c_str());
    }
    QCOMPARE(cambio.efecto() - antes, cambio.esperado);
}

void TestServicioCambios::cobroParcialReintentado()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"));
    pedir(QStringLiteral("Ensalada verde"));
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Croquetas de jamón"));
    const QString cobro = documentoCobro({{kTarjeta, 8.5}});
    const QString envio = cobro + jsonDividir();
    IdReintento id;
    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortarTras;
    s->servidor().inyectarFallo("post=13", corte);
    QVERIFY(!ok(GBL::oCn->checkOut(cobro, jsonDividir(), 0, id.para(envio, *GBL::oCn))));
    id.respondido(GBL::oCn->incierto);
    s->servidor().quitarFallos();
    // The waiter taps "Facturar" again on the same part: the service answers from the first time.
    QVERIFY(ok(GBL::oCn->checkOut(cobro, jsonDividir(), 0, id.para(envio, *GBL::oCn))));
    id.respondido(GBL::oCn->incierto);
    const QList<FacturaGuardada> hechas = facturas();
    QCOMPARE(hechas.size(), 1);
    QCOMPARE(hechas.first().total, 850);
    QVERIFY(hechas.first().parcial);
    // The rest of the table is whole and open.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().nombre, QStringLiteral("Ensalada verde"));
    // A new tap after a clear answer is a new change: refused, nothing billed twice.
    QVERIFY(!ok(GBL::oCn->checkOut(cobro, jsonDividir(), 0, id.para(envio, *GBL::oCn))));
    QCOMPARE(facturas().size(), 1);
}

void TestServicioCambios::marcaDeCocinaRepetida()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(GBL::rowMesaActual.mesa);
    QVERIFY(pedido);
    const DRowComanda p = *pedido;
    // Marks carry absolute counts and no id: copies of one, cut or not, leave one unit prepared.
    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortarTras;
    s->servidor().inyectarFallo("accion=actualizar_comanda", corte);
    s->servidor().limpiarRegistro();
    QVERIFY(!esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 0.0, 1.0))));
    QVERIFY(copias("accion=actualizar_comanda") >= 1);
    s->servidor().quitarFallos();
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 0.0, 1.0))));
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 0.0, 1.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(GBL::rowMesaActual.mesa)->lstPlatos.first().udsPreparadas, 1.0);
    QCOMPARE(entero("SELECT SUM(uds_preparadas) FROM uds_cocina"), 1);
}

void TestServicioCambios::cortesEnCadaPuerta_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("tras");
    QTest::addColumn<bool>("ids");
    for (const bool ids : {true, false}) {
        for (const bool tras : {false, true}) {
            const char *como = tras ? "tras hacerlo" : "sin hacerlo";
            const char *servicio = ids ? "con ids" : "sin ids";
            QTest::addRow("camarero %s, %s", como, servicio) << QStringLiteral("prcs=7") << tras << ids;
            QTest::addRow("cocina %s, %s", como, servicio) << QStringLiteral("accion=GetComandaVextra") << tras << ids;
            QTest::addRow("POST %s, %s", como, servicio) << QStringLiteral("post=11") << tras << ids;
        }
    }
}

void TestServicioCambios::cortesEnCadaPuerta()
{
    QFETCH(QString, clave);
    QFETCH(bool, tras);
    QFETCH(bool, ids);
    if (!ids)
        sinIds();
    abrir(0, 0);
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    const qint64 lineas = entero("SELECT COUNT(*) FROM lineas WHERE padre IS NULL");
    servicio::Fallo corte;
    corte.tipo = tras ? servicio::Fallo::Tipo::cortarTras : servicio::Fallo::Tipo::cortar;
    s->servidor().inyectarFallo(clave.toStdString(), corte);
    s->servidor().limpiarRegistro();
    if (clave == QLatin1String("prcs=7"))
        QVERIFY(!ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Ensalada verde"))->idArticulo, 1)));
    else if (clave == QLatin1String("post=11"))
        QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    else
        QVERIFY(!ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(GBL::oCn->incierto);
    const QString aviso = s->dialogos.vistos.last().texto;
    QVERIFY2(aviso.startsWith(kConexionCortada), qPrintable(aviso));
    const bool cambia = clave != QLatin1String("accion=GetComandaVextra");
    QCOMPARE(aviso.contains(ConexionWCF::kPuedeHecho), cambia);
    QCOMPARE(entero("SELECT COUNT(*) FROM lineas WHERE padre IS NULL") - lineas, tras && cambia ? 1 : 0);
    if (!cambia)
        return;
    // A change goes out once per tap to a service that cannot tell a copy from a new change;
    // with its id, once more (the copy answered from the first time).
    s->servidor().quitarFallos();
    const char *trozo = clave == QLatin1String("prcs=7") ? "prcs=7&" : "prcs: 11,";
    QTRY_COMPARE(copias(trozo), ids ? 2 : 1);
    QTest::qWait(200);
    QCOMPARE(copias(trozo), ids ? 2 : 1);
}

void TestServicioCambios::sinIds()
{
    s.reset();
    s = std::make_unique<ServicioPrueba>(servicio::OpcionesServidor{.controlDeFallos = true, .idsDeCambio = false});
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY(!GBL::oCn->idsDeCambio);
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
}

void TestServicioCambios::sinIdsComoAntes()
{
    // A service that knows nothing of ids: it announces none, and the client sends what it
    // always did, byte for byte; a repeat is carried out again.
    sinIds();
    abrir(0, 0);
    s->servidor().limpiarRegistro();
    pedir(QStringLiteral("Croquetas de jamón"));
    dosEntrecots();
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 52.5}}), QString(), 0, GBL::oCn->nuevoIdCambio())));
    // What this order sent; the log may still be taking the table's opening when it was cleared.
    const auto recibidas = [this] {
        QStringList r;
        for (const auto &e : s->servidor().registro()) {
            const std::string que = e.cuerpo.empty() ? e.query : e.cuerpo;
            if (que.find("prcs=2&") == std::string::npos && que.find("prcs=6") == std::string::npos)
                r << QString::fromStdString(e.metodo + " " + que);
        }
        return r;
    };
    QTRY_COMPARE(recibidas().size(), 4);
    const QStringList recibido = recibidas();
    const QString prefijo = QStringLiteral("x=89&uuid=") + GBL::idMovil;
    const QString cuerpo = QStringLiteral("{x: 89, idArticulo: %1, av: 0, tipoDoc: 0, uuid: '%2', prcs: %3, accion: '%4', modo: '%5'");
    QCOMPARE(recibido.at(0), QStringLiteral("GET ") + prefijo + QStringLiteral("&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1"));
    QCOMPARE(recibido.at(1), QStringLiteral("GET ") + prefijo + QStringLiteral("&prcs=10&accion=NUEVO&id_articulo=3001&plato_cocina=2"));
    QVERIFY(recibido.at(2).startsWith(QStringLiteral("POST ")
                                      + cuerpo.arg(3001).arg(GBL::idMovil).arg(11).arg(QString(), QStringLiteral("MODO_TABLA"))));
    QVERIFY(recibido.at(2).endsWith(QStringLiteral("', jsonDivDoc: '', jsonCheckOut: ''}")));
    QVERIFY(recibido.at(3).startsWith(QStringLiteral("POST ") + cuerpo.arg(0).arg(GBL::idMovil).arg(13).arg(QString(), QString())));
    QVERIFY(recibido.at(3).endsWith(QStringLiteral("\"importe\":0.0}]'}")));
    for (const QString &r : recibido)
        QVERIFY2(!r.contains(QLatin1String("idCambio")), qPrintable(r));

    // A change id sent anyway is not kept: the same request twice is two changes.
    httplib::Client c("127.0.0.1", s->puerto());
    abrir(0, 1);
    const std::string ruta = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString()
                             + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1&idCambio=repetido";
    QVERIFY(c.Get(ruta) && c.Get(ruta));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
}

void TestServicioCambios::idReusadoParaOtroCambio()
{
    abrir(0, 0);
    const std::string ruta = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString()
                             + "&prcs=7&accion=NUEVO&flag_invitar=0&plato_cocina=1&idCambio=mismo&id_articulo=";
    httplib::Client c("127.0.0.1", s->puerto());
    const auto primera = c.Get(ruta + std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo));
    QVERIFY(primera && primera->body == "\"OK\"");
    // The same id for another article: refused, saying why, and nothing done.
    const auto otra = c.Get(ruta + std::to_string(articulo(QStringLiteral("Ensalada verde"))->idArticulo));
    QVERIFY(otra && otra->status == 200);
    QVERIFY2(otra->body.find("ya se usó para otro cambio") != std::string::npos, otra->body.c_str());
    // The same request again is the repeat it is: answered as the first time.
    const auto repetida = c.Get(ruta + std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo));
    QVERIFY(repetida && repetida->body == "\"OK\"");
    QCOMPARE(entero("SELECT COUNT(*) FROM lineas"), 1);
}

void TestServicioCambios::campanaDeUnSondeoPerdido()
{
    // A new order for the kitchen; the screen's poll that would ring for it loses its answer.
    abrir(0, 0);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    pedir(QStringLiteral("Croquetas de jamón"));
    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortarTras;
    s->servidor().inyectarFallo("accion=GetComandaVextra", corte);
    QVERIFY(!ok(GBL::oCn->getComanda(false, true)));
    s->servidor().quitarFallos();
    // The next poll is that one again: it rings for the order, once.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.isEmpty());
    QVERIFY(GBL::lstZelmora.first().cambio);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.first().cambio);
}

namespace {

// The real executable on a database of its own; the port it chose, 0 when it did not start.
int arrancarServicio(QProcess &p, const QString &base)
{
    p.start(QStringLiteral(COMANDAS_SERVICIO_BIN),
            {QStringLiteral("--puerto"), QStringLiteral("0"), QStringLiteral("--base-datos"), base,
             QStringLiteral("--semilla"), QStringLiteral(COMANDAS_SEMILLA_DEMO), QStringLiteral("--permitir-fallos")});
    if (!p.waitForReadyRead(10000))
        return 0;
    return QString::fromUtf8(p.readLine()).trimmed().section(QLatin1Char(':'), -1).toInt();
}

const std::string kRuta = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=real";
const std::string kAnadir = kRuta + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1&idCambio=";

// The croquetas of the device's document, as the service says.
double croquetasEn(httplib::Client &c)
{
    const auto r = c.Get(kRuta + "&prcs=6");
    if (!r || r->status != 200)
        return -1;
    const auto lineas = nlohmann::json::parse(r->body);
    return lineas.empty() ? 0.0 : lineas.front().at("Uds").get<double>();
}

} // namespace

void TestServicioCambios::repetidoTrasMatarlo()
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("matado.sqlite"));
    QProcess servicio;
    int puerto = arrancarServicio(servicio, base);
    QVERIFY(puerto > 0);
    {
        httplib::Client c("127.0.0.1", puerto);
        QVERIFY(c.Get(kRuta + "&prcs=2&av=1&id_mesa=101&comensales=2&idCambio=abrir"));
        const auto r = c.Get(kAnadir + "uno");
        QVERIFY(r && r->body == "\"OK\"");
    }
    servicio.kill();
    QVERIFY(servicio.waitForFinished(5000));
    puerto = arrancarServicio(servicio, base);
    QVERIFY(puerto > 0);
    httplib::Client c("127.0.0.1", puerto);
    // The copy that arrives after the restart is answered as the first was, not done again.
    const auto r = c.Get(kAnadir + "uno");
    QVERIFY(r && r->body == "\"OK\"");
    QCOMPARE(croquetasEn(c), 1.0);
    QVERIFY(c.Get(kAnadir + "dos"));
    QCOMPARE(croquetasEn(c), 2.0);
    servicio.kill();
    servicio.waitForFinished(5000);
}

void TestServicioCambios::volcadoFallidoDetiene()
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("volcado.sqlite"));
    QProcess servicio;
    int puerto = arrancarServicio(servicio, base);
    QVERIFY(puerto > 0);
    {
        httplib::Client c("127.0.0.1", puerto);
        QVERIFY(c.Get(kRuta + "&prcs=2&av=1&id_mesa=101&comensales=2&idCambio=abrir"));
        QVERIFY(c.Post("/_pruebas/volcado-fallido", "", "text/plain"));
        // The change may be on disk: no answer may say it failed, so none comes at all.
        const auto r = c.Get(kAnadir + "incierto");
        QVERIFY(!r);
    }
    QVERIFY(servicio.waitForFinished(5000));
    QVERIFY(servicio.exitStatus() == QProcess::CrashExit || servicio.exitCode() != 0);
    QVERIFY(servicio.readAllStandardError().contains("no se pudo volcar el registro de escritura a disco"));
    // Back up, the device's retry of the same change is answered, and it is there once.
    puerto = arrancarServicio(servicio, base);
    QVERIFY(puerto > 0);
    httplib::Client c("127.0.0.1", puerto);
    const auto r = c.Get(kAnadir + "incierto");
    QVERIFY(r && r->body == "\"OK\"");
    QCOMPARE(croquetasEn(c), 1.0);
    servicio.kill();
    servicio.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestServicioCambios)
#include "test_servicio_cambios.moc"
