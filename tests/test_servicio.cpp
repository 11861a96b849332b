/*
 * Runs the client's own calls against the reference service and checks what comes back in the
 * shared GBL lists, in the dialogs and in the service's database. Each test starts from a new
 * service; most then call cargarSala to fill the areas, card and tables, open a table, order, and
 * read the order, the tables or the kitchen again. A few go below the client, with raw HTTP or
 * sockets, a second server or the real executable, to send what the client would not. Helpers that
 * return pointers point into the GBL lists, so a pointer lasts only until its list is read again.
 */
#include "app_controler.h"
#include "cocina_reglas.h"
#include "reglas/impresion.h"
#include "procedimientos/pedidos_ejemplo.h"
#include "peticion/peticion_recuperacion.h"
#include "http/cola_trabajo.h"
#include "pedidos_prueba.h"
#include "numero_texto.h"
#include "servicio_prueba.h"
#include "tareas.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <future>

namespace {

// Picks an article by its properties so that a test need not depend on a name. It takes a plain
// function pointer, so the lambdas passed to it cannot capture. The result points into
// GBL::lstCarta, and is null when nothing on the card fits.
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
    // The service's threads use this same store, so the query runs under its lock; callers must
    // not be holding it already.
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    // Counts alone would miss a changed amount or state, so sums, table descriptions and each
    // document's id, open flag and state go in too. Joining NULL with || gives NULL for the whole
    // text, hence COALESCE around the sums and the list of documents, which are NULL when there
    // are no rows. The text is only meant to be compared with another one.
    SQLite::Statement q(almacen.db(),
                        "SELECT (SELECT COUNT(*) FROM documentos) || '/' || (SELECT COUNT(*) FROM lineas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds), 0) FROM lineas) || '/' || (SELECT COUNT(*) FROM sesiones) || '/' ||"
                        " (SELECT group_concat(descripcion, '|') FROM mesas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds_preparadas + uds_en_preparacion), 0) FROM uds_cocina) || '/' ||"
                        " COALESCE((SELECT group_concat(id || ':' || abierto || ':' || estado, '|') FROM documentos), '') || '/' ||"
                        " (SELECT COUNT(*) FROM comentarios)");
    q.executeStep();
    return q.getColumn(0).getString();
}

// Writes a mark from counts chosen by the test, where tocar lets the kitchen's rules choose them.
// That allows marks no tap would produce, such as one unit in preparation plus one prepared on a
// line of one unit. Both numbers are the line's new totals, not increments.
QString urlMarca(const DRowComanda &pedido, const DRowComandaList &linea, double enPreparacion, double preparadas)
{
    return GBL::urlWCF + QStringLiteral("ZelmoraVextra?x=") + GBL::puesto + QStringLiteral("&uuid=") + GBL::idMovil
           + QStringLiteral("&accion=actualizar_comanda&ID_DocHotel=") + QString::number(pedido.idDoc)
           + QStringLiteral("&id=") + linea.idUdsDestino + QStringLiteral("&udsEnPreparacion=")
           + textoNumero(enPreparacion) + QStringLiteral("&udsDestino=") + textoNumero(preparadas)
           + QStringLiteral("&json=");
}

// Leaves out the by-course orders, which carry 9999 in place of a printer. A table with dishes for
// several printers has an order for each, and this gives the first. Null means the kitchen has
// nothing of that table.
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
    // By-course orders mix tables, so this search goes by course and dish name. A course can have
    // two such orders, one per way of marking, and the name decides between them.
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
        // The two texts go in with one call, which replaces both places in a single pass, so a
        // percent sign in a dish name could not be taken for another place to fill.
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
    // marca gives no value when the tapped cell has nothing to mark. The result is then false and
    // no request is sent.
    const auto nuevas = CocinaReglas::marca(pedido, linea, columna, false);
    return nuevas
           && esperar(ConexionWCF::updateComanda(
               CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, pedido, linea, *nuevas)));
}

// Whether a poll of the kitchen screen with that device id rings (its first order says so).
bool suena(const QString &pantalla, bool campana = true)
{
    // The bell is remembered per device id, so the id is swapped for this one poll and put back
    // before anything can return. The list is emptied first so that a failed poll cannot be judged
    // by the orders of an earlier one.
    const QString movil = GBL::idMovil;
    GBL::idMovil = pantalla;
    GBL::lstZelmora.clear();
    const bool leida = ok(GBL::oCn->getComanda(false, campana));
    GBL::idMovil = movil;
    // This function returns a value, so QVERIFY, which returns nothing, cannot be used in it; the
    // failure is recorded directly and the answer is false.
    if (!leida)
        QTest::qFail("la pantalla de cocina no pudo leer los pedidos", __FILE__, __LINE__);
    return leida && !GBL::lstZelmora.isEmpty() && GBL::lstZelmora.first().cambio;
}

std::uint64_t escrituras(servicio::Almacen &almacen)
{
    // A running count of writes. Two readings with a poll between them tell whether that poll
    // stored anything.
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    return almacen.escriturasTotales();
}

// A table of the last tables list; an empty record when it is not there.
DRowMesa mesaConId(qint64 idMesa)
{
    // Returns a copy, so the record outlives the next reading of the tables.
    const auto m = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                [idMesa](const DRowMesa &r) { return r.idMesa == idMesa; });
    return m == GBL::lstMesas.cend() ? DRowMesa{} : *m;
}

// The recovery request as the recover-document page writes it.
QString textoRecuperacion(const DRowDocRecuperado &d)
{
    // Each arg fills the lowest-numbered place left, so the calls must stay in the order of the
    // numbers, from morlantID in %1 to the total in %11. The spaces matter as well: the service
    // refuses the text when the one before Ocupantes is missing.
    return QStringLiteral("{ID_Recuperado: %1, ID_Cliente: %2, Ocupantes: %3, NumeroDocDiario: %4, ID_Mesa: %5, "
                          "ID_UsuarioDoc: %6, ID_PuestoDoc: %7, ID_AlmacenDoc: %8, ID_TarifaDoc: %9, "
                          "OpcionesCalculoDoc: %10, TotalImporteDoc: %11}")
        .arg(d.morlantID)
        .arg(d.idCliente)
        .arg(d.ocupantes)
        .arg(d.numeroDocDiario)
        .arg(d.idMesa)
        .arg(d.idUsuario)
        .arg(d.idPuesto)
        .arg(d.idAlmacen)
        .arg(d.idTarifa)
        .arg(d.opcionesCalculo)
        .arg(textoNumero(d.totalImporte));
}

// The files of the print spool, in name order, hidden ones too.
QStringList ficherosEnCola(const QString &carpeta)
{
    // File names begin with their date and time, so name order is also the order of printing.
    // Hidden files are listed so that a leftover temporary one would be counted.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file that ends in a line break splits into one piece too many, and that empty piece is
// dropped: "a\nb\n" gives a and b. A file that cannot be opened gives an empty list.
QStringList lineasDeFichero(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Opens the first table of the first area and returns its name.
QString abrirPrimeraMesa(int indice = 0)
{
    // The table comes from the list last read, so cargarSala must have run. indice picks another
    // table when a test needs two. The document is opened for 2 diners, a number several tests
    // check later, and a refusal gives an empty name.
    GBL::rowAV = GBL::lstAV.first();
    const DRowMesa mesa = GBL::lstMesas.at(indice);
    if (!ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2)))
        return {};
    return mesa.mesa;
}

DRowComponente *filaDeAccion(qint64 accion)
{
    // Points at the editable row of the sheet itself: units written through it are what filasTabla
    // sends afterwards. Null means the sheet has no row with that action, which some tests check
    // on purpose.
    auto &filas = filasFicha();
    const auto f = std::find_if(filas.begin(), filas.end(), [&](const DRowComponente &c) { return c.accion == accion; });
    return f == filas.end() ? nullptr : &*f;
}

// What the buttons page posts after taps on those buttons: a unit per tap, in sheet order,
// each with its course and every fixed component.
QList<DRowArtCompuestoTablaJson> filasBotones(const QStringList &pulsados, qint64 plato)
{
    // The order of the taps does not number the units; the sheet's order does. Tapping Al punto,
    // Poco hecha and Al punto gives unit 1 to Poco hecha, which comes first on the sheet, and
    // units 2 and 3 to Al punto.
    QList<DRowArtCompuestoTablaJson> filas;
    qint64 unidad = 1;
    for (const auto &c : filasFicha()) {
        for (qsizetype n = pulsados.count(c.nombre); n > 0; --n, ++unidad) {
            // The unit's course travels as a row of its own with action 3. It is left out when
            // there is no course to give.
            if (plato > 0)
                filas << filaEleccion(c, 3, unidad, double(plato));
            filas << filaEleccion(c, c.accion, unidad, 1.0);
            // The fixed components are repeated inside each unit, since the service keeps a
            // separate copy for every one. They are written under their article id, with the units
            // the sheet gives for its first column.
            for (const auto &f : filasFicha()) {
                if (!f.fijo)
                    continue;
                DRowArtCompuestoTablaJson e = filaEleccion(f, 0, unidad, f.lstUds.first());
                e.id = QStringLiteral("articulo");
                e.idOrigen = f.idArticulo;
                filas << e;
            }
        }
    }
    return filas;
}

// A fixed-only compound as the order page posts it, with no editor shown.
QList<DRowArtCompuestoTablaJson> filasSoloFijos()
{
    // First the rows that carry an action, such as the course, then the components. The header,
    // whose action is -1, and the deletion row, action 1, are both left out. Everything belongs to
    // unit 1, the single unit ordered this way.
    QList<DRowArtCompuestoTablaJson> filas;
    for (const auto &c : filasFicha())
        if (c.accion > 0 && c.accion != 1)
            filas << DRowArtCompuestoTablaJson{QString(), c.accion, 1, 0, c.lstUds.first(), QString()};
    for (const auto &c : filasFicha())
        if (c.accion == 0)
            filas << filaEleccion(c, 0, 1, c.lstUds.first());
    return filas;
}

// A table's lines on a printer's card as the kitchen writes them: headings starred,
// parts with their compound's or menu's number.
QStringList lineasEnCocina(const QString &mesa, qint64 impresora)
{
    // Turns a card into short texts that can be compared as a whole. A plain dish is just its
    // name, a heading is "* Entrecot a la brasa", a part of unit 2 is "[2] Poco hecho", and a
    // compound heading inside a menu is "* [1] Entrecot a la brasa". The menu's number wins when
    // there is one; otherwise the compound's number is used.
    QStringList lineas;
    for (const auto &c : GBL::lstZelmora) {
        if (c.mesa != mesa || c.impresora != impresora)
            continue;
        for (const auto &l : c.lstPlatos) {
            QString t = l.esCompuesto == 1 ? QStringLiteral("* ") : QString();
            if (l.tipoOrigen != 1)
                t += QStringLiteral("[%1] ").arg(l.numeroMenu >= 1 ? l.numeroMenu : l.numeroCompuesto);
            lineas << t + l.nombre;
        }
    }
    return lineas;
}

// Finds a dish or a part, not a heading, on a printer's card by the same number that
// lineasEnCocina writes in brackets. By-course cards are skipped because they repeat the line.
// Copy the record if it is needed after another reading of the kitchen.
const DRowComandaList *lineaEnCocina(const QString &mesa, const QString &nombre, qint64 numero)
{
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (c.mesa == mesa && c.impresora != CocinaReglas::kPorPlatos && l.nombre == nombre && l.esCompuesto != 1
                && (l.numeroMenu >= 1 ? l.numeroMenu : l.numeroCompuesto) == numero)
                return &l;
    return nullptr;
}

// Compares addresses, not contents, so it needs a pointer into the list as it stands now. A copy
// of the line would find nothing.
const DRowComanda *pedidoConLinea(const DRowComandaList *linea)
{
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (&l == linea)
                return &c;
    return nullptr;
}

// The last error shown, without the lines the transport adds after it.
QString ultimoError(const DialogosGuion &dialogos)
{
    // Keeps what comes before the first blank line, so a test can compare the service's message
    // exactly.
    return dialogos.vistos.isEmpty() ? QString() : dialogos.vistos.last().texto.section(QStringLiteral("\n\n"), 0, 0);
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
    void textosLleganEnteros_data();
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
    void baseSinLasColumnasNuevas();
    void anularDejaLaMesaLibre();
    void comentariosEnLaCocina();
    void imprimirComandaDejaUnTicket_data();
    void imprimirComandaDejaUnTicket();
    void nadaQueImprimir();
    void impresionQueFalla();
    void partirTicket_data();
    void partirTicket();
    void recuperarDocumento();
    void recuperacionRechazada_data();
    void recuperacionRechazada();
    void peticionRecuperacion_data();
    void peticionRecuperacion();
    void compuestoPorTabla();
    void compuestoSeCambiaEnSuFicha();
    void compuestoPorBotones();
    void compuestosSinEditor();
    void eleccionesRechazadas_data();
    void eleccionesRechazadas();
    void fichaQueNoCorresponde();
    void lineaDeUnCompuesto();
    void menuDeLaFichaALaCocina();
    void menusRechazados_data();
    void menusRechazados();
    void unidadesQueBajanEnCocina_data();
    void unidadesQueBajanEnCocina();

private:
    void cargarSala();

    // Replaced before each test and each data row, so documents, sessions, faults and logs from
    // one row do not reach the next.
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

// The step most tests start with. The area has to be chosen before the tables are read, as the
// tables are those of the current area. The three areas are those of the demonstration data the
// service starts with.
void TestServicio::cargarSala()
{
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QCOMPARE(GBL::lstAV.size(), 3);
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
}

// One long session that uses nearly each kind of request once, in an order that works, to prove
// that every answer is understood. Since the client shows a dialog for each refusal, the empty
// list of dialogs at the end also covers the calls whose result is not checked here.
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
    // One article of each kind, chosen by property. The plain one needs a default course above 0
    // because it is ordered at that course.
    const DRowArticuloCarta *simple =
        primerArticulo([](const DRowArticuloCarta &a) { return !a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto > 0; });
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    const DRowArticuloCarta *compuesto = primerArticulo([](const DRowArticuloCarta &a) { return a.esCompuesto; });
    QVERIFY(simple && peso && compuesto);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(simple->idArticulo, simple->platoDefecto)));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.25").arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    // morlantID identifies the line within the document. The requests that change, rename or
    // delete a line send it under id_articulo, where a new order sends the article's own id.
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=1.0&precio=2.5&platos=2,1,0,0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato1, 2);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    // Of the 3 units one is given in uds_reg and not charged: (3.0 - 1.0) x 2.5 = 5.0. The courses
    // 2,1,0,0 add up to the same 3 units.
    QCOMPARE(GBL::lstDocActual.first().importe, 5.0);
    QCOMPARE(GBL::lstDocActual.at(1).uds, 1.25);
    esperar(GBL::oCn->gestionaSoloFijos(compuesto->idArticulo));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));
    // This call answers true when the comment was not sent, so the negation is the success. The
    // second argument asks for it to be printed too.
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    esperar(GBL::oCn->cambiarComensales(5));
    esperar(GBL::oCn->cambiarNombreArt(linea, QStringLiteral("Croquetas (sin gluten)")));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstDocs.size(), 1);
    QCOMPARE(GBL::lstMesas.first().comensales, 5);
    // State 1 is an occupied table. Printing the kitchen order does not set the printed bit, 2,
    // which a waiter's rights depend on.
    QCOMPARE(GBL::lstMesas.first().estadoMesa, 1);
    // The arguments are: only what is pending, whether this poll uses up the bell, and the view.
    // View 3, used below, is the waiters' list of dishes to pick up.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    QVERIFY(!GBL::lstZelmora.isEmpty());
    QVERIFY(ok(GBL::oCn->getComanda(true, false, 3)));
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(GBL::lstDocs.isEmpty());
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

// Follows one line from the order to the waiter's pick-up. Each mark sent gives the line's new
// totals, so moving a unit on means lowering one number and raising the other in the same request.
void TestServicio::caminoDeUnaLinea()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *croquetas = articulo(QStringLiteral("Croquetas de jamón"));
    QVERIFY(croquetas);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    // The same article ordered again at the same course joins the line already there: one line of
    // two units, as checked below.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(croquetas->idArticulo, 1)));
    esperar(GBL::oCn->closeDoc());

    // The kitchen's next poll has it, and the first order rings the bell once.
    QVERIFY(ok(GBL::oCn->getComanda(false, true)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QVERIFY(GBL::lstZelmora.first().cambio);
    QVERIFY(pedido->columnaPreparacion);
    // A copy, because each later reading replaces the list that pedido points into.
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
    // The unit leaves preparation and becomes prepared: 1 and 0 turn into 0 and 1, with the other
    // unit still pending.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 1.0))));

    // The waiters' pick-up view sees it prepared.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    const DRowComandaList lista = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(lista.udsPreparadas, 1.0);
    QCOMPARE(lista.udsEnPreparacion, 0.0);
    // Above zero for a unit that became prepared, and what tells the waiters that something is
    // waiting.
    QVERIFY(lista.segundosModificacionCamarero > 0);
    // Only what is still pending, when asked so.
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, linea, 0.0, 2.0))));
    // Both units are prepared, so a reading limited to pending work no longer has an order for the
    // table.
    QVERIFY(ok(GBL::oCn->getComanda(true, false)));
    QVERIFY(!pedidoDeMesa(mesa));
}

// Goes from pending to prepared without passing through preparation, then sends a mark the line
// has no units for.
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

// The open document belongs to the device, not to the process: orders after each change of
// identity go to the document that identity opened. Both devices read their own order at the end,
// each with its single line.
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
    // Course 0 orders the dish without assigning it to a course.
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
    // Each step is "who action", optionally followed by an arrow and a reason when it must be
    // refused. The remaining columns describe the table after the last step.
    QTest::addColumn<QStringList>("pasos");
    // The table's document at the end: 0 free, else the first or second one it had.
    QTest::addColumn<int>("documento");
    // The diners are those given by whoever created the document. B joining with 4 leaves A's 2 as
    // it was; 4 shows up only in rows where B's opening starts a new document.
    QTest::addColumn<int>("comensales");
    QTest::addColumn<QString>("descripcion");
    // A opens for 2 diners and orders croquetas, B opens for 4 and orders bravas; "describe"
    // names the table. "X ve AB": X's lines, by who ordered them; "… → motivo": refused so.
    QTest::newRow("uno sale sin pedir, el otro pide")
        << QStringList{"A abre", "B abre", "A describe", "A sale", "B añade", "B ve B"} << 1 << 2 << "Cumpleaños";
    // A document with lines outlives the waiter who ordered them, and B goes on adding to the same
    // one.
    QTest::newRow("sale quien pidió, el otro sigue")
        << QStringList{"A abre", "A añade", "B abre", "A sale", "B añade", "B ve AB"} << 1 << 2 << "";
    QTest::newRow("sale el segundo, pide el primero")
        << QStringList{"A abre", "B abre", "B sale", "A añade", "A ve A"} << 1 << 2 << "";
    QTest::newRow("salen los dos sin pedir")
        << QStringList{"A abre", "A describe", "B abre", "A sale", "B sale"} << 0 << 0 << "";
    // Opening twice from one device counts as a single stay, so a single leave is enough to end
    // it. If openings were counted, the document would still be open here.
    QTest::newRow("abrir dos veces es una sola estancia")
        << QStringList{"A abre", "B abre", "A abre", "B sale", "A sale"} << 0 << 0 << "";
    QTest::newRow("quien sale ya no escribe")
        << QStringList{"A abre", "B abre", "A sale", "A añade → sin documento", "B ve -"} << 1 << 2 << "";
    // Leaving closes a document only when it is empty. This one has a line, so it stays on the
    // table with nobody in it, and B's opening later finds the same document.
    QTest::newRow("lo pedido se queda cuando salen todos")
        << QStringList{"A abre", "A añade", "A sale", "B abre", "B ve A", "B sale"} << 1 << 2 << "";
    // A leaves an empty document that nobody else has open, so it closes. B's opening then creates
    // the second document of the table, with B's 4 diners.
    QTest::newRow("vacío y sin nadie se cierra")
        << QStringList{"A abre", "A sale", "B abre", "B añade", "B ve B"} << 2 << 4 << "";
    QTest::newRow("anulado bajo el otro")
        << QStringList{"A abre", "B abre", "B añade", "A anula", "A añade → sin documento", "B añade → anulado",
                       "B ve → anulado", "B sale"}
        << 0 << 0 << "";
    // After a cancel, opening the table again starts a new document, so B sees none of the lines
    // that A had ordered.
    QTest::newRow("tras anular se vuelve a abrir")
        << QStringList{"A abre", "A añade", "B abre", "A anula", "B abre", "B ve -", "B añade", "B ve B"} << 2 << 4
        << "";
    // The order page reads its document after a cancel and the tables page may still leave it.
    QTest::newRow("quien anula lee su documento vacío y sale")
        << QStringList{"A abre", "A describe", "A añade", "B abre", "A anula", "A ve -", "A sale", "B ve → anulado",
                       "B sale"}
        << 0 << 0 << "";
    QTest::newRow("tras anular y salir ya no hay documento")
        << QStringList{"A abre", "A anula", "A sale", "A ve → sin documento"} << 0 << 0 << "";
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
    // Each waiter orders a different dish, so a line's name tells who ordered it. motivos maps the
    // short reasons of the table to a part of the message the service gives.
    const QMap<QString, QString> pedido{{"A", "Croquetas de jamón"}, {"B", "Patatas bravas"}};
    const QMap<QString, QString> motivos{{"sin documento", "no tiene ningún documento abierto"},
                                         {"anulado", "otro dispositivo lo anuló"}};
    // Ids of the documents this table has had, in order of appearance; the data row refers to them
    // as first and second.
    QList<qint64> documentos;
    for (const QString &paso : pasos) {
        // "B añade → anulado" gives the reason "anulado", the waiter B and the action añade. A
        // step without an arrow gives an empty reason and must be accepted.
        const QString motivo = paso.section(QStringLiteral(" → "), 1);
        const QStringList partes = paso.section(QStringLiteral(" → "), 0, 0).split(QLatin1Char(' '));
        const QString quien = partes.at(0);
        const QString accion = partes.at(1);
        s->comoDispositivo(quien == "A" ? QStringLiteral("89") : QStringLiteral("90"), "dispositivo-" + quien.toLower());
        // Counted before the step, because a refusal is recognised by a dialog more than there
        // was.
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
        // Kept for the failure message, so it says what the service answered at the step that went
        // wrong.
        const QString visto = rechazado ? s->dialogos.vistos.last().texto : QStringLiteral("aceptado");
        QVERIFY2(rechazado == !motivo.isEmpty(), qPrintable(paso + ": " + visto));
        if (rechazado) {
            QVERIFY(motivos.contains(motivo));
            QVERIFY2(visto.contains(motivos.value(motivo)), qPrintable(paso + ": " + visto));
        } else if (accion == "ve") {
            QString quienes;
            // Looks up the waiter by dish name, in the order of the lines: croquetas then bravas
            // gives "AB". A dish nobody should have ordered gives "?".
            for (const auto &l : GBL::lstDocActual)
                quienes += pedido.key(l.nombre, QStringLiteral("?"));
            QCOMPARE(quienes.isEmpty() ? QStringLiteral("-") : quienes, partes.value(2));
        } else if (accion == "abre") {
            QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
            // Two waiters opening the same document give the same id, so it is added only the
            // first time it is seen.
            const qint64 id = mesaConId(idMesa).idDocHotel;
            QVERIFY(id != 0);
            if (!documentos.contains(id))
                documentos << id;
        }
    }

    // What the tables page shows of it.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa mesa = mesaConId(idMesa);
    // documento counts from 1 and the list from 0. If that document was never seen the value is
    // -1, which matches no table and fails the comparison.
    QCOMPARE(mesa.idDocHotel, documento == 0 ? qint64(0) : documentos.value(documento - 1, -1));
    QCOMPARE(mesa.estadoMesa, qint64(documento == 0 ? 0 : 1));
    QCOMPARE(mesa.color, documento == 0 ? QStringLiteral("green") : QStringLiteral("red"));
    QCOMPARE(mesa.comensales, qint64(comensales));
    QCOMPARE(mesa.descripcion, descripcion);
    const bool enDocumentos = std::any_of(GBL::lstDocs.cbegin(), GBL::lstDocs.cend(),
                                          [&nombreMesa](const DRowDoc &d) { return d.mesa == nombreMesa; });
    // The list of open documents must agree with the table itself.
    QCOMPARE(enDocumentos, documento != 0);
}

// The service is stopped and started on the same data. Besides the fingerprint, the device must
// still be in its document: its lines are read without opening the table again.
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

// Requests that must be turned down without leaving a trace. Those that reach a procedure are
// answered with status 200 and an object holding "error"; an unknown path or an oversized request
// gets an HTTP error status instead.
void TestServicio::peticionesMalas_data()
{
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("ruta");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");
    // The beginning the message must have. An empty value only requires that there is some
    // message, and is not looked at when the status is not 200.
    QTest::addColumn<QString>("error");
    // The common start of most rows, with the same station and device that peticionesMalas opens a
    // table for, so the request acts on a real document.
    const QByteArray q = "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=dispositivo-a";
    QTest::newRow("procedimiento desconocido") << QByteArray("GET") << q + "&prcs=99" << QByteArray() << 200
                                               << "Procedimiento desconocido: 99";
    QTest::newRow("sin procedimiento") << QByteArray("GET") << q << QByteArray() << 200 << "Falta el parámetro «prcs»";
    QTest::newRow("sin puesto") << QByteArray("GET") << QByteArray("/WcfServiceLibraryMorlant/Quorvel?prcs=0")
                                << QByteArray() << 200 << "Falta el número de puesto («x»)";
    QTest::newRow("falta la mesa") << QByteArray("GET") << q + "&prcs=2&av=1" << QByteArray() << 200
                                   << "Falta el parámetro «id_mesa»";
    // The value begins with a valid 1. It has to be refused as a whole, not read up to the first
    // character that is not a digit.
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
    // The letter ñ takes two bytes, written as %C3%B1. 201 of them are one character over the
    // limit of 200, and 402 bytes.
    const QByteArray largo = QByteArray("%C3%B1").repeated(201);
    QTest::newRow("descripción de más de 200 caracteres")
        << QByteArray("GET") << q + "&prcs=28&nombre=" + largo << QByteArray() << 200
        << "El parámetro «nombre» no puede pasar de 200 caracteres";
    QTest::newRow("nombre de línea de más de 200 caracteres")
        << QByteArray("GET") << q + "&prcs=22&id_articulo=1&nombre=" + largo << QByteArray() << 200
        << "El parámetro «nombre» no puede pasar de 200 caracteres";
    // The largest signed 64-bit integer: it reads as a number without overflowing, so it is the
    // range check that has to stop it.
    QTest::newRow("comensales sin fin") << QByteArray("GET") << q + "&prcs=21&comensales=9223372036854775807"
                                        << QByteArray() << 200 << "El número de comensales no puede pasar de 1000";
    // 1e-320 is above zero and can be held in a double, so a test for more than zero would let it
    // through. The minimum of 0.001 does not.
    QTest::newRow("cantidad que se desvanece")
        << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&uds=1e-320" << QByteArray() << 200
        << "Las unidades deben ser mayores que cero (al menos 0.001)";
    QTest::newRow("precio desorbitado") << QByteArray("GET") << q + "&prcs=7&accion=MODIFICAR&id_articulo=1&precio=1e300"
                                        << QByteArray() << 200 << "";
    // Two plus one is three courses for a line of one unit.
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
    QTest::newRow("documento de cobro que no es una lista")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << QByteArray("{x: 89, idArticulo: 1, av: 0, tipoDoc: 0, uuid: 'dispositivo-a', prcs: 13, accion: '', "
                      "modo: '', json: '', jsonDivDoc: '', jsonCheckOut: '{\"a\": 1}'}")
        << 200 << "El documento de cobro debe ser una lista";
    // The recovery request is a text inside the body's own notation, between single quotes, so
    // both levels have to be read before anything is recovered.
    const auto recuperar = [](const QByteArray &peticion) {
        return "{x: 89, idArticulo: 0, av: 1, tipoDoc: 0, uuid: 'dispositivo-a', prcs: 18, accion: '', modo: '', json: '"
               + peticion + "', jsonDivDoc: '', jsonCheckOut: ''}";
    };
    QTest::newRow("recuperación en JSON")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << recuperar("{\"ID_Recuperado\": 1}") << 200
        << "La petición de recuperación no es válida: se esperaba «ID_Recuperado: » en la posición 1";
    QTest::newRow("recuperar lo que no existe")
        << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
        << recuperar("{ID_Recuperado: 999999, ID_Cliente: 0, Ocupantes: 0, NumeroDocDiario: 0, ID_Mesa: 101, "
                     "ID_UsuarioDoc: 0, ID_PuestoDoc: 0, ID_AlmacenDoc: 0, ID_TarifaDoc: 0, OpcionesCalculoDoc: 0, "
                     "TotalImporteDoc: 0.0}")
        << 200 << "El documento 999999 no existe";
    // Two mebibytes, refused by size with 413 before the content matters.
    QTest::newRow("cuerpo enorme") << QByteArray("POST") << QByteArray("/WcfServiceLibraryMorlant/QuorvelPost")
                                   << QByteArray(2 * 1024 * 1024, 'x') << 413 << "";
    // The long address is refused with 414 by the HTTP layer, so the 200-character rule on nombre
    // does not come into play.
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
    // Taken after the order, so the comparison at the end covers a real document, its line and its
    // session.
    const std::string antes = huella(s->almacen());

    // A plain HTTP client, since the application's own calls would not write these requests.
    httplib::Client cliente("127.0.0.1", s->puerto());
    cliente.set_read_timeout(10, 0);
    const auto r = metodo == "GET" ? cliente.Get(ruta.toStdString())
                                   : cliente.Post(ruta.toStdString(), cuerpo.toStdString(), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, estado);
    if (estado == 200) {
        const auto j = nlohmann::json::parse(r->body);
        // An accepted request would answer "OK" or a list, so an object with "error" is already
        // proof of the refusal; the text then says whether it was for the right reason.
        QVERIFY2(j.is_object() && j.contains("error"), r->body.c_str());
        const QString texto = QString::fromStdString(j.at("error").get<std::string>());
        QVERIFY(!texto.isEmpty());
        QVERIFY2(texto.startsWith(error), qPrintable(texto));
    }
    // Checked for the HTTP errors as well as for the answers with a message.
    QCOMPARE(huella(s->almacen()), antes);
}

// Texts with characters that mean something in an address, in the body or in JSON. Each travels by
// three routes: the table's description, the name of a line and a kitchen comment.
void TestServicio::textosLleganEnteros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("signos") << QStringLiteral("Mesa #5 & 'terraza' \"norte\", 100% {ñ}");
    // Holds sequences that look already encoded. Decoding once too often would turn %2B into a
    // plus and %25 into a percent sign.
    QTest::newRow("más y porcentajes") << QStringLiteral("2+2=4; 50%+10% a+b %2B %25 ?x=1&y=2");
    QTest::newRow("saltos de línea") << QStringLiteral("Sin sal\nSin gluten\r\nGracias");
    QTest::newRow("emoji") << QStringLiteral("🎂 Cumpleaños de Ana 👨‍👩‍👧 🇪🇸");
    QTest::newRow("acentos") << QStringLiteral("Ñandú, pingüino, crème brûlée, Ærøskøbing, ça va");
    // Four bytes each: 240 in all, past any limit counted in bytes.
    QTest::newRow("60 emoji") << QStringLiteral("🍰").repeated(60);
    // Exactly at the limit in characters while taking 400 bytes, so it would be refused if the
    // length were measured in bytes.
    QTest::newRow("200 caracteres, el máximo") << QStringLiteral("é").repeated(200);
}

void TestServicio::textosLleganEnteros()
{
    QFETCH(QString, texto);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    esperar(GBL::oCn->describirMesa(texto));
    esperar(GBL::oCn->cambiarNombreArt(linea, texto));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(texto, false)));
    // Asks for a change with no text in it between the others; the number of diners is checked
    // with the description below.
    esperar(GBL::oCn->cambiarComensales(3));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));

    // Each comes back whole wherever it is shown.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().nombre, texto);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, texto);
    QCOMPARE(GBL::lstMesas.first().comensales, qint64(3));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    // On the same card the first line is the renamed dish and the last is the comment. Their texts
    // are equal, so esNota is what tells them apart.
    QCOMPARE(pedido->lstPlatos.first().nombre, texto);
    QCOMPARE(pedido->lstPlatos.last().nombre, texto);
    QVERIFY(CocinaReglas::esNota(pedido->lstPlatos.last()));

    // The line so named is still the one deleted.
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.isEmpty());
}

// Each kind of injected fault must reach the user in its own way: an error status, a notice and a
// connection cut without an answer. A fault applies to the requests that match the text it was
// registered with.
void TestServicio::fallosInyectados()
{
    servicio::Fallo error500;
    error500.estado = 500;
    s->servidor().inyectarFallo("prcs=0", error500);
    // Given one record beforehand, so that an empty list afterwards shows that the failed read
    // cleared it.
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
    // A notice has a green background, unlike the red of a refusal, but the call still counts as
    // not done.
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF81C784));

    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortar;
    s->servidor().inyectarFallo("prcs=23", corte);
    QVERIFY(!ok(GBL::oCn->getVersionDatos()));
    // With no answer to quote, the message names the operation that was under way.
    QVERIFY(s->dialogos.vistos.last().texto.contains(QStringLiteral("Proceso: getVersionDatos")));

    s->servidor().quitarFallos();
    // With the faults removed, the same read that failed first works again on the same service.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

void TestServicio::registroSinClaves()
{
    // Starts from an empty log, so that the entry looked at below is the one of this request.
    s->servidor().limpiarRegistro();
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("5678"))));
    // The server logs a request once its answer has left: the client may be first.
    QTRY_COMPARE(s->servidor().registro().size(), std::size_t(1));
    const auto registro = s->servidor().registro();
    QCOMPARE(registro.front().metodo, std::string("GET"));
    QCOMPARE(registro.front().ruta, std::string("/WcfServiceLibraryMorlant/Quorvel"));
    // The code sent appears as asterisks in the stored query, and its digits appear nowhere in it.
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
    // The blank line that ends the headers is missing, so the service goes on waiting for the rest
    // of the request.
    lento.write("GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=0 HTTP/1.1\r\nHost: a\r\n");
    QVERIFY(lento.waitForBytesWritten(5000));
    // waitForDisconnected lets the socket notice the close, in slices of 100 ms, while the macro
    // repeats the check for up to 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(lento.state() == QAbstractSocket::UnconnectedState || lento.waitForDisconnected(100), 15000);
    // Meanwhile, and afterwards, others are served.
    QVERIFY(ok(GBL::oCn->getAreasventa()));
}

// The same path is tried on two servers. The fixture's server does not offer it and gives 404; the
// second one, over the same store, is created with it enabled.
void TestServicio::controlDeFallosSoloSiSePermite()
{
    httplib::Client cliente("127.0.0.1", s->puerto());
    // Not enabled: the control path does not exist.
    auto r = cliente.Post("/_pruebas/fallo?procedimiento=prcs%3D0&tipo=error&texto=x", "", "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 404);

    servicio::Servidor conControl(s->almacen(), true);
    // Port 0 lets the system choose a free one, and the call returns which. It must be bound
    // before the thread starts serving and before a client can be pointed at it.
    const int puerto = conControl.enlazar("127.0.0.1", 0);
    conControl.atenderEnHilo();
    httplib::Client control("127.0.0.1", puerto);
    // The matching text is itself percent-encoded: prcs%3D0 arrives as prcs=0. The message is what
    // the next request has to answer with.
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
    // The genuine answer is a list of areas while the fault answers with an object, so the type is
    // enough to tell that the fault is gone.
    QVERIFY(r && nlohmann::json::parse(r->body).is_array());
    // Stopped here, while the store it shares with the fixture still exists.
    conControl.parar();
}

void TestServicio::escrituraRechazadaNoBloqueaLecturas()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Gives the id of the line that the refused change is aimed at.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // A change refused half-way through must not leave the next reads waiting on it.
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=1.0&platos=5,0,0,0")
                                                 .arg(GBL::lstDocActual.first().morlantID))));
    // If the refused change had kept its lock or its transaction, these reads would wait for it.
    // Two seconds is far above what they need and far below such a wait.
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
}

// An article sold by weight keeps two measures: 1.35 on the ticket, and for the kitchen one
// serving that weighs 1.35.
void TestServicio::platoDeUnPlatoAlPeso()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *peso = primerArticulo([](const DRowArticuloCarta &a) { return a.soloPeso; });
    QVERIFY(ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=8&id_articulo=%1&uds=1.35&uds_reg=0.0&platos=2")
                                               .arg(peso->idArticulo))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // For such an article platos=2 names the course instead of counting per course, so the second
    // course gets one serving.
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 1);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *pedido = pedidoDeMesa(mesa);
    QVERIFY(pedido);
    QCOMPARE(pedido->lstPlatos.first().peso, 1.35);
    QCOMPARE(pedido->lstPlatos.first().udsTotal, 1.0);
    // The kitchen also sees it among the second courses.
    bool porPlato = false;
    // Looks for a by-course order of course 2 with something in it; 9999 is the number those
    // orders carry in place of a printer.
    for (const auto &c : GBL::lstZelmora)
        porPlato = porPlato || (c.impresora == 9999 && c.plato == 2 && !c.lstPlatos.isEmpty());
    QVERIFY(porPlato);
}

// Compares what devices were told with what is on disk after a sudden kill. Eight threads order
// and read without pause, the process is killed in the middle, a second process opens the same
// file, and the units stored are set against the answers received.
void TestServicio::loConfirmadoSobreviveAUnaCaida()
{
    // The real executable, killed without warning while devices add lines and read
    // their documents at once.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("caida.sqlite"));
    // Starts the service on a free port and waits for its first line of output, whose last part
    // after a colon is the port: a line ending in ":40123" gives 40123. The result is 0 if nothing
    // is printed within 10 s.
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
    // Points the client at this process instead of the fixture's service, so that cargarSala reads
    // its card and its tables.
    GBL::urlWCF = QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto);
    cargarSala();
    const std::string croquetas = std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo);

    constexpr int kDispositivos = 8;
    auto ruta = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=" + std::to_string(300 + i) + "&uuid=caida-" + std::to_string(i); };
    // Each device opens a table of its own before the threads start, one after another, so the
    // later orders do not depend on who came first.
    for (int i = 0; i < kDispositivos; ++i) {
        httplib::Client c("127.0.0.1", puerto);
        const auto r = c.Get(ruta(i) + "&prcs=2&av=" + std::to_string(GBL::rowAV.morlantID) + "&comensales=2&id_mesa="
                             + std::to_string(GBL::lstMesas.at(i).idMesa));
        QVERIFY(r && r->body == "\"OK\"");
    }
    // parar ends the threads; the three counters are shared among them, hence atomic.
    std::atomic<bool> parar{false};
    std::atomic<int> confirmadas{0}, inciertas{0}, lecturas{0};
    std::vector<std::thread> dispositivos;
    for (int i = 0; i < kDispositivos; ++i) {
        dispositivos.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", puerto);
            // Each request opens a new connection, so the kill catches some while connecting, some
            // waiting for an answer and some between the two.
            c.set_keep_alive(false);
            for (int n = 0; !parar; ++n) {
                // Two orders and then one read, over and over: n = 0 and 1 order, n = 2 reads.
                // Reads are counted apart because they add nothing to the file.
                if (n % 3 == 2) {
                    const auto r = c.Get(ruta(i) + "&prcs=6");
                    lecturas += r && r->status == 200 ? 1 : 0;
                    continue;
                }
                // Each accepted request adds one unit. An answer of "OK" counts as confirmed, and
                // anything else, a lost connection included, as uncertain.
                const auto r = c.Get(ruta(i) + "&prcs=7&accion=NUEVO&id_articulo=" + croquetas + "&flag_invitar=0&plato_cocina=1");
                (r && r->body == "\"OK\"" ? confirmadas : inciertas) += 1;
            }
        });
    }
    // Kills only when there is enough traffic of both kinds for requests to be under way at that
    // moment.
    QTRY_VERIFY(confirmadas >= 200 && lecturas >= 50);
    // The threads are still sending when the process dies. Stopping them first would leave no
    // request cut half-way.
    servicio.kill();
    QVERIFY(servicio.waitForFinished(5000));
    parar = true;
    for (auto &t : dispositivos)
        t.join();

    // What a restart finds: every acknowledged unit, and at most those whose answer was lost.
    QProcess otraVez;
    // The restart must manage with whatever the killed process left in the file.
    QVERIFY(arrancar(otraVez) > 0);
    double enBase = 0;
    {
        // Read through a separate, read-only connection. The braces close it before the service is
        // asked to stop.
        SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
        QVERIFY(q.executeStep());
        enBase = q.getColumn(0).getDouble();
    }
    // A confirmed unit may not be missing. An uncertain one may or may not be there, since the
    // change can be stored and its answer lost. With 200 confirmed and 8 uncertain, anything from
    // 200 to 208 is right.
    QVERIFY2(enBase >= confirmadas && enBase <= confirmadas + inciertas,
             qPrintable(QStringLiteral("%1 en la base, %2 confirmadas, %3 sin respuesta").arg(enBase).arg(confirmadas.load()).arg(inciertas.load())));
    // This time the process is asked to stop instead of being killed, and must end by itself with
    // code 0.
    otraVez.terminate();
    QVERIFY(otraVez.waitForFinished(5000));
    QCOMPARE(otraVez.exitCode(), 0);
}

void TestServicio::colaCedeElTurnoAlEsperarElDisco()
{
    // One turn: a request waiting for the disk must let the next one be handled, or the
    // first (which waits for the second) never ends.
    std::promise<void> segundoHecho;
    // Stays false if the first job's wait runs out, which is what would happen if it kept the only
    // turn while waiting.
    std::atomic<bool> segundoAntes{false};
    std::atomic<int> trabajando{0};
    std::atomic<int> maximo{0};
    std::atomic<int> hechos{0};
    {
        servicio::ColaTrabajo cola(1, 4);
        // The future is shared so that the job can be copied, as a queue of ordinary function
        // objects needs.
        cola.enqueue([&, segundo = segundoHecho.get_future().share()] {
            servicio::ColaTrabajo::Turno turno;
            // While this object lives the job gives up the turn taken on the line above, and the
            // second job can start.
            servicio::ColaTrabajo::Espera espera;
            segundoAntes = segundo.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        });
        cola.enqueue([&] {
            servicio::ColaTrabajo::Turno turno;
            // Releases the first job. It can only run if the turn was given up.
            segundoHecho.set_value();
        });
        // Without waits, never more than one handled at a time; jobs still queued at shutdown run.
        for (int i = 0; i < 20; ++i) {
            // Twenty jobs that hold their turn from beginning to end. Each counts itself in and
            // out, so the highest value seen is the number handled at the same time.
            cola.enqueue([&] {
                servicio::ColaTrabajo::Turno turno;
                const int ahora = ++trabajando;
                // Raises the maximum without a lock. When another thread changed it meanwhile, the
                // exchange fails and reloads m, and the loop ends once the stored value is at
                // least ahora.
                for (int m = maximo; ahora > m && !maximo.compare_exchange_weak(m, ahora);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --trabajando;
                ++hechos;
            });
        }
        // Returns when the queued jobs have run. It has to come before the results are read, as
        // the jobs refer to these local variables.
        cola.shutdown();
    }
    QVERIFY(segundoAntes);
    QCOMPARE(hechos.load(), 20);
    // The two jobs that wait for each other do not count themselves, so 1 speaks only of the
    // twenty.
    QCOMPARE(maximo.load(), 1);
}

// Checks that the demonstration orders show each kind of card. The same seed file is read here and
// by the helper under test, so the expected numbers follow the file instead of being written down.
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
    // A set of booleans reaches size 2 only when it has seen both true and false, that is, cards
    // that mark in three steps and in two.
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
    // The paid one is off the kitchen, and the one thing to recover.
    const auto pedidos = semilla.at("pedidosDeEjemplo");
    // The orders flagged cobrado in the seed are closed as paid, so they have no kitchen card and
    // are taken off the expected number of documents.
    const auto cobrados = std::count_if(pedidos.begin(), pedidos.end(), [](const auto &p) { return p.value("cobrado", false); });
    QCOMPARE(cobrados, 1);
    QCOMPARE(pasosPorDocumento.size(), qsizetype(pedidos.size()) - cobrados);
    for (auto it = pasosPorDocumento.cbegin(); it != pasosPorDocumento.cend(); ++it)
        QVERIFY2(it.value().size() == 2, qPrintable(QStringLiteral("documento %1").arg(it.key())));
    QCOMPARE(pasosPorPlato.size(), qsizetype(2));
    // The tables are free again for the demo's waiter, their orders still open.
    cargarSala();
    QVERIFY(GBL::lstDocs.size() >= 4);
    // The one paid order is what the recover page has to offer, with a total to show.
    const QList<DRowDocRecuperado> recuperables = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(recuperables.size(), 1);
    QVERIFY(recuperables.first().totalImporte > 0);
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
    // tresPasos is the way the dish's printer marks, which the by-course card is expected to
    // follow.
    QFETCH(QString, nombre);
    QFETCH(bool, tresPasos);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *a = articulo(nombre);
    QVERIFY(a);
    // Ordered at course 2, so the by-course search below asks for that course.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(a->idArticulo, 2)));
    esperar(GBL::oCn->closeDoc());

    // The by-course card marks the way the printer's card does, from its only cell.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda *porPlato = pedidoPorPlato(2, nombre);
    QVERIFY(porPlato);
    QCOMPARE(porPlato->columnaPreparacion, tresPasos);
    // The two cards show the same unit, so they have to agree on whether it passes through
    // preparation.
    QCOMPARE(porPlato->columnaPreparacion, pedidoDeMesa(mesa)->columnaPreparacion);
    QVERIFY(tocar(*porPlato, porPlato->lstPlatos.first(), CocinaReglas::pendiente));

    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda enImpresora = *pedidoDeMesa(mesa);
    // One tap on the pending cell has two possible outcomes. With three steps the unit goes into
    // preparation, 1 and 0; with two it is already prepared, 0 and 1.
    QCOMPARE(enImpresora.lstPlatos.first().udsEnPreparacion, tresPasos ? 1.0 : 0.0);
    QCOMPARE(enImpresora.lstPlatos.first().udsPreparadas, tresPasos ? 0.0 : 1.0);
    // What the tap started, the printer's card can finish.
    if (tresPasos)
        QVERIFY(tocar(enImpresora, enImpresora.lstPlatos.first(), CocinaReglas::enPreparacion));

    // And the waiters see it ready to pick up.
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    // Whichever way it got there, the unit ends as prepared for the waiters, with nothing left in
    // preparation.
    const DRowComandaList recogida = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(recogida.udsPreparadas, 1.0);
    QCOMPARE(recogida.udsEnPreparacion, 0.0);
}

// Five dishes at one table and one at another cover three courses and both ways of marking. By
// course that makes four orders, since course 1 has dishes of both kinds and has to be split.
void TestServicio::platoConAmbosModosDaDosPedidos()
{
    cargarSala();
    abrirPrimeraMesa(0);
    // The first element names its type so that the type of the list can be deduced; the others
    // take it from there.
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
        // Pimientos de Padrón, ordered at the second table, shares an order with the first table's
        // croquetas. Within a course the three-step order comes before the two-step one. The
        // second round of the loop checks that another reading gives the same order.
        QCOMPARE(pedidosPorPlato(), QStringList({QStringLiteral("1, tres pasos: Croquetas de jamón, Pimientos de Padrón"),
                                                 QStringLiteral("1, dos pasos: Jamón ibérico de bellota, Ensalada verde"),
                                                 QStringLiteral("2, tres pasos: Secreto ibérico"),
                                                 QStringLiteral("3, dos pasos: Flan casero")}));
        const auto primero = std::find_if(GBL::lstZelmora.cbegin(), GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        });
        // From the first by-course order to the end of the list there is no printer's order, so
        // the printers' ones all come first.
        QVERIFY(std::all_of(primero, GBL::lstZelmora.cend(), [](const DRowComanda &c) {
            return c.impresora == CocinaReglas::kPorPlatos;
        }));
    }
}

void TestServicio::marcaEnPreparacionSegunImpresora_data()
{
    // Each row asks for a pair of totals on a line of two units and states the pair that must be
    // stored. With three steps they are the same pair. With two steps, units asked to be in
    // preparation are stored as prepared: 1 and 1 become 0 and 2.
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
    // The mark can come from the by-course card or from the printer's, and the result is read on
    // the printer's card in both cases. It is copied because the list is read again before the
    // checks.
    const DRowComanda pedido = desdePorPlato ? *pedidoPorPlato(1, nombre) : *pedidoDeMesa(mesa);
    QCOMPARE(pedido.lstPlatos.first().udsTotal, 2.0);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(pedido, pedido.lstPlatos.first(), enPreparacion, preparadas))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList linea = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(linea.udsEnPreparacion, quedanEnPreparacion);
    QCOMPARE(linea.udsPreparadas, quedanPreparadas);
}

// What has already rung is remembered for each device id. A single mark for the station would let
// the first screen to poll silence the other.
void TestServicio::campanaParaCadaPantalla()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Two screens of one station: each rings once for the new line.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    // A second poll finds nothing newer than the mark left by the first, and stays silent.
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-b")));

    // A poll without the bell leaves the change for the next one with it, and writes nothing.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    // The silent poll must not move the mark, and the count of writes shows that it stores nothing
    // at all.
    const std::uint64_t antes = escrituras(s->almacen());
    QVERIFY(!suena(QStringLiteral("pantalla-a"), false));
    QCOMPARE(escrituras(s->almacen()), antes);
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    // The other screen had not polled since the second order, so its change is still waiting,
    // whatever the first screen did.
    QVERIFY(suena(QStringLiteral("pantalla-b")));
}

// Lines carry a growing sequence number, and a screen rings for numbers above its mark. After a
// deletion the mark can be higher than the last line stored, which is the state the restart has to
// cope with.
void TestServicio::campanaTrasReinicio()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    // A removed line leaves the screen's mark above every line still stored.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // The last line read is the newest one, and its number is the mark the screen has just stored.
    QVERIFY(ok(GBL::oCn->borrarArticulo(GBL::lstDocActual.last().morlantID)));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Pimientos de Padrón"))->idArticulo, 1)));
    QVERIFY(suena(QStringLiteral("pantalla-a")));
}

// Turns the file into the older layout, restarts the service on it, and checks that the numbering
// continues and that each screen gets its own mark.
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
    // The highest number known comes from the old table, as there are no lines in this new file to
    // take it from.
    QCOMPARE(s->almacen().secuenciaActual(), std::int64_t(40));
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // The old station mark silences neither screen: the new line is numbered above 40, and each
    // device rings for it once.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
}

// Puts the units of two dishes in preparation directly in the database, then lets the restart put
// right the one whose printer has no such step.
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
        // Without a condition, so it also touches the croquetas, which must come through the
        // restart unchanged.
        s->almacen().db().exec("UPDATE uds_cocina SET uds_en_preparacion = 1");
    }
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    // Gathers the units by dish, since the two dishes are on the cards of different printers.
    QMap<QString, QPair<double, double>> uds;
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (c.mesa == mesa)
                uds.insert(l.nombre, {l.udsEnPreparacion, l.udsPreparadas});
    // The pairs are in preparation and prepared. The two-step ham moves on to prepared; the
    // three-step croquetas stay in preparation.
    QCOMPARE(uds.value(QStringLiteral("Jamón ibérico de bellota")), qMakePair(0.0, 1.0));
    QCOMPARE(uds.value(QStringLiteral("Croquetas de jamón")), qMakePair(1.0, 0.0));
}

// The size limit has to hold for the content as it is received and unpacked, not only for the
// length a request declares.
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
            // Sends pieces of 64 KiB up to 4 MiB, which makes 64 of them, and then ends the body.
            // write gives false when the service has closed the connection, and that stops the
            // sending.
            if (enviados >= 4 * 1024 * 1024) {
                sink.done();
                return true;
            }
            enviados += trozo.size();
            return sink.write(trozo.data(), trozo.size());
        },
        "text/plain");
    // The service may cut the connection before answering, in which case there is no response, or
    // answer with an error. Both count as refused.
    QVERIFY(!r || r->status >= 400);
    // Compressed: small on the wire, large once inflated.
    httplib::Client comprimido("127.0.0.1", s->puerto());
    comprimido.set_compress(true);
    // Eight mebibytes of a single repeated character shrink to very little, so the size sent says
    // nothing about the size received.
    r = comprimido.Post(ruta, std::string(8 * 1024 * 1024, ' '), "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 400);
    QCOMPARE(huella(s->almacen()), antes);
}

// Ten connections each deliver one request a byte at a time while a normal client asks for
// something. The normal answer must come in time although the ten are still sending.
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
                // There is no blank line at the end, so this never becomes a whole request,
                // however long the thread runs.
                const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&prcs=23 HTTP/1.1\r\nHost: a\r\n";
                ::send(fd, peticion.data(), 1, MSG_NOSIGNAL);
                // Counted after the first byte has gone out, so the normal request is made when
                // all ten have already begun theirs.
                ++conectados;
                for (std::size_t k = 1; k < peticion.size() && !parar; ++k) {
                    // One second between bytes, slept in twenty steps of 50 ms so that the thread
                    // notices parar soon.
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
    // The client gives up after 4 s, so a service kept busy by the slow senders would leave r
    // empty.
    normal.set_read_timeout(4, 0);
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    // The threads are ended before the checks, since a failed check returns at once and they must
    // have been joined by then.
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
    // A raw socket, because the test has to decide when each byte leaves and see the moment the
    // service closes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(quint16(s->puerto()));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir), 0);
    // More than a hundred bytes, so at one every 200 ms the request would need over 20 s to be
    // complete; the deadline set above is 1.5 s.
    const std::string peticion = "GET /WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23 HTTP/1.1\r\nHost: a\r\n"
                                 "X-Relleno: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    const auto inicio = std::chrono::steady_clock::now();
    bool cortada = false;
    for (std::size_t k = 0; k < peticion.size() && !cortada; ++k) {
        // A send on a closed connection fails, and MSG_NOSIGNAL makes it return an error instead
        // of ending the process with a signal.
        cortada = ::send(fd, peticion.data() + k, 1, MSG_NOSIGNAL) < 0;
        // The wait serves two purposes: it spaces the bytes 200 ms apart, and it ends early if
        // anything arrives from the service, the close included.
        pollfd p{fd, POLLIN, 0};
        // The server only ever speaks to end this connection: an error answer or the close.
        cortada = cortada || ::poll(&p, 1, 200) > 0;
    }
    const auto tardo = std::chrono::steady_clock::now() - inicio;
    ::close(fd);
    QVERIFY2(cortada, "la petición lenta se leyó entera");
    // Not much before the 1500 ms deadline, with 100 ms allowed for timing, and well before the 5
    // s limit on silence, so it was the deadline that ended it.
    QVERIFY(tardo >= std::chrono::milliseconds(1400));
    QVERIFY(tardo < std::chrono::milliseconds(4000));

    // A request that arrives at once is unaffected.
    httplib::Client normal("127.0.0.1", s->puerto());
    const auto r = normal.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=a&prcs=23");
    QVERIFY(r);
    QCOMPARE(r->status, 200);
}

// Takes away columns that several features rely on, restarts the service so that it adds them
// again, and then uses each of those features once on the upgraded file.
void TestServicio::baseSinLasColumnasNuevas()
{
    // A file from before closing as paid, recovery, a device's own cancel and ringing comments.
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        // SQLite refuses to drop a column that an index uses, so the indexes go first.
        s->almacen().db().exec("DROP INDEX documentos_cierre; DROP INDEX comentarios_documento;"
                               " ALTER TABLE documentos DROP COLUMN cerrado;"
                               " ALTER TABLE documentos DROP COLUMN numero_diario;"
                               " ALTER TABLE documentos DROP COLUMN puesto;"
                               " ALTER TABLE sesiones DROP COLUMN anulado;"
                               " ALTER TABLE comentarios DROP COLUMN secuencia");
    }
    s->reiniciar();
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), false)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // The comment appears after the dish, so comments can again be stored and read.
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.last().nombre, QStringLiteral("Sin sal"));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    esperar(GBL::oCn->closeDoc());
    // The id comes from the tables read before leaving. Closing as paid and offering the document
    // again need the restored columns of documentos.
    s->cerrarCobrado(GBL::lstMesas.first().idDocHotel);
    const QList<DRowDocRecuperado> docs = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(docs.size(), 1);
    QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(docs.first()))));
    abrirPrimeraMesa(1);
    // Cancels on a second table, and the device then still reads its own cancelled document
    // without a refusal, as the session column allows.
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

// Follows a cancelled visit from each side: the device that cancelled, the tables page, the list
// of documents and the kitchen.
void TestServicio::anularDejaLaMesaLibre()
{
    cargarSala();
    // Copied before the visit, because the list is read again and the table is looked up by id
    // afterwards.
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    // The order page reads the document again and finds it empty; a tables page that
    // releases it all the same gets no error either.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.isEmpty());
    esperar(GBL::oCn->closeDoc());
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));

    // The table is free, without the visit's description, and the kitchen has nothing of it.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa libre = mesaConId(mesa.idMesa);
    QCOMPARE(libre.idDocHotel, qint64(0));
    QCOMPARE(libre.estadoMesa, qint64(0));
    QCOMPARE(libre.color, QStringLiteral("green"));
    // The description belonged to the visit, so the next guests must not inherit it.
    QCOMPARE(libre.descripcion, QString());
    QVERIFY(GBL::lstDocs.isEmpty());
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(!pedidoDeMesa(mesa.mesa));

    // Once it has left, the device holds nothing to read.
    QVERIFY(!ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("Este dispositivo no tiene ningún documento abierto")));
}

void TestServicio::comentariosEnLaCocina()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    // Printers 1 (three steps) and 2 (two steps): two cards of one document.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Jamón ibérico de bellota"))->idArticulo, 1)));
    // Rings for the two dishes and so uses up the bell, leaving the comments as the only news for
    // the next poll.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    const QStringList comentarios{QStringLiteral("Sin sal"), QStringLiteral("Alergia al marisco\nNiños en la mesa")};
    for (const QString &c : comentarios)
        QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(c, false)));
    // News for the kitchen: it rings once, like a new line.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));

    // Every card of the document ends with them, the newest last; none by course.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // Counts the cards examined, so that the loop cannot pass by having skipped them all.
    int tarjetas = 0;
    for (const DRowComanda &c : GBL::lstZelmora) {
        if (c.impresora == CocinaReglas::kPorPlatos) {
            QVERIFY(std::none_of(c.lstPlatos.cbegin(), c.lstPlatos.cend(), CocinaReglas::esNota));
            continue;
        }
        if (c.mesa != mesa)
            continue;
        ++tarjetas;
        // One dish and the two comments. The dish comes first, which is why the comments are read
        // from position 1 on.
        QCOMPARE(c.lstPlatos.size(), 3);
        QVERIFY(!CocinaReglas::esNota(c.lstPlatos.first()));
        for (int i = 0; i < comentarios.size(); ++i) {
            const DRowComandaList &nota = c.lstPlatos.at(1 + i);
            QCOMPARE(nota.nombre, comentarios.at(i));
            QVERIFY(CocinaReglas::esNota(nota));
            // A comment has no kitchen line behind it, so there is no id that a mark could name.
            QCOMPARE(nota.idUdsDestino, QString());
            // No cell of it marks anything.
            for (int columna : {CocinaReglas::pendiente, CocinaReglas::enPreparacion, CocinaReglas::preparadas})
                QVERIFY(!CocinaReglas::marca(c, nota, columna, false));
        }
    }
    QCOMPARE(tarjetas, 2);

    // The dish beside them marks as before, and the pick-up view has no comment to collect.
    const DRowComanda pedido = *pedidoDeMesa(mesa);
    QVERIFY(tocar(pedido, pedido.lstPlatos.first(), CocinaReglas::pendiente));
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.first().udsEnPreparacion, 1.0);
    // A comment may be listed in the pick-up view, but with nothing prepared and no waiting time,
    // so the waiters are not called for it.
    for (const DRowComandaList &l : pedidoDeMesa(mesa)->lstPlatos)
        QVERIFY(!CocinaReglas::esNota(l) || (l.udsPreparadas == 0 && l.segundosModificacionCamarero == 0));

    // A comment on a document with nothing for the kitchen yet comes with its first dish.
    const QString otra = abrirPrimeraMesa(1);
    // With no dish there is no card to put it on, so it waits in the document and appears when the
    // first dish arrives.
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Esperan a un cuarto comensal"), false)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(!pedidoDeMesa(otra));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(pedidoDeMesa(otra));
    QCOMPARE(pedidoDeMesa(otra)->lstPlatos.last().nombre, QStringLiteral("Esperan a un cuarto comensal"));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicio::imprimirComandaDejaUnTicket_data()
{
    // The ticket names the waiter who identified with a code or, when nobody has, the station that
    // sent it.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("camarero");
    QTest::newRow("con el camarero identificado") << QStringLiteral("1234") << QStringLiteral("Marta");
    QTest::newRow("sin identificar, el puesto") << QString() << QStringLiteral("Puesto 89");
}

// Prints an order and a comment and reads the resulting files line by line. Each ticket must be
// complete when it appears, within 42 columns, and left alone by later printing.
void TestServicio::imprimirComandaDejaUnTicket()
{
    QFETCH(QString, codigo);
    QFETCH(QString, camarero);
    cargarSala();
    if (!codigo.isEmpty())
        QVERIFY(ok(GBL::oCn->cambiarDeUsuario(codigo)));
    const QString mesa = abrirPrimeraMesa();
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    // The croquetas are ordered twice to give a line of two units. The beer belongs to no kitchen
    // printer and must not appear on the ticket.
    for (const char *nombre : {"Croquetas de jamón", "Croquetas de jamón", "Jamón ibérico de bellota", "Caña"})
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QString::fromUtf8(nombre))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Longer than a ticket line, to force the name to be split.
    const QString largo = QStringLiteral("Croquetas de jamón ibérico con salsa de tomate casera y pan");
    esperar(GBL::oCn->cambiarNombreArt(GBL::lstDocActual.first().morlantID, largo));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    // Sent only to the screens, so it must be missing from the ticket, while the printed comment
    // is on it.
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Solo en pantalla"), false)));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));

    // Two new files, the comment's first; nothing half-written is left behind.
    const QStringList ficheros = ficherosEnCola(s->colaImpresion());
    QCOMPARE(ficheros.size(), 2);
    // Date, time with milliseconds, a six-digit number and the kind of ticket. The leading time
    // keeps the files in order of printing when sorted by name.
    static const QRegularExpression nombre(QStringLiteral("^\\d{8}T\\d{6}\\.\\d{3}Z-\\d{6}-(comentario|comanda)\\.txt$"));
    for (const QString &f : ficheros)
        QVERIFY2(nombre.match(f).hasMatch(), qPrintable(f));
    QVERIFY(ficheros.at(0).endsWith(QLatin1String("-comentario.txt")));
    QVERIFY(ficheros.at(1).endsWith(QLatin1String("-comanda.txt")));

    const QString fecha = QStringLiteral("Fecha: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList comanda = lineasDeFichero(QDir(s->colaImpresion()).filePath(ficheros.at(1)));
    // Measured in characters, so accented letters count as one each.
    for (const QString &l : comanda)
        QVERIFY2(l.size() <= 42, qPrintable(l));
    QCOMPARE(comanda.at(1), QStringLiteral("COMANDA"));
    QVERIFY(comanda.contains(QStringLiteral("Mesa: %1 (Comedor)").arg(mesa)));
    QVERIFY(comanda.contains(QStringLiteral("Descripción: Cumpleaños")));
    QVERIFY(comanda.contains(QStringLiteral("Comensales: 2")));
    QVERIFY(comanda.contains(QStringLiteral("Camarero: ") + camarero));
    QVERIFY(std::any_of(comanda.cbegin(), comanda.cend(), [&fecha](const QString &l) { return l.startsWith(fecha); }));
    // By printer, each dish with its units and courses; the name wraps under itself.
    const QString todo = comanda.join(QLatin1Char('\n'));
    // With "2 x " in front, the name fits up to "salsa": 4 + 36 = 40 characters. Adding " de"
    // would make 43, over the 42 of the line, so the rest goes below, indented by the same four
    // places.
    QVERIFY2(todo.contains(QStringLiteral("Cocina caliente\n%1\n2 x Croquetas de jamón ibérico con salsa\n"
                                          "    de tomate casera y pan\n    Plato 1: 2\n")
                               .arg(QString(42, QLatin1Char('-')))),
             qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("Cocina fría\n%1\n1 x Jamón ibérico de bellota\n    Plato 1: 1\n")
                               .arg(QString(42, QLatin1Char('-')))),
             qPrintable(todo));
    QVERIFY(!todo.contains(QStringLiteral("Caña")));
    QVERIFY(todo.contains(QStringLiteral("Comentarios:\n- Sin sal\n")));
    // A comment kept off the printer must not slip in through the order's own list of comments.
    QVERIFY(!todo.contains(QStringLiteral("Solo en pantalla")));

    const QStringList comentario = lineasDeFichero(QDir(s->colaImpresion()).filePath(ficheros.at(0)));
    QCOMPARE(comentario.at(1), QStringLiteral("COMENTARIO PARA COCINA"));
    QVERIFY(comentario.contains(QStringLiteral("Mesa: %1 (Comedor)").arg(mesa)));
    QVERIFY(comentario.contains(QStringLiteral("Camarero: ") + camarero));
    QVERIFY(comentario.contains(QStringLiteral("Sin sal")));

    // Printing again makes a new file and leaves the others as they were, in order.
    QVERIFY(ok(GBL::oCn->imprimirComanda()));
    const QStringList despues = ficherosEnCola(s->colaImpresion());
    QCOMPARE(despues.size(), 3);
    // The earlier files keep their names and their place, and the new one sorts after them.
    QCOMPARE(despues.mid(0, 2), ficheros);
    QCOMPARE(lineasDeFichero(QDir(s->colaImpresion()).filePath(ficheros.at(1))), comanda);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

// An order with nothing for the kitchen is answered with a notice instead of an empty ticket.
void TestServicio::nadaQueImprimir()
{
    cargarSala();
    abrirPrimeraMesa();
    // A drink goes to no kitchen printer.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Caña"))->idArticulo, 0)));
    QVERIFY(!ok(GBL::oCn->imprimirComanda()));
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("No hay nada que imprimir para cocina"));
    // The green of a notice, not the red of an error: nothing went wrong.
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF81C784));
    QVERIFY(ficherosEnCola(s->colaImpresion()).isEmpty());
}

// A ticket that cannot be written must leave the data as if printing had not been asked for, so
// that the waiter can simply try again.
void TestServicio::impresionQueFalla()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // A file where the spool folder should be: no ticket can be written.
    QFile estorbo(s->colaImpresion());
    // Opening for writing creates the file, which takes the place of the folder.
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();

    QVERIFY(!ok(GBL::oCn->imprimirComanda()));
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("No se pudo imprimir la comanda: ")),
             qPrintable(s->dialogos.vistos.last().texto));
    // The client shows a failed print in blue.
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF64B5F6));
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        // enviada marks the lines already sent to print. None may carry it after the failure, or a
        // second try would take them as printed.
        SQLite::Statement q(s->almacen().db(), "SELECT COUNT(*) FROM lineas WHERE enviada = 1");
        q.executeStep();
        QCOMPARE(q.getColumn(0).getInt(), 0);
    }

    // A comment that could not be printed is not kept, so sending it again shows it once.
    QVERIFY(esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("No se pudo imprimir el comentario: ")),
             qPrintable(s->dialogos.vistos.last().texto));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // Only the dish is on the card. If the failed comment had been kept, sending it again would
    // show it twice.
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.size(), 1);
}

void TestServicio::partirTicket_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QStringList>("lineas");
    QTest::newRow("cabe") << QStringLiteral("Sin sal") << 42 << QStringList{"Sin sal"};
    // "uno dos" is exactly 7 characters, so a line may be filled to its last column.
    QTest::newRow("entre palabras") << QStringLiteral("uno dos tres") << 7 << QStringList{"uno dos", "tres"};
    // With no space to break at, the word is cut every 4 characters.
    QTest::newRow("palabra más larga que la línea") << QStringLiteral("abcdefghij") << 4
                                                     << QStringList{"abcd", "efgh", "ij"};
    // The rest of the cut word, "efg", stays on a line of its own because " x" would make it 5
    // characters in a width of 4.
    QTest::newRow("tras una palabra larga sigue la línea") << QStringLiteral("ab abcdefg x") << 4
                                                            << QStringList{"ab", "abcd", "efg", "x"};
    // A tab becomes a space and the carriage return before a line break disappears, so neither
    // reaches the printer.
    QTest::newRow("saltos, tabuladores y retornos") << QStringLiteral("a\tb\nc\r\nd") << 42 << QStringList{"a b", "c", "d"};
    QTest::newRow("línea en blanco") << QStringLiteral("a\n\nb") << 42 << QStringList{"a", "", "b"};
    // An empty text still gives one line, which is empty.
    QTest::newRow("vacío") << QString() << 42 << QStringList{""};
    QTest::newRow("acentos cuentan uno") << QStringLiteral("ñññ ñññ") << 7 << QStringList{"ñññ ñññ"};
    // Width counts characters, not bytes: each of these takes four bytes, and two of them fill a
    // width of 2.
    QTest::newRow("emoji enteros") << QStringLiteral("🍰🍰🍰") << 2 << QStringList{"🍰🍰", "🍰"};
}

void TestServicio::partirTicket()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QStringList, lineas);
    QStringList partes;
    for (const std::string &l : servicio::partirEnLineas(texto.toStdString(), std::size_t(ancho)))
        partes << QString::fromStdString(l);
    QCOMPARE(partes, lineas);
}

// Follows a paid document through its recovery: offered with its data, put back on its table,
// shown again to the kitchen and the waiters, and finally added to.
void TestServicio::recuperarDocumento()
{
    cargarSala();
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Caña"))->idArticulo, 0)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // Summed from the lines before closing, to compare with the total the service offers later.
    double total = 0;
    for (const auto &l : GBL::lstDocActual)
        total += l.importe;
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const qint64 documento = mesaConId(mesa.idMesa).idDocHotel;
    esperar(GBL::oCn->closeDoc());
    // Closed by the service itself, once the device has left.
    s->cerrarCobrado(documento);

    // Paid: the table is free and the document is offered, with every field.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(mesaConId(mesa.idMesa).idDocHotel, qint64(0));
    const QList<DRowDocRecuperado> docs = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(docs.size(), 1);
    const DRowDocRecuperado d = docs.first();
    QCOMPARE(d.morlantID, documento);
    QCOMPARE(d.idMesa, mesa.idMesa);
    QCOMPARE(d.mesa, mesa.mesa);
    QCOMPARE(d.ocupantes, qint64(2));
    // The first document closed in a new service, so its number for the day is 1.
    QCOMPARE(d.numeroDocDiario, qint64(1));
    QCOMPARE(d.idUsuario, qint64(1));
    QCOMPARE(d.idPuesto, qint64(89));
    QCOMPARE(d.totalImporte, total);
    QVERIFY(d.fechaYHora.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy "))));
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=otro&prcs=17");
    QVERIFY(r);
    // Read with the type that keeps keys in the order received, because that order is part of what
    // is checked; the plain JSON type would sort them.
    const auto respuesta = nlohmann::ordered_json::parse(r->body).at(0);
    std::vector<std::string> claves;
    for (auto it = respuesta.begin(); it != respuesta.end(); ++it)
        claves.push_back(it.key());
    QCOMPARE(claves, (std::vector<std::string>{"morlantID", "ID_Cliente", "Ocupantes", "NumeroDocDiario", "ID_Mesa",
                                               "Mesa", "FechaYHora", "Hora", "ID_Usuario", "ID_Puesto", "ID_Almacen",
                                               "ID_Tarifa", "OpcionesCalculo", "TotalImporte"}));

    // Back on its table, open and marked recovered; no longer offered.
    QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const DRowMesa recuperada = mesaConId(mesa.idMesa);
    QCOMPARE(recuperada.idDocHotel, documento);
    // Bit 8 marks a recovered document. The tables and the kitchen, further down, both carry it.
    QVERIFY(recuperada.estadoMesa & 8);
    QCOMPARE(recuperada.comensales, qint64(2));
    QVERIFY(esperar(GBL::oCn->getDocsRecuperar()).isEmpty());

    // The kitchen sees it recovered, what was served done; the waiters have nothing to collect.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(pedidoDeMesa(mesa.mesa));
    QVERIFY(pedidoDeMesa(mesa.mesa)->estadoMesa & 8);
    // What was on the document when it was paid counts as served, so it comes back as prepared and
    // is not cooked a second time.
    QCOMPARE(pedidoDeMesa(mesa.mesa)->lstPlatos.first().udsPreparadas, 1.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    // Prepared, but with no waiting time: the waiters' view must not call them to collect
    // something already served.
    QCOMPARE(pedidoDeMesa(mesa.mesa)->lstPlatos.first().segundosModificacionCamarero, qint64(0));

    // Opened again it has its lines, and only a new unit is left to cook.
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 0)));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getComanda(true, false)));
    const DRowComandaList croquetas = pedidoDeMesa(mesa.mesa)->lstPlatos.first();
    // Of the two units one came back as prepared, so 2 - 1 - 0 leaves only the new one to cook.
    QCOMPARE(croquetas.udsTotal - croquetas.udsPreparadas - croquetas.udsEnPreparacion, 1.0);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

// Each row names a situation that recuperacionRechazada builds, and a part of the message expected
// for it.
void TestServicio::recuperacionRechazada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("dos veces") << QStringLiteral("dos veces") << QStringLiteral("ya está abierto en la mesa");
    QTest::newRow("la mesa tiene otro documento") << QStringLiteral("mesa ocupada")
                                                  << QStringLiteral("tiene otro documento abierto");
    QTest::newRow("anulado") << QStringLiteral("anulado") << QStringLiteral("no se cerró cobrado");
    QTest::newRow("recuperado y anulado después") << QStringLiteral("recuperado y anulado")
                                                  << QStringLiteral("no se cerró cobrado");
    QTest::newRow("recuperado y vaciado después") << QStringLiteral("recuperado y vaciado")
                                                  << QStringLiteral("no se cerró cobrado");
    QTest::newRow("cerrado otro día") << QStringLiteral("de otro día") << QStringLiteral("se cerró otro día");
    QTest::newRow("no existe") << QStringLiteral("no existe") << QStringLiteral("no existe");
    QTest::newRow("de otra mesa") << QStringLiteral("otra mesa") << QStringLiteral("es de la mesa");
    QTest::newRow("mal escrita") << QStringLiteral("mal escrita")
                                 << QStringLiteral("La petición de recuperación no es válida: ");
}

void TestServicio::recuperacionRechazada()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    cargarSala();
    const DRowMesa mesa = GBL::lstMesas.first();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    // Only the id and the table are filled in; the checks tested here do not need the other fields
    // to match the document.
    DRowDocRecuperado d;
    d.morlantID = mesaConId(mesa.idMesa).idDocHotel;
    d.idMesa = mesa.idMesa;
    // A cancelled document was never closed as paid, so it ends without that step; the rest start
    // from a paid one.
    if (caso == "anulado") {
        QVERIFY(ok(GBL::oCn->anularDocumento()));
    } else {
        esperar(GBL::oCn->closeDoc());
        s->cerrarCobrado(d.morlantID);
    }
    if (caso == "de otro día") {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        // cerrado is in seconds, so this moves the closing two whole days back, to another day at
        // any hour the test runs.
        SQLite::Statement q(s->almacen().db(), "UPDATE documentos SET cerrado = cerrado - 2 * 86400 WHERE id = ?");
        q.bind(1, std::int64_t(d.morlantID));
        q.exec();
    } else if (caso == "dos veces") {
        QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
    } else if (caso.startsWith(QLatin1String("recuperado y"))) {
        // Recovered first, then ended in a way that is not a payment, cancelled or emptied and
        // left. Having been paid once must not make it recoverable again.
        QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(d))));
        QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 0)));
        if (caso.endsWith(QLatin1String("anulado"))) {
            QVERIFY(ok(GBL::oCn->anularDocumento()));
        } else {
            QVERIFY(ok(GBL::oCn->borrarArticulo(GBL::lstDocActual.first().morlantID)));
            esperar(GBL::oCn->closeDoc());
        }
        QVERIFY(esperar(GBL::oCn->getDocsRecuperar()).isEmpty());
    } else if (caso == "mesa ocupada") {
        // Opens the same table again, now free, and orders something, so that another document is
        // in the way.
        abrirPrimeraMesa();
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Patatas bravas"))->idArticulo, 1)));
    } else if (caso == "no existe") {
        d.morlantID = 999999;
    } else if (caso == "otra mesa") {
        d.idMesa = GBL::lstMesas.at(1).idMesa;
    }
    // A single missing space is enough to make the request invalid.
    const QString texto = caso == "mal escrita" ? textoRecuperacion(d).replace(QStringLiteral(", Ocupantes"),
                                                                               QStringLiteral(",Ocupantes"))
                                                : textoRecuperacion(d);
    // Taken when the situation is complete, so that it covers only the refused request.
    const std::string antes = huella(s->almacen());
    const qsizetype vistos = s->dialogos.vistos.size();
    QVERIFY(!ok(GBL::oCn->recuperarDoc(texto)));
    QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
    QVERIFY2(s->dialogos.vistos.last().texto.contains(error), qPrintable(s->dialogos.vistos.last().texto));
    QCOMPARE(huella(s->almacen()), antes);
}

// Variations on one good request, each made by replacing a single fragment, to show how strict the
// reader is about the order of the keys, the spacing and the form of the numbers.
void TestServicio::peticionRecuperacion_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("error");
    const QByteArray buena = "{ID_Recuperado: 57, ID_Cliente: 0, Ocupantes: 3, NumeroDocDiario: 2, ID_Mesa: 4, "
                             "ID_UsuarioDoc: 1, ID_PuestoDoc: 89, ID_AlmacenDoc: 0, ID_TarifaDoc: 0, "
                             "OpcionesCalculoDoc: 0, TotalImporteDoc: 23.5}";
    // Replaces each place where the fragment appears, so the fragments chosen have to be unique in
    // the text.
    const auto con = [&buena](const char *de, const char *a) { return QByteArray(buena).replace(de, a); };
    QTest::newRow("como la escribe el cliente") << buena << QString();
    QTest::newRow("total negativo") << con("23.5", "-4.25") << QString();
    QTest::newRow("vacía") << QByteArray() << QStringLiteral("se esperaba «{» al principio");
    QTest::newRow("en JSON") << con("ID_Recuperado: 57", "\"ID_Recuperado\": 57")
                             << QStringLiteral("se esperaba «ID_Recuperado: » en la posición 1");
    QTest::newRow("claves en otro orden") << con("ID_Cliente: 0, Ocupantes: 3", "Ocupantes: 3, ID_Cliente: 0")
                                          << QStringLiteral("se esperaba «ID_Cliente: »");
    QTest::newRow("falta una clave") << con("NumeroDocDiario: 2, ", "") << QStringLiteral("se esperaba «NumeroDocDiario: »");
    QTest::newRow("clave de más") << con("}", ", Otra: 1}") << QStringLiteral("se esperaba «}» al final");
    QTest::newRow("sin separador") << con("57, ", "57,") << QStringLiteral("se esperaba «, »");
    QTest::newRow("espacio de más") << con(": 57", ":  57") << QStringLiteral("«ID_Recuperado» debe ser un número entero");
    QTest::newRow("entero con decimales") << con("Ocupantes: 3", "Ocupantes: 3.0")
                                          << QStringLiteral("«Ocupantes» debe ser un número entero");
    QTest::newRow("ceros a la izquierda") << con("ID_Mesa: 4", "ID_Mesa: 04")
                                          << QStringLiteral("«ID_Mesa» debe ser un número entero");
    QTest::newRow("signo más") << con("ID_Mesa: 4", "ID_Mesa: +4") << QStringLiteral("«ID_Mesa» debe ser un número entero");
    // Twenty nines do not fit in a signed 64-bit integer, whose largest value has nineteen digits.
    QTest::newRow("entero que no cabe") << con("57", "99999999999999999999")
                                        << QStringLiteral("«ID_Recuperado» debe ser un número entero");
    QTest::newRow("total sin decimales") << con("23.5", "23")
                                         << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    QTest::newRow("total con exponente") << con("23.5", "2.5e3")
                                         << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    // A one and four hundred zeros is well formed but larger than a double can hold, so it is
    // refused like a badly written number.
    QTest::newRow("total desmesurado") << con("23.5", QByteArray("1" + QByteArray(400, '0') + ".0").constData())
                                       << QStringLiteral("«TotalImporteDoc» debe ser un número con punto decimal");
    QTest::newRow("sin llave final") << con("}", "") << QStringLiteral("se esperaba «}» al final");
    QTest::newRow("texto tras la llave") << buena + " " << QStringLiteral("sobra texto tras «}»");
}

void TestServicio::peticionRecuperacion()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, error);
    std::string porQue;
    const auto p = servicio::leerPeticionRecuperacion(texto.toStdString(), &porQue);
    // An empty expected error means that the request must be read, and any other that it must not;
    // the reason goes out through the second argument.
    QCOMPARE(p.has_value(), error.isEmpty());
    if (!error.isEmpty()) {
        QVERIFY2(QString::fromStdString(porQue).startsWith(error), porQue.c_str());
        return;
    }
    // The fields compared have distinct values, so one read into the place of another would show.
    QCOMPARE(p->idRecuperado, std::int64_t(57));
    QCOMPARE(p->ocupantes, std::int64_t(3));
    QCOMPARE(p->numeroDocDiario, std::int64_t(2));
    QCOMPARE(p->idMesa, std::int64_t(4));
    QCOMPARE(p->idUsuarioDoc, std::int64_t(1));
    QCOMPARE(p->idPuestoDoc, std::int64_t(89));
    QCOMPARE(p->totalImporteDoc, texto.contains("-4.25") ? -4.25 : 23.5);
}

// Orders a compound from its table sheet. Each column is one unit and each row a component or an
// action: getCompuestos fills the sheet, the test edits it as the page would, and
// saveCompuestosTabla sends it and brings back the document.
void TestServicio::compuestoPorTabla()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    // true asks for the sheet of a new line, and the id is then the article's. The 3 is the course
    // the units start with.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 3)));
    QCOMPARE(GBL::lstCompuestos.size(), 1);
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("TABLA"));
    // A new line: a header numbering one column, no deletion row, the course asked for.
    QCOMPARE(filasFicha().first().accion, qint64(-1));
    QCOMPARE(filasFicha().first().lstUds, QList<double>{1.0});
    QVERIFY(!filaDeAccion(1));
    QCOMPARE(filaDeAccion(3)->lstUds, QList<double>{3.0});
    QCOMPARE(filaFicha(QStringLiteral("Al punto"))->lstUds, QList<double>{1.0});
    anadirColumna();
    // Columns count from 0, so 1 is the second unit, the one just added.
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    elegirEnColumna(QStringLiteral("Ensalada verde"), 1);
    filaFicha(QStringLiteral("Chimichurri"))->lstUds[1] = 1.0;
    filaDeAccion(3)->lstUds[1] = 2.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));

    // The answer is the document: one compound line of two units at the article's price.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    const DRowArtDocActual linea = GBL::lstDocActual.first();
    QVERIFY(linea.fichaCompuestos && !linea.fichaMenu);
    QCOMPARE(linea.uds, 2.0);
    // Two units at 22.0 each.
    QCOMPARE(linea.importe, 44.0);
    // The first unit keeps course 3 and the second was moved to course 2, so the line has one of
    // each.
    QCOMPARE(linea.udsPlato3, 1);
    QCOMPARE(linea.udsPlato2, 1);

    // The kitchen cooks its components unit by unit under its heading, each in its course.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // Done before comparing because the kitchen screen shows the list after the same tidying.
    CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
    // In the second unit the salad takes the place of the chips, as those two exclude each other,
    // while the first unit keeps the choices it came with.
    const QStringList esperadas = {QStringLiteral("* Entrecot a la brasa"), QStringLiteral("[1] Al punto"),
                                   QStringLiteral("[1] Patatas fritas"),    QStringLiteral("[2] Poco hecho"),
                                   QStringLiteral("[2] Ensalada verde"),    QStringLiteral("[2] Chimichurri")};
    QCOMPARE(lineasEnCocina(mesa, 3), esperadas);
    const DRowComandaList *pocoHecho = lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2);
    QVERIFY(pocoHecho);
    QCOMPARE(pocoHecho->idArticuloCompuesto, entrecot);
    QCOMPARE(pocoHecho->nombreCompuesto, QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(pocoHecho->udsTotal, 1.0);
    QCOMPARE(pocoHecho->udsPlato2, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Al punto"), 1)->udsPlato3, 1.0);
    // Second courses on their by-course card, named with their compound.
    QVERIFY(pedidoPorPlato(2, QStringLiteral("Poco hecho")));
    // Headings are not dishes to cook, so they do not appear by course; the parts do, with the
    // name of their compound.
    QVERIFY(!pedidoPorPlato(2, QStringLiteral("Entrecot a la brasa")));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(ultimoError(s->dialogos)));
}

// Reopens an ordered compound, deletes one unit, keeps another and adds a third. The unit kept is
// already being cooked, and the cook's mark must not be lost when the units are renumbered.
void TestServicio::compuestoSeCambiaEnSuFicha()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    anadirColumna();
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    filaFicha(QStringLiteral("Chimichurri"))->lstUds[1] = 1.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // The cook starts the second unit.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // Copied before the tap, to compare its kitchen id and its marks after the sheet is saved.
    const DRowComandaList enMarcha = *lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2);
    QVERIFY(tocar(*pedidoConLinea(lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2)), enMarcha, 0));

    // Reopened, the sheet has a column per unit with what was chosen, and a deletion row first.
    QVERIFY(ok(GBL::oCn->getCompuestos(false, linea, 0)));
    QCOMPARE(filasFicha().first().accion, qint64(1));
    QCOMPARE(filasFicha().first().lstUds, QList<double>({0.0, 0.0}));
    // The header numbers the units and the deletion row holds a 0 for each one that stays.
    QCOMPARE(filaDeAccion(-1)->lstUds, QList<double>({1.0, 2.0}));
    QCOMPARE(filaFicha(QStringLiteral("Al punto"))->lstUds, QList<double>({1.0, 0.0}));
    QCOMPARE(filaFicha(QStringLiteral("Poco hecho"))->lstUds, QList<double>({0.0, 1.0}));
    QCOMPARE(filaFicha(QStringLiteral("Chimichurri"))->lstUds, QList<double>({0.0, 1.0}));
    QCOMPARE(filaDeAccion(3)->lstUds, QList<double>({2.0, 2.0}));

    // The first unit goes, the second stays as it was, a third is added.
    filasFicha().first().lstUds[0] = 1.0;
    anadirColumna();
    elegirEnColumna(QStringLiteral("Muy hecho"), 2);
    filaDeAccion(3)->lstUds[2] = 3.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(linea, textoEleccion(filasTabla()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    // Two units, one deleted and one added, still make two.
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // The old second unit is now number 1 and the new one number 2, each with its own copies of
    // the side dish and the sauce.
    const QStringList esperadas = {QStringLiteral("* Entrecot a la brasa"), QStringLiteral("[1] Poco hecho"),
                                   QStringLiteral("[1] Patatas fritas"),    QStringLiteral("[1] Chimichurri"),
                                   QStringLiteral("[2] Muy hecho"),         QStringLiteral("[2] Patatas fritas"),
                                   QStringLiteral("[2] Chimichurri")};
    QCOMPARE(lineasEnCocina(mesa, 3), esperadas);
    // What the cook had started is still started: the unit kept its kitchen line.
    const DRowComandaList *sigue = lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 1);
    // The same kitchen id proves that the unit was renumbered, not removed and created again,
    // which would have lost the mark.
    QCOMPARE(sigue->idUdsDestino, enMarcha.idUdsDestino);
    QCOMPARE(sigue->udsEnPreparacion, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Muy hecho"), 2)->udsPlato3, 1.0);

    // The sheet is spent: posting again is refused, and nothing changes.
    const std::string antes = huella(s->almacen());
    // A successful save uses up the sheet this device was given; another has to be asked for
    // before saving again.
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(linea, textoEleccion(filasTabla()))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("Este dispositivo no ha pedido ninguna ficha de compuestos")));
    QCOMPARE(huella(s->almacen()), antes);
}

// Orders a compound from its buttons page, where a tap adds a whole unit, and checks that three
// taps give three complete units.
void TestServicio::compuestoPorBotones()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *hamburguesa = articulo(QStringLiteral("Hamburguesa completa"));
    QVERIFY(ok(GBL::oCn->getCompuestos(true, hamburguesa->idArticulo, hamburguesa->platoDefecto)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("BOTONES"));
    // The buttons page makes a button of every row that is not fixed: only components there.
    for (const auto &c : filasFicha())
        QCOMPARE(c.accion, qint64(0));
    // False here: this compound has something to choose, so it needs its editor and cannot be
    // saved directly.
    QVERIFY(!esperar(GBL::oCn->gestionaSoloFijos(hamburguesa->idArticulo)));
    const QStringList pulsados = {QStringLiteral("Al punto"), QStringLiteral("Poco hecha"), QStringLiteral("Al punto")};
    QVERIFY(ok(GBL::oCn->saveCompuestosBotones(hamburguesa->idArticulo, textoEleccion(filasBotones(pulsados, 2)))));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 3);

    // Each unit has its own copy of the fixed components.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const QStringList lineas = lineasEnCocina(mesa, 3);
    // The heading and, for each of the 3 units, 6 lines: 1 + 18 = 19.
    QCOMPARE(lineas.size(), 1 + 3 * 6);
    QCOMPARE(lineas.count(QStringLiteral("[2] Lechuga")), 1);
    QCOMPARE(lineas.count(QStringLiteral("[3] Bacon")), 1);
    // Unit 1 is Poco hecha although Al punto was tapped first, since units are numbered in the
    // order of the sheet.
    QCOMPARE(lineas.count(QStringLiteral("[1] Poco hecha")), 1);
    QCOMPARE(lineas.count(QStringLiteral("[3] Al punto")), 1);
}

// Two kinds of compound that open no editor: one with nothing but fixed components, saved
// directly, and one without a sheet, ordered like a plain article.
void TestServicio::compuestosSinEditor()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    // Fixed components only: saved without an editor, one unit with all of them.
    const DRowArticuloCarta *parrillada = articulo(QStringLiteral("Parrillada de verduras"));
    QVERIFY(ok(GBL::oCn->getCompuestos(true, parrillada->idArticulo, parrillada->platoDefecto)));
    // True means that the client can save at once, with no page for the waiter to fill in.
    QVERIFY(esperar(GBL::oCn->gestionaSoloFijos(parrillada->idArticulo)));
    QVERIFY(ok(GBL::oCn->saveCompuestosBotones(parrillada->idArticulo, textoEleccion(filasSoloFijos()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(GBL::lstDocActual.first().fichaCompuestos);
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(lineasEnCocina(mesa, 3).size(), 1 + 6);
    QCOMPARE(lineasEnCocina(mesa, 3).at(1), QStringLiteral("[1] Calabacín"));

    // No sheet: it is ordered as any article, and nothing can be posted for it.
    const DRowArticuloCarta *sandwich = articulo(QStringLiteral("Sándwich mixto"));
    QVERIFY(sandwich && sandwich->esCompuesto);
    QVERIFY(ok(GBL::oCn->getCompuestos(true, sandwich->idArticulo, sandwich->platoDefecto)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("NO_FICHA_COMPUESTOS"));
    // The request is refused by the article, whatever the choice sent; the empty list is only
    // there to have something to send.
    QVERIFY(!ok(GBL::oCn->saveCompuestosBotones(sandwich->idArticulo, QStringLiteral("[]"))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("«Sándwich mixto» no tiene ficha de compuestos")));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(sandwich->idArticulo, sandwich->platoDefecto)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    // The sandwich is marked as a compound on the card, yet its line has no sheet to reopen.
    QVERIFY(!GBL::lstDocActual.last().fichaCompuestos);
    // Any other compound is put together on its sheet, never ordered bare.
    QVERIFY(!ok(GBL::oCn->addUpdArticulo(parrillada->idArticulo, 1)));
    QCOMPARE(ultimoError(s->dialogos),
             QStringLiteral("«Parrillada de verduras» es un artículo compuesto: elija sus componentes en su ficha"));
}

void TestServicio::eleccionesRechazadas_data()
{
    QTest::addColumn<QString>("eleccion");
    QTest::addColumn<QString>("error");
    // Writes one row of a choice. The value goes in as raw JSON, so a row can hold a number or,
    // for one of the cases, a text in quotes.
    const auto fila = [](const char *id, int accion, int numero, const QString &origen, const char *valor) {
        return QStringLiteral("{\"id\":\"%1\",\"accion_comp\":%2,\"num_comp\":%3,\"id_origen\":%4,\"value\":%5,\"nombre\":\"\"}")
            .arg(QLatin1String(id))
            .arg(accion)
            .arg(numero)
            .arg(origen, QLatin1String(valor));
    };
    // The number of a section is not known when the table is built, so it is written as @ and its
    // name, and eleccionesRechazadas puts the number in once it has the sheet. This row is valid
    // by itself and lets others fail on row 2.
    const QString alPunto = fila("seccion", 0, 1, QStringLiteral("@Al punto"), "1.0");
    QTest::newRow("componente desconocido") << "[" + fila("articulo", 0, 1, QStringLiteral("999999"), "1.0") + "]"
                                            << "Fila 1 de la elección: «articulo» 999999 no es ningún componente de «Entrecot a la brasa»";
    QTest::newRow("sección de otro compuesto")
        << "[" + alPunto + "," + fila("seccion", 0, 1, QStringLiteral("907"), "1.0") + "]"
        << "Fila 2 de la elección: «seccion» 907 no es ningún componente";
    QTest::newRow("unidad fuera de rango") << "[" + fila("seccion", 0, 100, QStringLiteral("@Al punto"), "1.0") + "]"
                                           << "Fila 1 de la elección: la unidad 100 está fuera de rango (1 a 99)";
    QTest::newRow("unidad negativa") << "[" + fila("seccion", 0, -1, QStringLiteral("@Al punto"), "1.0") + "]"
                                     << "Fila 1 de la elección: la unidad -1 está fuera de rango";
    QTest::newRow("borrar en una línea nueva") << "[" + alPunto + "," + fila("", 1, 1, QStringLiteral("0"), "1.0") + "]"
                                               << "Fila 2 de la elección: solo se borran unidades de una línea ya pedida";
    // Both rows are right one by one; the refusal comes from having two exclusive components in
    // the same unit.
    QTest::newRow("dos puntos a la vez")
        << "[" + alPunto + "," + fila("seccion", 0, 1, QStringLiteral("@Muy hecho"), "1.0") + "]"
        << "En la unidad 1 de «Entrecot a la brasa» se eligieron «Al punto» y «Muy hecho», que se excluyen";
    QTest::newRow("plato que no existe") << "[" + alPunto + "," + fila("", 3, 1, QStringLiteral("0"), "7.0") + "]"
                                         << "Fila 2 de la elección: el plato 7 no existe (1 a 4)";
    // 100 stands for drinks, but only within a set menu, so a compound ordered alone cannot use
    // it.
    QTest::newRow("bebida fuera de un menú") << "[" + alPunto + "," + fila("", 3, 1, QStringLiteral("0"), "100.0") + "]"
                                             << "Fila 2 de la elección: el plato 100 no existe (1 a 4)";
    // Action 4 is for weight, and the sheet of this compound has no such row.
    QTest::newRow("peso de lo que no se pesa") << "[" + alPunto + "," + fila("", 4, 1, QStringLiteral("0"), "0.35") + "]"
                                               << "Fila 2 de la elección: «Entrecot a la brasa» no tiene fila de acción 4";
    QTest::newRow("valor en texto") << "[" + fila("seccion", 0, 1, QStringLiteral("@Al punto"), "\"1\"") + "]"
                                    << "Fila 1 de la elección: «value» debe ser un número";
    QTest::newRow("unidad en texto") << QStringLiteral("[{\"id\":\"seccion\",\"num_comp\":\"1\"}]")
                                     << "Fila 1 de la elección: «num_comp» debe ser un número entero";
    QTest::newRow("sin unidades") << QStringLiteral("[]") << "No queda ninguna unidad de «Entrecot a la brasa»";
    QTest::newRow("no es una lista") << QStringLiteral("{\"id\":\"articulo\"}")
                                     << "La elección de «Entrecot a la brasa» debe ser una lista de filas";
    QTest::newRow("no es JSON") << QStringLiteral("[{\"id\":") << "La elección de «Entrecot a la brasa» no es JSON válido";
}

void TestServicio::eleccionesRechazadas()
{
    QFETCH(QString, eleccion);
    QFETCH(QString, error);
    cargarSala();
    abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    // The sheet must be read before the names are replaced, as the section numbers come from it.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    // Components named in the table by their name stand for their section.
    for (const auto &c : filasFicha())
        if (c.idSeccion > 0)
            eleccion.replace(QLatin1Char('@') + c.nombre, QString::number(c.idSeccion));
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, eleccion)));
    QVERIFY2(ultimoError(s->dialogos).startsWith(error), qPrintable(ultimoError(s->dialogos)));
    QCOMPARE(huella(s->almacen()), antes);
    // A refusal keeps the sheet: the waiter corrects and saves.
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
}

// The service remembers which sheet it gave to each device, and a save has to match it. The test
// tries a save with no sheet, with another article's and with another device's, and then asks for
// sheets of a line that has none.
void TestServicio::fichaQueNoCorresponde()
{
    cargarSala();
    abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    const qint64 solomillo = articulo(QStringLiteral("Solomillo de ternera"))->idArticulo;
    // No sheet handed out yet.
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, QStringLiteral("[]"))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("Este dispositivo no ha pedido ninguna ficha de compuestos")));
    // The post names another article than the sheet it was made on.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(solomillo, textoEleccion(filasTabla()))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La ficha de compuestos que tiene este dispositivo es de %1, no de %2")
                                           .arg(entrecot)
                                           .arg(solomillo));
    // A sheet of another device is not this one's.
    s->comoDispositivo(QStringLiteral("90"), QStringLiteral("otro"));
    // The new device needs a document of its own, so that the refusal is about the sheet and not
    // about a missing document.
    abrirPrimeraMesa(1);
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    // Nor a line of a compound the sheet of a plain line.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(!ok(GBL::oCn->getCompuestos(false, GBL::lstDocActual.first().morlantID, 0)));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La línea «Croquetas de jamón» no es un artículo compuesto"));
    QVERIFY(!ok(GBL::oCn->getMenu(false, GBL::lstDocActual.first().morlantID)));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La línea «Croquetas de jamón» no es un menú"));
}

// A compound's line can be repriced like any other, but its units and courses come from its sheet.
// Changing them in the line editor would leave the line and its parts in disagreement.
void TestServicio::lineaDeUnCompuesto()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    anadirColumna();
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // The line editor changes only its price: units and courses are its sheet's.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=2.0&uds_reg=0.0&precio=20.0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // The same 2 units at the new price: 2.0 x 20.0.
    QCOMPARE(GBL::lstDocActual.first().importe, 40.0);
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=0.0&precio=20.0").arg(linea))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("Las unidades de «Entrecot a la brasa» se cambian en su ficha"));
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=2.0&precio=20.0&platos=1,1,0,0").arg(linea))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("Los platos de «Entrecot a la brasa» se eligen en su ficha"));
    // Its parts are not lines of the ticket.
    QVERIFY(!ok(GBL::oCn->borrarArticulo(linea + 1)));
    // Three refusals in a row, and the data is as it was before the first.
    QCOMPARE(huella(s->almacen()), antes);
    // Deleting it takes its parts out of the kitchen.
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // No heading and no part is left on the card, so the parts went with their line.
    QVERIFY(lineasEnCocina(mesa, 3).isEmpty());
}

// Takes a set menu for two diners from its sheet to the kitchen and back. Each column is a diner,
// drinks are left out of the kitchen, and one dish is itself a compound with its own choice. Then
// one diner's menu is deleted while a dish of the other has already been served.
void TestServicio::menuDeLaFichaALaCocina()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 menu = articulo(QStringLiteral("Menú degustación"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    // One diner's menu to start with, under a header; no deletion row.
    QCOMPARE(GBL::lstMenus.first().accion, qint64(-1));
    QCOMPARE(GBL::lstMenus.first().lstUds, QList<double>{1.0});
    // The control type tells the client what to show in the row: 7 for a dish with a choice of its
    // own, 2 for a plain one.
    QCOMPARE(filaMenu(QStringLiteral("Entrecot a la brasa"))->tipoControl, qint64(7));
    QCOMPARE(filaMenu(QStringLiteral("Jamón ibérico de bellota"))->tipoControl, qint64(2));
    // Drinks are under course 100 instead of 1 to 4, and are flagged so as not to be printed for
    // the kitchen.
    QCOMPARE(filaMenu(QStringLiteral("Copa de Albariño"))->plato, qint64(100));
    QVERIFY(filaMenu(QStringLiteral("Copa de Albariño"))->noImprimirComanda);
    anadirUnidadMenu();
    elegirPlato(QStringLiteral("Jamón ibérico de bellota"), 0);
    elegirPlato(QStringLiteral("Entrecot a la brasa"), 0);
    elegirPlato(QStringLiteral("Tarta de queso"), 0);
    elegirPlato(QStringLiteral("Copa de Albariño"), 0);
    // The entrecot's own choice for that diner, made on its table page.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo, 2)));
    elegirEnColumna(QStringLiteral("Muy hecho"), 0);
    // The choice made on the compound's sheet is stored in the menu row, in the place of the diner
    // it was made for. Asking for that sheet does not replace the menu's, which is saved further
    // down.
    filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos[0] = filasTabla();
    elegirPlato(QStringLiteral("Pulpo a la gallega"), 1);
    elegirPlato(QStringLiteral("Lubina a la espalda"), 1);
    elegirPlato(QStringLiteral("Crema catalana"), 1);
    elegirPlato(QStringLiteral("Agua con gas"), 1);
    QVERIFY(ok(GBL::oCn->saveMenu(true, menu, textoMenu())));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    QVERIFY(GBL::lstDocActual.first().fichaMenu);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    // Two menus at 35.0 each; the dishes inside add nothing to the amount.
    QCOMPARE(GBL::lstDocActual.first().importe, 70.0);

    // Each kitchen cooks its dishes under the menu, by diner; drinks are not its business.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
    // Each printer's card repeats the menu as a heading and has only the dishes it cooks. The
    // number in brackets is the diner, so dishes of one person can be matched between cards.
    QCOMPARE(lineasEnCocina(mesa, 2), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Jamón ibérico de bellota")}));
    QCOMPARE(lineasEnCocina(mesa, 3),
             QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("* [1] Entrecot a la brasa"),
                          QStringLiteral("[1] Muy hecho"), QStringLiteral("[1] Patatas fritas"),
                          QStringLiteral("[2] Lubina a la espalda")}));
    QCOMPARE(lineasEnCocina(mesa, 4), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Tarta de queso"),
                                                   QStringLiteral("[2] Crema catalana")}));
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            QVERIFY(l.nombre != QStringLiteral("Copa de Albariño") && l.nombre != QStringLiteral("Agua con gas"));
    const DRowComandaList *muyHecho = lineaEnCocina(mesa, QStringLiteral("Muy hecho"), 1);
    // Inside a menu a part has two numbers, the diner's and the compound's own.
    QCOMPARE(muyHecho->numeroCompuesto, qint64(1));
    QCOMPARE(muyHecho->udsPlato2, 1.0);
    QCOMPARE(muyHecho->nombreCompuesto, QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)->udsPlato1, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)->idArticuloCompuesto, menu);
    QVERIFY(pedidoPorPlato(3, QStringLiteral("Tarta de queso")));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(ultimoError(s->dialogos)));

    // The cook serves the ham; then the second diner's menu is taken back.
    const DRowComandaList jamon = *lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1);
    // This printer marks in two steps, so a tap on the pending cell leaves the ham prepared.
    QVERIFY(tocar(*pedidoConLinea(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)), jamon, 0));
    QVERIFY(ok(GBL::oCn->getMenu(false, linea)));
    QCOMPARE(GBL::lstMenus.first().accion, qint64(1));
    QCOMPARE(GBL::lstMenus.first().lstUds, QList<double>({0.0, 0.0}));
    // The header comes second because an ordered line has the deletion row in front of it.
    QCOMPARE(GBL::lstMenus.at(1).lstUds, QList<double>({1.0, 2.0}));
    QCOMPARE(filaMenu(QStringLiteral("Jamón ibérico de bellota"))->lstUds, QList<double>({1.0, 0.0}));
    // For each diner it holds the course of the chosen dish and 0 where it was not chosen: the
    // water is the second diner's, with course 100.
    QCOMPARE(filaMenu(QStringLiteral("Agua con gas"))->lstPlatoUds, QList<qint64>({0, 100}));
    QCOMPARE(filaMenu(QStringLiteral("Entrecot a la brasa"))->lstPlatoUds, QList<qint64>({2, 0}));
    const auto eleccion = filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos.first();
    // The choice inside the compound comes back as well, so that saving again does not lose it.
    QVERIFY(std::any_of(eleccion.cbegin(), eleccion.cend(), [](const DRowArtCompuestoTablaJson &e) {
        return e.id == QStringLiteral("seccion") && e.numComp == 1 && e.value == 1.0;
    }));
    // A 1 in the deletion row removes that diner, here the second.
    GBL::lstMenus.first().lstUds[1] = 1.0;
    QVERIFY(ok(GBL::oCn->saveMenu(false, linea, textoMenu())));
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
    QCOMPARE(GBL::lstDocActual.first().importe, 35.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    // This printer had only the second diner's octopus, so it no longer has a card for the table.
    QVERIFY(lineasEnCocina(mesa, 1).isEmpty());
    QCOMPARE(lineasEnCocina(mesa, 4), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Tarta de queso")}));
    const DRowComandaList *servido = lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1);
    // The first diner's dish keeps its kitchen line, and with it the mark that it was served.
    QCOMPARE(servido->idUdsDestino, jamon.idUdsDestino);
    QCOMPARE(servido->udsPreparadas, 1.0);
}

// Each row names a change that menusRechazados makes to a menu that would otherwise be right, and
// the start of the message it must get.
void TestServicio::menusRechazados_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("error");
    QTest::newRow("unidad sin platos") << "nada" << "En la unidad 1 del menú no se eligió ningún plato";
    QTest::newRow("dos primeros") << "dos primeros"
                                  << "En la unidad 1 del menú se eligieron «Jamón ibérico de bellota» y «Pulpo a la gallega»,"
                                     " y solo se elige un plato de cada";
    QTest::newRow("compuesto sin elección") << "compuesto sin elección"
                                            << "El compuesto «Entrecot a la brasa» de la unidad 1 del menú no tiene elección";
    // The 999999 is checked against the compound's own components, with the same message as when
    // the compound is ordered outside a menu.
    QTest::newRow("elección que no es del compuesto")
        << "elección ajena" << "Fila 1 de la elección: «articulo» 999999 no es ningún componente de «Entrecot a la brasa»";
    QTest::newRow("plato que no existe") << "plato 7"
                                         << "El plato de «Jamón ibérico de bellota» en la unidad 1 del menú debe ser de 1 a 4";
    QTest::newRow("fila cambiada") << "fila cambiada" << "La fila 2 del menú no es la que se entregó («Jamón ibérico de bellota»)";
    // The menu has to come back with as many rows as were handed out, including those where
    // nothing was chosen.
    QTest::newRow("fila de menos") << "fila de menos" << "El menú enviado tiene 14 filas y su ficha 15";
    QTest::newRow("guardado como otro") << "modificar" << "La ficha de menú que tiene este dispositivo es para NUEVO";
    QTest::newRow("no es JSON") << "texto" << "El menú enviado no es JSON válido";
}

void TestServicio::menusRechazados()
{
    QFETCH(QString, cambio);
    QFETCH(QString, error);
    cargarSala();
    abrirPrimeraMesa();
    const qint64 menu = articulo(QStringLiteral("Menú degustación"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    // Starts from one valid dish, so that the unit is not refused for being empty before the
    // change under test is reached.
    if (cambio != QStringLiteral("nada"))
        elegirPlato(QStringLiteral("Jamón ibérico de bellota"), 0);
    if (cambio == QStringLiteral("dos primeros"))
        elegirPlato(QStringLiteral("Pulpo a la gallega"), 0);
    if (cambio == QStringLiteral("compuesto sin elección") || cambio == QStringLiteral("elección ajena"))
        elegirPlato(QStringLiteral("Entrecot a la brasa"), 0);
    if (cambio == QStringLiteral("elección ajena"))
        filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos[0] = {{QStringLiteral("articulo"), 0, 1, 999999, 1.0, {}}};
    if (cambio == QStringLiteral("plato 7"))
        filaMenu(QStringLiteral("Jamón ibérico de bellota"))->lstPlatoUds[0] = 7;
    if (cambio == QStringLiteral("fila cambiada"))
        filaMenu(QStringLiteral("Jamón ibérico de bellota"))->idArticulo = 1001;
    if (cambio == QStringLiteral("fila de menos"))
        GBL::lstMenus.removeLast();
    const QString texto = cambio == QStringLiteral("texto") ? QStringLiteral("[{") : textoMenu();
    const std::string antes = huella(s->almacen());
    // The first argument says that the line is new. For "modificar" it is false, which contradicts
    // the sheet asked for above.
    QVERIFY(!ok(GBL::oCn->saveMenu(cambio != QStringLiteral("modificar"), menu, texto)));
    QVERIFY2(ultimoError(s->dialogos).startsWith(error), qPrintable(ultimoError(s->dialogos)));
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicio::unidadesQueBajanEnCocina_data()
{
    QTest::addColumn<double>("uds");
    QTest::addColumn<double>("enPreparacion");
    QTest::addColumn<double>("preparadas");
    // Four units, one prepared and one in preparation: pending units go first, then the
    // one in preparation; what is prepared stays as long as the units allow.
    QTest::newRow("una menos") << 3.0 << 1.0 << 1.0;
    QTest::newRow("dos menos") << 2.0 << 1.0 << 1.0;
    // Three fewer leaves one unit. The two pending ones go and then the one in preparation, and
    // what remains is the prepared one.
    QTest::newRow("tres menos") << 1.0 << 0.0 << 1.0;
    // More units are added as pending and change no mark: 6 - 1 - 1 leaves four to cook.
    QTest::newRow("dos más") << 6.0 << 1.0 << 1.0;
}

void TestServicio::unidadesQueBajanEnCocina()
{
    QFETCH(double, uds);
    QFETCH(double, enPreparacion);
    QFETCH(double, preparadas);
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // Brings the line to four units in the first course before the marks are made.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=4.0&uds_reg=0.0&platos=4,0,0,0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComanda p = *pedidoDeMesa(mesa);
    QVERIFY(esperar(ConexionWCF::updateComanda(urlMarca(p, p.lstPlatos.first(), 1.0, 1.0))));
    // Sends no courses, so the service has to fit the ones the line already had to its new units.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=%2&uds_reg=0.0").arg(linea).arg(textoNumero(uds)))));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList l = pedidoDeMesa(mesa)->lstPlatos.first();
    QCOMPARE(l.udsTotal, uds);
    QCOMPARE(l.udsEnPreparacion, enPreparacion);
    QCOMPARE(l.udsPreparadas, preparadas);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // No more courses than units may remain, counting a part of a unit as a whole: with 3.0 units,
    // at most three.
    QVERIFY(GBL::lstDocActual.first().udsPlato1 <= qint64(std::ceil(uds)));
}

QTEST_GUILESS_MAIN(TestServicio)
#include "test_servicio.moc"
