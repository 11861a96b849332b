#include "app_controler.h"
#include "cocina_reglas.h"
#include "pedidos_ejemplo.h"
#include "cola_trabajo.h"
#include "numero_texto.h"
#include "servicio_prueba.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>
#include <QCoro/QCoroTask>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>

namespace {

template<class T>
T esperar(QCoro::Task<T> &&tarea)
{
    return QCoro::waitFor(std::move(tarea));
}

bool ok(QCoro::Task<bool> &&tarea)
{
    return esperar(std::move(tarea));
}

const DRowArticuloCarta *articulo(const QString &nombre)
{
    for (const auto &g : GBL::lstCarta)
        for (const auto &a : g.articulos)
            if (a.nombre == nombre)
                return &a;
    return nullptr;
}

const DRowArticuloCarta *primerArticulo(bool (*cumple)(const DRowArticuloCarta &))
{
    for (const auto &g : GBL::lstCarta)
        for (const auto &a : g.articulos)
            if (cumple(a))
                return &a;
    return nullptr;
}

// What the database holds that a refused request must not have changed.
std::string huella(servicio::Almacen &almacen)
{
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    SQLite::Statement q(almacen.db(),
                        "SELECT (SELECT COUNT(*) FROM documentos) || '/' || (SELECT COUNT(*) FROM lineas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds), 0) FROM lineas) || '/' || (SELECT COUNT(*) FROM sesiones) || '/' ||"
                        " (SELECT group_concat(descripcion, '|') FROM mesas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds_preparadas + uds_en_preparacion), 0) FROM uds_cocina)");
    q.executeStep();
    return q.getColumn(0).getString();
}

QString urlMarca(const DRowComanda &pedido, const DRowComandaList &linea, double enPreparacion, double preparadas)
{
    return GBL::urlWCF + QStringLiteral("ZelmoraVextra?x=") + GBL::puesto + QStringLiteral("&uuid=") + GBL::idMovil
           + QStringLiteral("&accion=actualizar_comanda&ID_DocHotel=") + QString::number(pedido.idDoc)
           + QStringLiteral("&id=") + linea.idUdsDestino + QStringLiteral("&udsEnPreparacion=")
           + textoNumero(enPreparacion) + QStringLiteral("&udsDestino=") + textoNumero(preparadas)
           + QStringLiteral("&json=");
}

const DRowComanda *pedidoDeMesa(const QString &mesa)
{
    for (const auto &c : GBL::lstZelmora)
        if (c.mesa == mesa && c.impresora != 9999)
            return &c;
    return nullptr;
}

// The by-course order of a course that holds a line of that name.
const DRowComanda *pedidoPorPlato(qint64 plato, const QString &nombre)
{
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora != CocinaReglas::kPorPlatos || c.plato != plato)
            continue;
        for (const auto &l : c.lstPlatos)
            if (l.nombre == nombre)
                return &c;
    }
    return nullptr;
}

// The by-course orders in the answer's order: "course, marking: lines".
QStringList pedidosPorPlato()
{
    QStringList pedidos;
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora != CocinaReglas::kPorPlatos)
            continue;
        QStringList lineas;
        for (const auto &l : c.lstPlatos)
            lineas << l.nombre;
        pedidos << QStringLiteral("%1, %2: %3")
                       .arg(c.plato)
                       .arg(c.columnaPreparacion ? QStringLiteral("tres pasos") : QStringLiteral("dos pasos"),
                            lineas.join(QStringLiteral(", ")));
    }
    return pedidos;
}

// The cook's tap on a cell of a card, worked out and sent as the kitchen screen does.
bool tocar(const DRowComanda &pedido, const DRowComandaList &linea, int columna)
{
    const auto nuevas = CocinaReglas::marca(pedido, linea, columna, false);
    return nuevas
           && esperar(ConexionWCF::updateComanda(
               CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, pedido, linea, *nuevas)));
}

// Whether a poll of the kitchen screen with that device id rings (its first order says so).
bool suena(const QString &pantalla, bool campana = true)
{
    const QString movil = GBL::idMovil;
    GBL::idMovil = pantalla;
    GBL::lstZelmora.clear();
    const bool leida = ok(GBL::oCn->getComanda(false, campana));
    GBL::idMovil = movil;
    if (!leida)
        QTest::qFail("la pantalla de cocina no pudo leer los pedidos", __FILE__, __LINE__);
    return leida && !GBL::lstZelmora.isEmpty() && GBL::lstZelmora.first().cambio;
}

std::uint64_t escrituras(servicio::Almacen &almacen)
{
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    return almacen.escriturasTotales();
}

// Opens the first table of the first area and returns its name.
QString abrirPrimeraMesa(int indice = 0)
{
    GBL::rowAV = GBL::lstAV.first();
    const DRowMesa mesa = GBL::lstMesas.at(indice);
    if (!ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2)))
        return {};
    return mesa.mesa;
}

} // namespace

class TestServicio final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cadaRespuestaSeLee();
    void caminoDeUnaLinea();
    void marcaEnDosPasos();
    void dosDispositivosNoSeMezclan();
    void dosCamarerosEnUnaMesa_data();
    void dosCamarerosEnUnaMesa();
    void losDatosSobrevivenAlReinicio();
    void peticionesMalas_data();
    void peticionesMalas();
    void textosLleganEnteros();
    void fallosInyectados();
    void registroSinClaves();
    void clienteLentoSeCorta();
    void escrituraRechazadaNoBloqueaLecturas();
    void loConfirmadoSobreviveAUnaCaida();
    void platoDeUnPlatoAlPeso();
    void controlDeFallosSoloSiSePermite();
    void colaCedeElTurnoAlEsperarElDisco();
    void cuerposTroceadosOComprimidos();
    void lentosNoDetienenAlResto();
    void peticionGoteandoSeCortaAlPlazo();
    void pedidosDeEjemploLleganALaCocina();
    void porPlatoSeTerminaDesdeCadaTarjeta_data();
    void porPlatoSeTerminaDesdeCadaTarjeta();
    void platoConAmbosModosDaDosPedidos();
    void marcaEnPreparacionSegunImpresora_data();
    void marcaEnPreparacionSegunImpresora();
    void campanaParaCadaPantalla();
    void campanaTrasReinicio();
    void baseConMarcaPorPuesto();
    void unidadesAtascadasSeTerminanAlArrancar();

private:
    void cargarSala();

    std::unique_ptr<ServicioPrueba> s;
};

void TestServicio::init()
{
    s = std::make_unique<ServicioPrueba>();
}

void TestServicio::cleanup()
{
    s.reset();
}

void TestServicio::cargarSala()
{
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QCOMPARE(GBL::lstAV.size(), 3);
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
}

void TestServicio::cadaRespuestaSeLee()
{
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QCOMPARE(GBL::versionDatos, QStringLiteral("17"));
    QVERIFY(GBL::pedirUsuario);
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    QCOMPARE(GBL::nombreUsuario, QStringLiteral("Marta"));
    QVERIFY(ok(GBL::oCn->reloadConfig()));
    cargarSala();
    QVERIFY(GBL::lstCarta.size() >= 6);
    qsizetype articulos = 0;
    for (const auto &g : GBL::lstCarta)
        articulos += g.articulos.size();
    QVERIFY(articulos >= 60);
    QVERIFY(GBL::lstMesas.size() >= 10);
    QVERIFY(GBL::lstDocs.isEmpty());

    abrirPrimeraMesa();
    const DRowArticuloCarta *simple =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto > 0; });
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    const DRowArticuloCarta *compuesto = primerArticulo([](const DRowArticuloCarta &a) { return a.esCompuesto; });
    QVERIFY(simple && peso && compuesto);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(simple->idArticulo, simple->platoDefecto)));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.25").arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=1.0&precio=2.5&platos=2,1,0,0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato1, 2);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    QCOMPARE(GBL::lstDocActual.first().importe, 5.0);
    QCOMPARE(GBL::lstDocActual.at(1).uds, 1.25);
    esperar(GBL::oCn->gestionaSoloFijos(compuesto->idArticulo));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    esperar(GBL::oCn->cambiarComensales(5));
    esperar(GBL::oCn->cambiarNombreArt(linea, QStringLiteral("Croquetas (sin gluten)")));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstDocs.size(), 1);
    QCOMPARE(GBL::lstMesas.first().comensales, 5);
    QCOMPARE(GBL::lstMesas.first().estadoMesa, 1);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.isEmpty());
    QVERIFY(ok(GBL::oCn->getComanda(true, false, 3)));
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(GBL::lstDocs.isEmpty());
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicio::caminoDeUnaLinea()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *croquetas = articulo(QStringLiteral("Croquetas de jamón"));
    QVERIFY(croquetas);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());

    // The kitchen's next poll has it, and the first order rings the bell once.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QVERIFY(GBL::lstZelmora.first().cambio);
    QVERIFY(pedido->columnaPreparacion);
    const DRowComandaList linea = pedido->lstPlatos.first();
    QCOMPARE(linea.udsTotal, 2.0);
    QCOMPARE(linea.udsPlato1, 2.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.first().cambio);

    // pending -> in preparation -> prepared, one unit, absolute counts.
    const DRowComanda p = *pedidoDeMesa(mesa);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 1.0, 0.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 1.0);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 1.0))));

    // The waiters' pick-up view sees it prepared.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    const DRowComandaList lista = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(lista.udsPreparadas, 1.0);
    QCOMPARE(lista.udsEnPreparacion, 0.0);
    QVERIFY(lista.segundosModificacionCamarero > 0);
    // Only what is still pending, when asked so.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 2.0))));
    QVERIFY(ok(GBL::oCn->getComanda(true, false)));
    QVERIFY(!pedidoDeMesa(mesa));
}

void TestServicio::marcaEnDosPasos()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa(1);
    const DRowArticuloCarta *frio =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto == 1; });
    QVERIFY(frio);
    // Whichever printer it goes to, an order may mark straight to prepared.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(frio->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda p = *pedidoDeMesa(mesa);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 0.0, 1.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsPreparadas, 1.0);
    // A mark beyond the line's units is refused and changes nothing.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 1.0, 1.0))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 0.0);
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsPreparadas, 1.0);
}

void TestServicio::dosDispositivosNoSeMezclan()
{
    cargarSala();
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    abrirPrimeraMesa(0);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    s->comoDispositivo(QStringLiteral("90"), QStringLiteral("dispositivo-b"));
    abrirPrimeraMesa(1);
    const DRowArticuloCarta *otro =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.nombre != QStringLiteral("Croquetas de jamón"); });
    QVERIFY(ok(GBL::oCn->addUpdArticulo(otro->idArticulo, 0)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().nombre, otro->nombre);
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().nombre, QStringLiteral("Croquetas de jamón"));
}

void TestServicio::dosCamarerosEnUnaMesa_data()
{
    QTest::addColumn<QStringList>("pasos");
    // The table's document at the end: 0 free, else the first or second one it had.
    QTest::addColumn<int>("documento");
    QTest::addColumn<int>("comensales");
    QTest::addColumn<QString>("descripcion");
    // A opens for 2 diners and orders croquetas, B opens for 4 and orders bravas; "describe"
    // names the table. "X ve AB": X's lines, by who ordered them; "… → motivo": refused so.
    QTest::newRow("uno sale sin pedir, el otro pide")
        << QStringList{"A abre", "B abre", "A describe", "A sale", "B añade", "B ve B"} << 1 << 2 << "Cumpleaños";
    QTest::newRow("sale quien pidió, el otro sigue")
        << QStringList{"A abre", "A añade", "B abre", "A sale", "B añade", "B ve AB"} << 1 << 2 << "";
    QTest::newRow("sale el segundo, pide el primero")
        << QStringList{"A abre", "B abre", "B sale", "A añade", "A ve A"} << 1 << 2 << "";
    QTest::newRow("salen los dos sin pedir")
        << QStringList{"A abre", "A describe", "B abre", "A sale", "B sale"} << 0 << 0 << "";
    QTest::newRow("abrir dos veces es una sola estancia")
        << QStringList{"A abre", "B abre", "A abre", "B sale", "A sale"} << 0 << 0 << "";
    QTest::newRow("quien sale ya no escribe")
        << QStringList{"A abre", "B abre", "A sale", "A añade → sin documento", "B ve -"} << 1 << 2 << "";
    QTest::newRow("lo pedido se queda cuando salen todos")
        << QStringList{"A abre", "A añade", "A sale", "B abre", "B ve A", "B sale"} << 1 << 2 << "";
    QTest::newRow("vacío y sin nadie se cierra")
        << QStringList{"A abre", "A sale", "B abre", "B añade", "B ve B"} << 2 << 4 << "";
    QTest::newRow("anulado bajo el otro")
        << QStringList{"A abre", "B abre", "B añade", "A anula", "A añade → sin documento", "B añade → anulado",
                       "B ve → anulado", "B sale"}
        << 0 << 0 << "";
    QTest::newRow("tras anular se vuelve a abrir")
        << QStringList{"A abre", "A añade", "B abre", "A anula", "B abre", "B ve -", "B añade", "B ve B"} << 2 << 4
        << "";
    // Leaving a cancelled document must not touch the table's next visit.
    QTest::newRow("sale del anulado cuando ya hay otra visita")
        << QStringList{"A abre", "B abre", "A anula", "A abre", "A describe", "B sale", "A ve -"} << 2 << 2
        << "Cumpleaños";
}

void TestServicio::dosCamarerosEnUnaMesa()
{
    QFETCH(QStringList, pasos);
    QFETCH(int, documento);
    QFETCH(int, comensales);
    QFETCH(QString, descripcion);
    cargarSala();
    const qint64 idMesa = GBL::lstMesas.first().idMesa;
    const QString nombreMesa = GBL::lstMesas.first().mesa;
    const auto estadoMesa = [idMesa] {
        const auto m = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                    [idMesa](const DRowMesa &r) { return r.idMesa == idMesa; });
        return m == GBL::lstMesas.cend() ? DRowMesa{} : *m;
    };
    const QMap<QString, QString> pedido{{"A", "Croquetas de jamón"}, {"B", "Patatas bravas"}};
    const QMap<QString, QString> motivos{{"sin documento", "no tiene ningún documento abierto"},
                                         {"anulado", "otro dispositivo lo anuló"}};
    QList<qint64> documentos;
    for (const QString &paso : pasos) {
        const QString motivo = paso.section(QStringLiteral(" → "), 1);
        const QStringList partes = paso.section(QStringLiteral(" → "), 0, 0).split(QLatin1Char(' '));
        const QString quien = partes.at(0);
        const QString accion = partes.at(1);
        s->comoDispositivo(quien == "A" ? QStringLiteral("89") : QStringLiteral("90"), "dispositivo-" + quien.toLower());
        const qsizetype vistos = s->dialogos.vistos.size();
        if (accion == "abre")
            esperar(GBL::oCn->openMesaAndDoc(idMesa, quien == "A" ? 2 : 4));
        else if (accion == "añade")
            esperar(GBL::oCn->addUpdArticulo(articulo(pedido.value(quien))->idArticulo, 1));
        else if (accion == "sale")
            esperar(GBL::oCn->closeDoc());
        else if (accion == "anula")
            esperar(GBL::oCn->anularDocumento());
        else if (accion == "describe")
            esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
        else if (accion == "ve")
            esperar(GBL::oCn->getDocHotelActual());
        else
            QFAIL(qPrintable("paso desconocido: " + paso));
        // The client shows every refusal it gets.
        const bool rechazado = s->dialogos.vistos.size() > vistos;
        const QString visto = rechazado ? s->dialogos.vistos.last().texto : QStringLiteral("aceptado");
        QVERIFY2(rechazado == !motivo.isEmpty(), qPrintable(paso + ": " + visto));
        if (rechazado) {
            QVERIFY(motivos.contains(motivo));
            QVERIFY2(visto.contains(motivos.value(motivo)), qPrintable(paso + ": " + visto));
        } else if (accion == "ve") {
            QString quienes;
            for (const auto &l : GBL::lstDocActual)
                quienes += pedido.key(l.nombre, QStringLiteral("?"));
            QCOMPARE(quienes.isEmpty() ? QStringLiteral("-") : quienes, partes.value(2));
        } else if (accion == "abre") {
            QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
            const qint64 id = estadoMesa().idDocHotel;
            QVERIFY(id != 0);
            if (!documentos.contains(id))
                documentos << id;
        }
    }

    // What the tables page shows of it.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa mesa = estadoMesa();
    QCOMPARE(mesa.idDocHotel, documento == 0 ? qint64(0) : documentos.value(documento - 1, -1));
    QCOMPARE(mesa.estadoMesa, qint64(documento == 0 ? 0 : 1));
    QCOMPARE(mesa.color, documento == 0 ? QStringLiteral("green") : QStringLiteral("red"));
    QCOMPARE(mesa.comensales, qint64(comensales));
    QCOMPARE(mesa.descripcion, descripcion);
    const bool enDocumentos = std::any_of(GBL::lstDocs.cbegin(), GBL::lstDocs.cend(),
                                          [&nombreMesa](const DRowDoc &d) { return d.mesa == nombreMesa; });
    QCOMPARE(enDocumentos, documento != 0);
}

void TestServicio::losDatosSobrevivenAlReinicio()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    esperar(GBL::oCn->describirMesa(QStringLiteral("Reservada Sr. Pérez")));
    const std::string antes = huella(s->almacen());
    s->reiniciar();
    QCOMPARE(huella(s->almacen()), antes);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, QStringLiteral("Reservada Sr. Pérez"));
}

void TestServicio::peticionesMalas_data()
{
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("ruta");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("error");
    const QByteArray q = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=dispositivo-a";
    QTest::newRow("procedimiento desconocido") << QByteArray("GET") << q + "&prcs=99" << QByteArray() << 200
                                               << "Procedimiento desconocido: 99";
    QTest::newRow("sin procedimiento") << QByteArray("GET") << q << QByteArray() << 200 << "Falta el parámetro «prcs»";
    QTest::newRow("sin puesto") << QByteArray("GET") << QByteArray("/WcfServiceLibraryMorlant/Quorvel?prcs=0")
                                << QByteArray() << 200 << "Falta el número de puesto («x»)";
    QTest::newRow("falta la mesa") << QByteArray("GET") << q + "&prcs=2&av=1" << QByteArray() << 200
                                   << "Falta el parámetro «id_mesa»";
    QTest::newRow("mesa mal escrita") << QByteArray("GET") << q + "&prcs=2&av=1&id_mesa=1%3B%20DROP%20TABLE%20lineas"
                                      << QByteArray() << 200 << "El parámetro «id_mesa» debe ser un número entero";
    QTest::newRow("mesa desconocida") << QByteArray("GET") << q + "&prcs=2&av=1&id_mesa=999999" << QByteArray() << 200
                                      << "La mesa 999999 no existe";
    QTest::newRow("sin documento abierto") << QByteArray("GET")
                                           << QByteArray("/WcfServiceLibraryMorlant/Quorvel?x=91&uuid=nuevo&prcs=6")
                                           << QByteArray() << 200 << "Este dispositivo no tiene ningún documento abierto";
    QTest::newRow("línea ajena") << QByteArray("GET") << q + "&prcs=9&id_articulo=999999" << QByteArray() << 200
                                 << "La línea 999999 no está en el documento abierto";
    QTest::newRow("texto que no es UTF-8") << QByteArray("GET") << q + "&prcs=28&nombre=Mesa%FF" << QByteArray() << 200
                                           << "El parámetro «nombre» no es texto UTF-8 válido";
    // Strict UTF-8: overlong, surrogate, a lead byte past F4, a code point past U+10FFFF.
    for (const char *malo : {"%C0%AF", "%E0%80%AF", "%ED%A0%80", "%F5%80%80%80", "%F4%90%80%80"})
        QTest::newRow(qPrintable(QStringLiteral("UTF-8 no válido %1").arg(QLatin1String(malo))))
            << QByteArray("GET") << q + "&prcs=28&nombre=Mesa" + malo << QByteArray() << 200
            << "El parámetro «nombre» no es texto UTF-8 válido";
    QTest::newRow("carácter nulo") << QByteArray("GET") << q + "&prcs=28&nombre=Mesa%00norte" << QByteArray() << 200
                                   << "El parámetro «nombre» contiene un carácter nulo";
    QTest::newRow("comensales sin fin") << QByteArray("GET") << q + "&prcs=21&comensales=9223372036854775807"
                                        << QByteArray() << 200 << "El número de comensales no puede pasar de 1000";
    QTest::newRow("cantidad que se desvanece")
        << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1e-320" << QByteArray() << 200
        << "Las unidades deben ser mayores que cero (al menos 0.001)";
    QTest::newRow("precio desorbitado") << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&precio=1e300"
                                        << QByteArray() << 200 << "";
    QTest::newRow("platos que no cuadran") << QByteArray("GET")
                                           << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1.0&platos=2,1,0,0"
                                           << QByteArray() << 200 << "Hay más platos que unidades en la línea";
    QTest::newRow("unidades negativas") << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=-2"
                                        << QByteArray() << 200 << "";
    QTest::newRow("puesto de cocina desconocido")
        << QByteArray("GET") << QByteArray("/WcfServiceLibraryMorlant/ZelmoraVextra?x=12&accion=GetComandaVextra")
        << QByteArray() << 200 << "El puesto de cocina 12 no está configurado";
    QTest::newRow("marca de línea desconocida")
        << QByteArray("GET")
        << QByteArray("/WcfServiceLibraryMorlant/ZelmoraVextra?x=85&accion=actualizar_comanda&ID_DocHotel=1&id=999"
                      "&udsEnPreparacion=1.0&udsDestino=0.0&json=")
        << QByteArray() << 200 << "La línea de cocina 999 no existe";
    QTest::newRow("ruta desconocida") << QByteArray("GET") << QByteArray("/otra/cosa") << QByteArray() << 404 << "";
    QTest::newRow("cuerpo mal formado") << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
                                        << QByteArray("{x: 89, prcs: 11}") << 200 << "Cuerpo de la petición no válido: ";
    QTest::newRow("procedimiento aún no disponible")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << QByteArray("{x: 89, idArticulo: 1, av: 0, tipoDoc: 0, uuid: 'dispositivo-a', prcs: 13, accion: '', "
                      "modo: '', json: '', jsonDivDoc: '', jsonCheckOut: '{\"a\": 1}'}")
        << 200 << "El procedimiento 13 (facturar) aún no está disponible en este servicio";
    QTest::newRow("cuerpo enorme") << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
                                   << QByteArray(2 * 1024 * 1024, 'x') << 413 << "";
    QTest::newRow("url enorme") << QByteArray("GET") << q + "&prcs=28&nombre=" + QByteArray(20000, 'a') << QByteArray()
                                << 414 << "";
}

void TestServicio::peticionesMalas()
{
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, ruta);
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    QFETCH(QString, error);
    // A device with a document and a line, so that a wrong request has something to spoil.
    cargarSala();
    s->comoDispositivo(QStringLiteral("89"), QStringLiteral("dispositivo-a"));
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    const std::string antes = huella(s->almacen());

    httplib::Client cliente("127.0.0.1", s->puerto());
    cliente.set_read_timeout(10, 0);
    const auto r = metodo == "GET" ? cliente.Get(ruta.toStdString())
                                   : cliente.Post(ruta.toStdString(), cuerpo.toStdString(), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, estado);
    if (estado == 200) {
        const auto j = nlohmann::json::parse(r->body);
        QVERIFY2(j.is_object() && j.contains("error"), r->body.c_str());
        const QString texto = QString::fromStdString(j.at("error").get<std::string>());
        QVERIFY(!texto.isEmpty());
        QVERIFY2(texto.startsWith(error), qPrintable(texto));
    }
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicio::textosLleganEnteros()
{
    cargarSala();
    abrirPrimeraMesa();
    const QString raro = QStringLiteral("Mesa #5 & 'terraza' \"norte\", 100% {ñ}");
    esperar(GBL::oCn->describirMesa(raro));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    esperar(GBL::oCn->cambiarNombreArt(GBL::lstDocActual.first().morlantID, raro));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(raro, false)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().nombre, raro);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, raro);
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(), "SELECT texto FROM comentarios");
    QVERIFY(q.executeStep());
    QCOMPARE(QString::fromStdString(q.getColumn(0).getString()), raro);
}

void TestServicio::fallosInyectados()
{
    servicio::Fallo error500;
    error500.estado = 500;
    s->servidor().inyectarFallo("prcs=0", error500);
    GBL::lstAV = {DRowAreaVenta{}};
    QVERIFY(!ok(GBL::oCn->getAreasventa()));
    QVERIFY(GBL::lstAV.isEmpty());
    QVERIFY(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("el servicio contestó con el estado 500")));

    servicio::Fallo aviso;
    aviso.tipo = servicio::Fallo::Tipo::info;
    aviso.texto = "Cocina cerrada a las 23:00";
    s->servidor().inyectarFallo("accion=GetComandaVextra", aviso);
    QVERIFY(!ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("Cocina cerrada a las 23:00"));
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF81C784));

    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortar;
    s->servidor().inyectarFallo("prcs=23", corte);
    QVERIFY(!ok(GBL::oCn->getVersionDatos()));
    QVERIFY(s->dialogos.vistos.last().texto.contains(QStringLiteral("Proceso: getVersionDatos")));

    s->servidor().quitarFallos();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

void TestServicio::registroSinClaves()
{
    s->servidor().limpiarRegistro();
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("5678"))));
    // The server logs a request once its answer has left: the client may be first.
    QTRY_COMPARE(s->servidor().registro().size(), std::size_t(1));
    const auto registro = s->servidor().registro();
    QCOMPARE(registro.front().metodo, std::string("GET"));
    QCOMPARE(registro.front().ruta, std::string("/WcfServiceLibraryMorlant/Quorvel"));
    QVERIFY(registro.front().query.find("psw=****") != std::string::npos);
    QVERIFY(registro.front().query.find("5678") == std::string::npos);
    QCOMPARE(registro.front().estado, 200);
}

void TestServicio::clienteLentoSeCorta()
{
    // Half a request, then silence: the service lets go instead of holding a thread forever.
    QTcpSocket lento;
    lento.connectToHost(QHostAddress::LocalHost, quint16(s->puerto()));
    QVERIFY(lento.waitForConnected(5000));
    lento.write("GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=0 HTTP/1.1\r\nHost: a\r\n");
    QVERIFY(lento.waitForBytesWritten(5000));
    QTRY_VERIFY_WITH_TIMEOUT(lento.state() == QAbstractSocket::UnconnectedState || lento.waitForDisconnected(100), 15000);
    // Meanwhile, and afterwards, others are served.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

void TestServicio::controlDeFallosSoloSiSePermite()
{
    httplib::Client cliente("127.0.0.1", s->puerto());
    // Not enabled: the control path does not exist.
    auto r = cliente.Post("/_pruebas/fallo?procedimiento=prcs%3D0&tipo=error&texto=x", "", "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 404);

    servicio::Servidor conControl(s->almacen(), true);
    const int puerto = conControl.enlazar("127.0.0.1", 0);
    conControl.atenderEnHilo();
    httplib::Client control("127.0.0.1", puerto);
    r = control.Post("/_pruebas/fallo?procedimiento=prcs%3D0&tipo=error&texto=Servicio%20en%20mantenimiento", "",
                     "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    r = control.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=u&prcs=0");
    QVERIFY(r);
    QCOMPARE(nlohmann::json::parse(r->body).at("error").get<std::string>(), std::string("Servicio en mantenimiento"));
    r = control.Delete("/_pruebas/fallo");
    QVERIFY(r);
    r = control.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=u&prcs=0");
    QVERIFY(r && nlohmann::json::parse(r->body).is_array());
    conControl.parar();
}

void TestServicio::escrituraRechazadaNoBloqueaLecturas()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // A change refused half-way through must not leave the next reads waiting on it.
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=1.0&platos=5,0,0,0")
                                                 .arg(GBL::lstDocActual.first().morlantID))));
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
}

void TestServicio::platoDeUnPlatoAlPeso()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.35&uds_reg=0.0&platos=2")
                                               .arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QCOMPARE(pedido->lstPlatos.first().peso, 1.35);
    QCOMPARE(pedido->lstPlatos.first().udsTotal, 1.0);
    // The kitchen also sees it among the second courses.
    bool porPlato = false;
    for (const auto &c : GBL::lstZelmora)
        porPlato = porPlato || (c.impresora == 9999 && c.plato == 2 && !c.lstPlatos.isEmpty());
    QVERIFY(porPlato);
}

void TestServicio::loConfirmadoSobreviveAUnaCaida()
{
    // The real executable, killed without warning while devices add lines and read
    // their documents at once.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("caida.sqlite"));
    auto arrancar = [&base](QProcess &p) {
        p.start(QStringLiteral(COMANDAS_SERVICIO_BIN),
                {QStringLiteral("--puerto"), QStringLiteral("0"), QStringLiteral("--base-datos"), base,
                 QStringLiteral("--semilla"), QStringLiteral(COMANDAS_SEMILLA_DEMO)});
        if (!p.waitForReadyRead(10000))
            return 0;
        return QString::fromUtf8(p.readLine()).trimmed().section(QLatin1Char(':'), -1).toInt();
    };
    QProcess servicio;
    const int puerto = arrancar(servicio);
    QVERIFY(puerto > 0);
    GBL::urlWCF = QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto);
    cargarSala();
    const std::string croquetas = std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo);

    constexpr int kDispositivos = 8;
    auto ruta = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=" + std::to_string(300 + i) + "&uuid=caida-" + std::to_string(i); };
    for (int i = 0; i < kDispositivos; ++i) {
        httplib::Client c("127.0.0.1", puerto);
        const auto r = c.Get(ruta(i) + "&prcs=2&av=" + std::to_string(GBL::rowAV.morlantID) + "&comensales=2&id_mesa="
                             + std::to_string(GBL::lstMesas.at(i).idMesa));
        QVERIFY(r && r->body == "\"OK\"");
    }
    std::atomic<bool> parar{false};
    std::atomic<int> confirmadas{0}, inciertas{0}, lecturas{0};
    std::vector<std::thread> dispositivos;
    for (int i = 0; i < kDispositivos; ++i) {
        dispositivos.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", puerto);
            c.set_keep_alive(false);
            for (int n = 0; !parar; ++n) {
                if (n % 3 == 2) {
                    const auto r = c.Get(ruta(i) + "&prcs=6");
                    lecturas += r && r->status == 200 ? 1 : 0;
                    continue;
                }
                const auto r = c.Get(ruta(i) + "&prcs=7&accion=NUEVO&id_articulo=" + croquetas + "&flag_invitar=0&plato_cocina=1");
                (r && r->body == "\"OK\"" ? confirmadas : inciertas) += 1;
            }
        });
    }
    QTRY_VERIFY(confirmadas >= 200 && lecturas >= 50);
    servicio.kill();
    QVERIFY(servicio.waitForFinished(5000));
    parar = true;
    for (auto &t : dispositivos)
        t.join();

    // What a restart finds: every acknowledged unit, and at most those whose answer was lost.
    QProcess otraVez;
    QVERIFY(arrancar(otraVez) > 0);
    double enBase = 0;
    {
        SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
        QVERIFY(q.executeStep());
        enBase = q.getColumn(0).getDouble();
    }
    QVERIFY2(enBase >= confirmadas && enBase <= confirmadas + inciertas,
             qPrintable(QStringLiteral("%1 en la base, %2 confirmadas, %3 sin respuesta").arg(enBase).arg(confirmadas.load()).arg(inciertas.load())));
    otraVez.terminate();
    QVERIFY(otraVez.waitForFinished(5000));
    QCOMPARE(otraVez.exitCode(), 0);
}

void TestServicio::colaCedeElTurnoAlEsperarElDisco()
{
    // One turn: a request waiting for the disk must let the next one be handled, or the
    // first (which waits for the second) never ends.
    std::promise<void> segundoHecho;
    std::atomic<bool> segundoAntes{false};
    std::atomic<int> trabajando{0};
    std::atomic<int> maximo{0};
    std::atomic<int> hechos{0};
    {
        servicio::ColaTrabajo cola(1, 4);
        cola.enqueue([&, segundo = segundoHecho.get_future().share()] {
            servicio::ColaTrabajo::Turno turno;
            servicio::ColaTrabajo::Espera espera;
            segundoAntes = segundo.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        });
        cola.enqueue([&] {
            servicio::ColaTrabajo::Turno turno;
            segundoHecho.set_value();
        });
        // Without waits, never more than one handled at a time; jobs still queued at shutdown run.
        for (int i = 0; i < 20; ++i) {
            cola.enqueue([&] {
                servicio::ColaTrabajo::Turno turno;
                const int ahora = ++trabajando;
                for (int m = maximo; ahora > m && !maximo.compare_exchange_weak(m, ahora);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --trabajando;
                ++hechos;
            });
        }
        cola.shutdown();
    }
    QVERIFY(segundoAntes);
    QCOMPARE(hechos.load(), 20);
    QCOMPARE(maximo.load(), 1);
}

void TestServicio::pedidosDeEjemploLleganALaCocina()
{
    std::ifstream fichero(COMANDAS_SEMILLA_DEMO);
    const auto semilla = nlohmann::json::parse(fichero);
    QVERIFY(servicio::ponerPedidosDeEjemplo(s->almacen(), semilla) > 10);
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(GBL::lstZelmora.size() >= 5);
    QVERIFY(GBL::lstZelmora.first().cambio);
    // Each order reaches a two-step and a three-step printer, and the courses give the
    // by-course page orders of both kinds.
    QMap<qint64, QSet<bool>> pasosPorDocumento;
    QSet<bool> pasosPorPlato;
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora == CocinaReglas::kPorPlatos) {
            QVERIFY(c.plato >= 1 && c.plato <= 4);
            QVERIFY(!c.lstPlatos.isEmpty());
            pasosPorPlato.insert(c.columnaPreparacion);
        } else {
            pasosPorDocumento[c.idDoc].insert(c.columnaPreparacion);
        }
    }
    QCOMPARE(pasosPorDocumento.size(), qsizetype(semilla.at("pedidosDeEjemplo").size()));
    for (auto it = pasosPorDocumento.cbegin(); it != pasosPorDocumento.cend(); ++it)
        QVERIFY2(it.value().size() == 2, qPrintable(QStringLiteral("documento %1").arg(it.key())));
    QCOMPARE(pasosPorPlato.size(), qsizetype(2));
    // The tables are free again for the demo's waiter, their orders still open.
    cargarSala();
    QVERIFY(GBL::lstDocs.size() >= 4);
}

void TestServicio::porPlatoSeTerminaDesdeCadaTarjeta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("tresPasos");
    // The demo's printers 2 and 4 mark in two steps, 1 and 3 in three.
    QTest::newRow("cocina fría, dos pasos") << QStringLiteral("Jamón ibérico de bellota") << false;
    QTest::newRow("postres, dos pasos") << QStringLiteral("Flan casero") << false;
    QTest::newRow("cocina caliente, tres pasos") << QStringLiteral("Croquetas de jamón") << true;
    QTest::newRow("plancha, tres pasos") << QStringLiteral("Pimientos de Padrón") << true;
}

void TestServicio::porPlatoSeTerminaDesdeCadaTarjeta()
{
    QFETCH(QString, nombre);
    QFETCH(bool, tresPasos);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *a = articulo(nombre);
    QVERIFY(a);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(a->idArticulo, 2)));
    esperar(GBL::oCn->closeDoc());

    // The by-course card marks the way the printer's card does, from its only cell.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *porPlato = pedidoPorPlato(2, nombre);
    QVERIFY(porPlato);
    QCOMPARE(porPlato->columnaPreparacion, tresPasos);
    QCOMPARE(porPlato->columnaPreparacion, pedidoDeMesa(mesa)->columnaPreparacion);
    QVERIFY(tocar(*porPlato, porPlato->lstPlatos.first(), CocinaReglas::pendiente));

    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda enImpresora = *pedidoDeMesa(mesa);
    QCOMPARE(enImpresora.lstPlatos.first().udsEnPreparacion, tresPasos ? 1.0 : 0.0);
    QCOMPARE(enImpresora.lstPlatos.first().udsPreparadas, tresPasos ? 0.0 : 1.0);
    // What the tap started, the printer's card can finish.
    if (tresPasos)
        QVERIFY(tocar(enImpresora, enImpresora.lstPlatos.first(), CocinaReglas::enPreparacion));

    // And the waiters see it ready to pick up.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    const DRowComandaList recogida = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(recogida.udsPreparadas, 1.0);
    QCOMPARE(recogida.udsEnPreparacion, 0.0);
}

void TestServicio::platoConAmbosModosDaDosPedidos()
{
    cargarSala();
    abrirPrimeraMesa(0);
    for (const auto &[nombre, plato] : {std::pair{"Jamón ibérico de bellota", 1}, {"Croquetas de jamón", 1},
                                        {"Secreto ibérico", 2}, {"Flan casero", 3}, {"Ensalada verde", 1}})
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QString::fromUtf8(nombre))->idArticulo, plato)));
    esperar(GBL::oCn->closeDoc());
    abrirPrimeraMesa(1);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Pimientos de Padrón"))->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());

    // Per course, three-step lines then two-step ones, whatever the table; after the printers' orders.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(ok(GBL::oCn->getComanda(false, false)));
        QCOMPARE(pedidosPorPlato(), QStringList({QStringLiteral("1, tres pasos: Croquetas de jamón, Pimientos de Padrón"),
                                                 QStringLiteral("1, dos pasos: Jamón ibérico de bellota, Ensalada verde"),
                                                 QStringLiteral("2, tres pasos: Secreto ibérico"),
                                                 QStringLiteral("3, dos pasos: Flan casero")}));
        const auto primero = std::find_if(GBL::lstZelmora.cbegin(), GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        });
        QVERIFY(std::all_of(primero, GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        }));
    }
}

void TestServicio::marcaEnPreparacionSegunImpresora_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("desdePorPlato");
    QTest::addColumn<double>("enPreparacion");
    QTest::addColumn<double>("preparadas");
    QTest::addColumn<double>("quedanEnPreparacion");
    QTest::addColumn<double>("quedanPreparadas");
    // Any card or client may ask; a two-step printer has nowhere to finish a unit in preparation.
    QTest::newRow("dos pasos") << QStringLiteral("Jamón ibérico de bellota") << false << 1.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("dos pasos, con preparadas") << QStringLiteral("Jamón ibérico de bellota") << false << 1.0 << 1.0
                                               << 0.0 << 2.0;
    QTest::newRow("dos pasos, por plato") << QStringLiteral("Flan casero") << true << 2.0 << 0.0 << 0.0 << 2.0;
    QTest::newRow("tres pasos") << QStringLiteral("Croquetas de jamón") << false << 1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("tres pasos, por plato") << QStringLiteral("Pimientos de Padrón") << true << 1.0 << 1.0 << 1.0
                                           << 1.0;
}

void TestServicio::marcaEnPreparacionSegunImpresora()
{
    QFETCH(QString, nombre);
    QFETCH(bool, desdePorPlato);
    QFETCH(double, enPreparacion);
    QFETCH(double, preparadas);
    QFETCH(double, quedanEnPreparacion);
    QFETCH(double, quedanPreparadas);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 id = articulo(nombre)->idArticulo;
    QVERIFY(ok(GBL::oCn->addUpdArticulo(id, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(id, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda pedido = desdePorPlato ? *pedidoPorPlato(1, nombre) : *pedidoDeMesa(mesa);
    QCOMPARE(pedido.lstPlatos.first().udsTotal, 2.0);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(pedido, pedido.lstPlatos.first(), enPreparacion, preparadas))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList linea = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(linea.udsEnPreparacion, quedanEnPreparacion);
    QCOMPARE(linea.udsPreparadas, quedanPreparadas);
}

void TestServicio::campanaParaCadaPantalla()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Two screens of one station: each rings once for the new line.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-b")));

    // A poll without the bell leaves the change for the next one with it, and writes nothing.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    const std::uint64_t antes = escrituras(s->almacen());
    QVERIFY(!suena(QStringLiteral("pantalla-a"), false));
    QCOMPARE(escrituras(s->almacen()), antes);
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
}

void TestServicio::campanaTrasReinicio()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    // A removed line leaves the screen's mark above every line still stored.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->borrarArticulo(GBL::lstDocActual.last().morlantID)));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Pimientos de Padrón"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
}

void TestServicio::baseConMarcaPorPuesto()
{
    // A file from before: one mark per station, no table of devices.
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        s->almacen().db().exec("DROP TABLE sondeos_dispositivo;"
                               " CREATE TABLE sondeos(puesto TEXT PRIMARY KEY, secuencia INTEGER NOT NULL);"
                               " INSERT INTO sondeos(puesto, secuencia) VALUES('85', 40)");
    }
    s->reiniciar();
    QCOMPARE(s->almacen().secuenciaActual(), std::int64_t(40));
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
}

void TestServicio::unidadesAtascadasSeTerminanAlArrancar()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Jamón ibérico de bellota"))->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());
    // What a by-course tap used to leave on a two-step printer, beside a three-step unit
    // rightly in preparation.
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        s->almacen().db().exec("UPDATE uds_cocina SET uds_en_preparacion = 1");
    }
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    QMap<QString, QPair<double, double>> uds;
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (c.mesa == mesa)
                uds.insert(l.nombre, {l.udsEnPreparacion, l.udsPreparadas});
    QCOMPARE(uds.value(QStringLiteral("Jamón ibérico de bellota")), qMakePair(0.0, 1.0));
    QCOMPARE(uds.value(QStringLiteral("Croquetas de jamón")), qMakePair(1.0, 0.0));
}

void TestServicio::cuerposTroceadosOComprimidos()
{
    cargarSala();
    const std::string antes = huella(s->almacen());
    const std::string ruta = "/WcfServiceLibraryMorlant/QuorvelPost";
    // Chunked, past the limit: no stated length to refuse it by.
    httplib::Client troceado("127.0.0.1", s->puerto());
    const std::string trozo(64 * 1024, 'x');
    auto r = troceado.Post(
        ruta,
        [&trozo, enviados = std::size_t(0)](std::size_t, httplib::DataSink &sink) mutable {
            if (enviados >= 4 * 1024 * 1024) {
                sink.done();
                return true;
            }
            enviados += trozo.size();
            return sink.write(trozo.data(), trozo.size());
        },
        "text/plain");
    QVERIFY(!r || r->status >= 400);
    // Compressed: small on the wire, large once inflated.
    httplib::Client comprimido("127.0.0.1", s->puerto());
    comprimido.set_compress(true);
    r = comprimido.Post(ruta, std::string(8 * 1024 * 1024, ' '), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 400);
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicio::lentosNoDetienenAlResto()
{
    // More senders than turns, a byte a second, each well inside the read time-out.
    constexpr int kLentos = 10;
    std::atomic<bool> parar{false};
    std::atomic<int> conectados{0};
    std::vector<std::thread> lentos;
    const int puerto = s->puerto();
    for (int i = 0; i < kLentos; ++i) {
        lentos.emplace_back([&parar, &conectados, puerto] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in dir{};
            dir.sin_family = AF_INET;
            dir.sin_port = htons(quint16(puerto));
            dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0) {
                const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=23 HTTP/1.1\r\nHost: a\r\n";
                ::send(fd, peticion.data(), 1, MSG_NOSIGNAL);
                ++conectados;
                for (std::size_t k = 1; k < peticion.size() && !parar; ++k) {
                    for (int espera = 0; espera < 20 && !parar; ++espera)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ::send(fd, peticion.data() + k, 1, MSG_NOSIGNAL);
                }
            }
            ::close(fd);
        });
    }
    QTRY_COMPARE(conectados.load(), kLentos);
    httplib::Client normal("127.0.0.1", puerto);
    normal.set_read_timeout(4, 0);
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    parar = true;
    for (auto &t : lentos)
        t.join();
    QVERIFY(r);
    QCOMPARE(r->status, 200);
}

void TestServicio::peticionGoteandoSeCortaAlPlazo()
{
    // A byte every 200 ms never trips the 5 s silence limit; only the whole-request
    // deadline ends it.
    s->servidor().setPlazoPeticion(std::chrono::milliseconds(1500));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(quint16(s->puerto()));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir), 0);
    const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23 HTTP/1.1\r\nHost: a\r\n"
                                 "X-Relleno: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    const auto inicio = std::chrono::steady_clock::now();
    bool cortada = false;
    for (std::size_t k = 0; k < peticion.size() && !cortada; ++k) {
        cortada = ::send(fd, peticion.data() + k, 1, MSG_NOSIGNAL) < 0;
        pollfd p{fd, POLLIN, 0};
        // The server only ever speaks to end this connection: an error answer or the close.
        cortada = cortada || ::poll(&p, 1, 200) > 0;
    }
    const auto tardo = std::chrono::steady_clock::now() - inicio;
    ::close(fd);
    QVERIFY2(cortada, "la petición lenta se leyó entera");
    QVERIFY(tardo >= std::chrono::milliseconds(1400));
    QVERIFY(tardo < std::chrono::milliseconds(4000));

    // A request that arrives at once is unaffected.
    httplib::Client normal("127.0.0.1", s->puerto());
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    QVERIFY(r);
    QCOMPARE(r->status, 200);
}

QTEST_GUILESS_MAIN(TestServicio)
#include "test_servicio.moc"
