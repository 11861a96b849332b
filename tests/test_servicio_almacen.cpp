// What the service's store keeps: the data across a restart and across the real executable killed
// mid-write, reads not held up by a refused write, and database files from older versions.
#include "app_controler.h"
#include "pedidos_prueba.h"
#include "servicio_comun.h"
#include "tareas.h"

#include "almacen/cambios_hechos.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Drives the store through the calls an order device makes: GBL::oCn sends each request, its
// results land in the GBL lists, and s->almacen() gives direct access to what was stored. The
// tests on older files change the schema under the store's lock and then restart, so that opening
// the store has to bring the file up to date. Two tests run the real executable on a file in a
// temporary folder and point GBL::urlWCF at it, with plain HTTP clients in threads as devices. The
// last two use the store's classes directly, with no client in between.
class TestServicioAlmacen final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and cleanup after it, also when a check failed
    // and the test returned early.
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void losDatosSobrevivenAlReinicio();
    void escrituraRechazadaNoBloqueaLecturas();
    void loConfirmadoSobreviveAUnaCaida();
    void baseConMarcaPorPuesto();
    void unidadesAtascadasSeTerminanAlArrancar();
    void baseSinLasColumnasNuevas();
    void copiaMientrasSeEscribe();
    void idsAcotadosPorFilasYBytes();
    void semillaConPrecioDeTresDecimales();
};

void TestServicioAlmacen::losDatosSobrevivenAlReinicio()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    esperar(GBL::oCn->describirMesa(QStringLiteral("Reservada Sr. Pérez")));
    // Taken after the last write and just before the restart: a write between the two fingerprints
    // would make them differ for a reason other than the restart.
    const std::string antes = huella(s->almacen());
    s->reiniciar();
    QCOMPARE(huella(s->almacen()), antes);
    // The fingerprint speaks only for the stored data; these reads show that a device gets the
    // same document and table description back through the service.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, QStringLiteral("Reservada Sr. Pérez"));
}

void TestServicioAlmacen::escrituraRechazadaNoBloqueaLecturas()
{
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // Read first because the refused change below names its line by the id found in
    // GBL::lstDocActual.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // A change refused half-way through must not leave the next reads waiting on it.
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=1.0&platos=5,0,0,0")
                                                 .arg(GBL::lstDocActual.first().morlantID))));
    // The clock starts once the refusal has come back, so the 2000 ms cover the two reads alone. A
    // transaction or lock left over from the refused change would show here as a wait or a failed
    // read.
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QVERIFY(ok(GBL::oCn->getVersionDatos()));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
}

void TestServicioAlmacen::loConfirmadoSobreviveAUnaCaida()
{
    // The real executable, killed without warning while devices add lines and read
    // their documents at once.
    QTemporaryDir dir;
    // Both processes of this test open this path, so the second finds what the first left. The
    // folder is declared before them and thus removed after they are gone.
    const QString base = dir.filePath(QStringLiteral("caida.sqlite"));
    // Gives the port the process listens on, or 0 if it prints nothing within 10 seconds. Asking
    // for port 0 lets the system pick a free one; the number after the last colon of the first
    // line printed is the one taken, so a line ending in ":40123" gives 40123. Text that is no
    // number also gives 0, hence the check for > 0 after each call.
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
    // Set before cargarSala, so that the room is loaded from this process and the ids used below
    // are those of its database.
    GBL::urlWCF = QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto);
    cargarSala();
    const std::string croquetas = std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo);

    constexpr int kDispositivos = 8;
    // Each device has its own x and uuid: device 0 sends x=300 and caida-0, device 7 sends x=307
    // and caida-7.
    auto ruta = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=" + std::to_string(300 + i) + "&uuid=caida-" + std::to_string(i); };
    // Tables are opened one by one before any thread starts, so a refusal fails here instead of
    // being counted among the uncertain units.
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
        // The index is copied because the loop goes on changing it; the counters and the stop flag
        // are shared by reference, which is why they are atomic and why the threads are joined
        // while those locals still exist.
        dispositivos.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", puerto);
            c.set_keep_alive(false);
            for (int n = 0; !parar; ++n) {
                // Two additions for each read: n = 0 and 1 add, 2 reads, 3 and 4 add, 5 reads.
                // Reads have a counter of their own and never touch the unit counts.
                if (n % 3 == 2) {
                    const auto r = c.Get(ruta(i) + "&prcs=6");
                    lecturas += r && r->status == 200 ? 1 : 0;
                    continue;
                }
                // Only the exact body "OK", quotes included, counts as confirmed. A refusal, a cut
                // connection or a service already gone counts as uncertain, which can only raise
                // the upper bound checked later. Each request stands for one unit, so the counts
                // can be compared with SUM(uds).
                const auto r = c.Get(ruta(i) + "&prcs=7&accion=NUEVO&id_articulo=" + croquetas + "&flag_invitar=0&plato_cocina=1");
                (r && r->body == "\"OK\"" ? confirmadas : inciertas) += 1;
            }
        });
    }
    // Waits until writes and reads are both well under way, so the kill falls on mixed traffic.
    QTRY_VERIFY(confirmadas >= 200 && lecturas >= 50);
    // Killed while the devices are still sending: raising parar first would leave no request in
    // flight to be cut. kill() gives the process no chance to close its database.
    servicio.kill();
    QVERIFY(servicio.waitForFinished(5000));
    parar = true;
    for (auto &t : dispositivos)
        t.join();

    // What a restart finds: every acknowledged unit, and at most those whose answer was lost.
    QProcess otraVez;
    // Started on the same file and with the same seed argument; the seed must not replace the
    // lines already there.
    const int puertoOtraVez = arrancar(otraVez);
    QVERIFY(puertoOtraVez > 0);
    double enBase = 0;
    {
        // A read-only connection of the test's own, closed at the end of this block. COALESCE
        // makes the sum 0 instead of NULL when there are no lines.
        SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
        QVERIFY(q.executeStep());
        enBase = q.getColumn(0).getDouble();
    }
    // With 210 confirmed and 9 uncertain, 210 to 219 units pass. Fewer means an acknowledged unit
    // was lost; more means units that no request accounts for.
    QVERIFY2(enBase >= confirmadas && enBase <= confirmadas + inciertas,
             qPrintable(QStringLiteral("%1 en la base, %2 confirmadas, %3 sin respuesta").arg(enBase).arg(confirmadas.load()).arg(inciertas.load())));

    // Its journal: a line when it starts and when it stops, and one per refused request with
    // its reason; never a sign-in code.
    httplib::Client c("127.0.0.1", puertoOtraVez);
    // These two checks ask only that an answer arrives; that both requests were refused is read
    // from the journal below.
    QVERIFY(c.Get(ruta(0) + "&prcs=25&psw=987654"));
    QVERIFY(c.Get(ruta(0) + "&prcs=12&TipoDoc=2"));
    // Asked to stop, not killed, so that it can write its closing line and return 0. The journal
    // is read after it has ended, or the last line could be missing.
    otraVez.terminate();
    QVERIFY(otraVez.waitForFinished(5000));
    QCOMPARE(otraVez.exitCode(), 0);
    const QString diario = QString::fromUtf8(otraVez.readAllStandardError());
    QVERIFY2(diario.contains(QStringLiteral(": atiende en http://127.0.0.1:%1, base de datos ").arg(puertoOtraVez)), qPrintable(diario));
    QVERIFY2(diario.contains(QStringLiteral("comandas-servicio: rechazada prcs=12: Tipo de documento desconocido: 2")),
             qPrintable(diario));
    QVERIFY2(diario.contains(QStringLiteral("comandas-servicio: rechazada prcs=25: Código de usuario incorrecto")),
             qPrintable(diario));
    QVERIFY2(diario.endsWith(QStringLiteral("comandas-servicio: parado\n")), qPrintable(diario));
    QVERIFY(!diario.contains(QStringLiteral("987654")));
}

void TestServicioAlmacen::baseConMarcaPorPuesto()
{
    // A file from before: one mark per station, no table of devices.
    {
        // The test shares the connection with the service in this same process, so it holds the
        // store's lock while changing tables; the block ends before the restart to let it go.
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        s->almacen().db().exec("DROP TABLE sondeos_dispositivo;"
                               " CREATE TABLE sondeos(puesto TEXT PRIMARY KEY, secuencia INTEGER NOT NULL);"
                               " INSERT INTO sondeos(puesto, secuencia) VALUES('85', 40)");
    }
    s->reiniciar();
    // The old mark carries over as the current sequence: 40 in the old table, 40 after the
    // restart, not zero.
    QCOMPARE(s->almacen().secuenciaActual(), std::int64_t(40));
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // One new line must reach both screens, so the first one's poll may not use up the second's.
    // The third call depends on the first having moved that screen's mark: with nothing new since,
    // it stays silent.
    QVERIFY(suena(QStringLiteral("pantalla-a")));
    QVERIFY(suena(QStringLiteral("pantalla-b")));
    QVERIFY(!suena(QStringLiteral("pantalla-a")));
}

void TestServicioAlmacen::unidadesAtascadasSeTerminanAlArrancar()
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
        // Without a WHERE, both dishes get one unit in preparation; only the restart can then tell
        // the stuck one from the rightful one.
        s->almacen().db().exec("UPDATE uds_cocina SET uds_en_preparacion = 1");
    }
    s->reiniciar();
    QVERIFY(ok(GBL::oCn->getComanda(false, false, 3)));
    // Each dish maps to its units in preparation and units prepared. A dish missing from the order
    // reads as (0, 0), which matches neither expected pair, so a lost dish fails too.
    QMap<QString, QPair<double, double>> uds;
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (c.mesa == mesa)
                uds.insert(l.nombre, {l.udsEnPreparacion, l.udsPreparadas});
    // The two-step unit is finished, from in preparation to prepared, while the three-step one
    // keeps its place.
    QCOMPARE(uds.value(QStringLiteral("Jamón ibérico de bellota")), qMakePair(0.0, 1.0));
    QCOMPARE(uds.value(QStringLiteral("Croquetas de jamón")), qMakePair(1.0, 0.0));
}

void TestServicioAlmacen::baseSinLasColumnasNuevas()
{
    // A file from before closing as paid, recovery, a device's own cancel and ringing comments.
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        // The indexes go first because SQLite refuses to drop a column that an index still uses.
        s->almacen().db().exec("DROP INDEX documentos_cierre; DROP INDEX comentarios_documento;"
                               " ALTER TABLE documentos DROP COLUMN cerrado;"
                               " ALTER TABLE documentos DROP COLUMN numero_diario;"
                               " ALTER TABLE documentos DROP COLUMN puesto;"
                               " ALTER TABLE sesiones DROP COLUMN anulado;"
                               " ALTER TABLE comentarios DROP COLUMN secuencia");
    }
    // The restart has to put the columns back. The steps after it use what depends on them: a
    // kitchen comment, closing as paid, recovery and a cancel.
    s->reiniciar();
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), false)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.last().nombre, QStringLiteral("Sin sal"));
    // Refreshes GBL::lstMesas so that its first table carries the id of the document opened above,
    // which cerrarCobrado needs.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    esperar(GBL::oCn->closeDoc());
    s->cerrarCobrado(GBL::lstMesas.first().idDocHotel);
    const QList<DRowDocRecuperado> docs = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(docs.size(), 1);
    QVERIFY(ok(GBL::oCn->recuperarDoc(textoRecuperacion(docs.first()))));
    abrirPrimeraMesa(1);
    QVERIFY(ok(GBL::oCn->anularDocumento()));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    // No step may have raised a dialog on the way. value(0) yields an empty entry when the list is
    // empty, so building the message is no problem in the passing case.
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicioAlmacen::copiaMientrasSeEscribe()
{
    // The real executable with 20 devices adding lines; a copy taken meanwhile by a second
    // process is a sound database holding every line acknowledged before the copy began.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("viva.sqlite"));
    QProcess servicio;
    servicio.start(QStringLiteral(COMANDAS_SERVICIO_BIN),
                   {QStringLiteral("--puerto"), QStringLiteral("0"), QStringLiteral("--base-datos"), base,
                    QStringLiteral("--semilla"), QStringLiteral(COMANDAS_SEMILLA_DEMO)});
    QVERIFY(servicio.waitForReadyRead(10000));
    const int puerto = QString::fromUtf8(servicio.readLine()).trimmed().section(QLatin1Char(':'), -1).toInt();
    QVERIFY(puerto > 0);
    GBL::urlWCF = QStringLiteral("http://127.0.0.1:%1/WcfServiceLibraryMorlant/").arg(puerto);
    cargarSala();
    const std::string croquetas = std::to_string(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo);
    constexpr int kDispositivos = 20;
    // Guards the remainder below: with more devices than tables they share them, so with 12 tables
    // device 12 goes back to table 0.
    QVERIFY(!GBL::lstMesas.isEmpty());
    auto ruta = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=" + std::to_string(400 + i) + "&uuid=copia-" + std::to_string(i); };
    for (int i = 0; i < kDispositivos; ++i) {
        httplib::Client c("127.0.0.1", puerto);
        const auto r = c.Get(ruta(i) + "&prcs=2&av=" + std::to_string(GBL::rowAV.morlantID) + "&comensales=2&id_mesa="
                             + std::to_string(GBL::lstMesas.at(i % GBL::lstMesas.size()).idMesa));
        QVERIFY(r && r->body == "\"OK\"");
    }
    std::atomic<bool> parar{false};
    std::atomic<int> confirmadas{0};
    std::vector<std::thread> dispositivos;
    for (int i = 0; i < kDispositivos; ++i) {
        dispositivos.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", puerto);
            while (!parar) {
                const auto r = c.Get(ruta(i) + "&prcs=7&accion=NUEVO&id_articulo=" + croquetas + "&flag_invitar=0&plato_cocina=1");
                confirmadas += r && r->body == "\"OK\"" ? 1 : 0;
            }
        });
    }
    QTRY_VERIFY(confirmadas >= 100);
    // Read before the copying process starts, which makes it the lower bound: everything counted
    // by now was already stored.
    const int antesDeLaCopia = confirmadas;
    const QString copia = dir.filePath(QStringLiteral("copia.sqlite"));
    QProcess copiar;
    copiar.start(QStringLiteral(COMANDAS_SERVICIO_BIN), {QStringLiteral("--base-datos"), base, QStringLiteral("--copia"), copia});
    QVERIFY(copiar.waitForFinished(30000));
    const QString dicho = QString::fromUtf8(copiar.readAllStandardError());
    QVERIFY2(copiar.exitCode() == 0, qPrintable(dicho));
    QVERIFY2(dicho.startsWith(QStringLiteral("comandas-servicio: copia de ")), qPrintable(dicho));
    // Read once the copy has ended and before the devices stop, for the upper bound.
    const int durante = confirmadas;
    parar = true;
    for (auto &t : dispositivos)
        t.join();
    servicio.terminate();
    QVERIFY(servicio.waitForFinished(5000));

    // The copy is written under this name first, so none may be left after a successful one.
    QVERIFY(!QFile::exists(copia + QStringLiteral(".parcial")));
    SQLite::Database db(copia.toStdString(), SQLite::OPEN_READONLY);
    // SQLite answers with a single row "ok" when it finds nothing wrong.
    SQLite::Statement integridad(db, "PRAGMA integrity_check");
    QVERIFY(integridad.executeStep());
    QCOMPARE(QString::fromStdString(integridad.getColumn(0).getString()), QStringLiteral("ok"));
    SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
    QVERIFY(q.executeStep());
    const double enCopia = q.getColumn(0).getDouble();
    // Each device may have one unit stored whose answer was not yet counted, hence the 20 on top.
    // With 100 before and 340 at the end, 100 to 360 pass.
    QVERIFY2(enCopia >= antesDeLaCopia && enCopia <= durante + kDispositivos,
             qPrintable(QStringLiteral("%1 en la copia, %2 antes de copiar, %3 al acabar").arg(enCopia).arg(antesDeLaCopia).arg(durante)));

    // A copy that cannot be written says which file, and fails.
    const QString sinCarpeta = dir.filePath(QStringLiteral("no-existe/copia.sqlite"));
    // The folder no-existe was never made, so the partial file cannot be created; the message
    // names that file, not the final one.
    copiar.start(QStringLiteral(COMANDAS_SERVICIO_BIN), {QStringLiteral("--base-datos"), base, QStringLiteral("--copia"), sinCarpeta});
    QVERIFY(copiar.waitForFinished(30000));
    QCOMPARE(copiar.exitCode(), 1);
    const QString error = QString::fromUtf8(copiar.readAllStandardError());
    QVERIFY2(error.startsWith(QStringLiteral("comandas-servicio: no se puede crear la copia %1.parcial: ").arg(sinCarpeta)),
             qPrintable(error));
}

void TestServicioAlmacen::idsAcotadosPorFilasYBytes()
{
    using servicio::CambiosHechos;
    // Held to the end of the test, since all the objects below work on the store of the running
    // service.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    // Answers as long as a document's lines: the bytes bound comes first.
    const std::string lineas(1000, 'x');
    // At about 1000 bytes an answer, 200,000 bytes are reached near row 200, long before the
    // 100,000 rows.
    const servicio::LimitesCambios limites{CambiosHechos::kVidaSegundos, 100'000, 200'000};
    // Pruned every so many rows: the store may pass its bound by those rows.
    const std::int64_t holgura = 256 * 1100;
    const std::int64_t momento = 1'800'000'000;
    const auto guardar = [&](CambiosHechos &cambios, int desde, int hasta) {
        // One transaction for the whole range, whose end is left out: 0 to 2000 saves id0 to
        // id1999.
        servicio::Almacen::Escritura t(s->almacen());
        for (int i = desde; i < hasta; ++i)
            cambios.guardar("1", "u", "id" + std::to_string(i), {lineas, "0123456789abcdef"}, momento);
        t.commit();
    };
    {
        CambiosHechos cambios(s->almacen(), limites);
        guardar(cambios, 0, 2000);
        const CambiosHechos::Tamano t = cambios.tamano();
        QVERIFY2(t.bytes <= limites.bytes + holgura, qPrintable(QString::number(t.bytes)));
        // Follows from the bytes: 200,000 + 281,600 = 481,600, and at 1000 or more a row that is
        // at most 481 rows.
        QVERIFY(t.filas < 500);
        // The oldest went; the newest stay, with what their request asked for.
        QVERIFY(!cambios.hecho("1", "u", "id0"));
        QCOMPARE(cambios.hecho("1", "u", "id1999")->huella, std::string("0123456789abcdef"));
    }
    // Read from the file again, what it keeps is counted again: it stays bounded.
    CambiosHechos otra(s->almacen(), limites);
    guardar(otra, 2000, 3000);
    QVERIFY(otra.tamano().bytes <= limites.bytes + holgura);
    QVERIFY(otra.hecho("1", "u", "id2999"));
    // Rows past the row bound go too, small as they are.
    CambiosHechos pocas(s->almacen(), {CambiosHechos::kVidaSegundos, 300, CambiosHechos::kMaximoBytes});
    {
        servicio::Almacen::Escritura t(s->almacen());
        for (int i = 0; i < 1000; ++i)
            pocas.guardar("2", "v", "ok" + std::to_string(i), {"\"OK\"", ""}, momento);
        t.commit();
    }
    // 300 rows plus up to 256 added between prunings: at most 556 of the 1000 saved.
    QVERIFY(pocas.tamano().filas <= 300 + 256);
}

void TestServicioAlmacen::semillaConPrecioDeTresDecimales()
{
    std::ifstream fichero(COMANDAS_SEMILLA_DEMO);
    nlohmann::json semilla = nlohmann::json::parse(fichero);
    // Changed only in the parsed copy, not in the seed file. The third decimal is half a cent,
    // which no whole number of cents can hold.
    semilla["carta"][0]["articulos"][0]["precio"] = 2.675;
    const std::string nombre = semilla["carta"][0]["articulos"][0]["nombre"].get<std::string>();
    QTemporaryDir dir;
    try {
        // The constructor itself must throw; QFAIL is reached only if it accepted the seed.
        servicio::Almacen almacen(dir.filePath(QStringLiteral("tres.sqlite")).toStdString(), semilla);
        QFAIL("a seed with a price of three decimals was taken");
    } catch (const std::runtime_error &e) {
        const std::string motivo = e.what();
        // The reason must let someone find the entry in the seed: the article's name and the price
        // just as written, not rounded to 2.68.
        QVERIFY2(motivo.find("«" + nombre + "» el precio 2.675") != std::string::npos, motivo.c_str());
        QVERIFY2(motivo.find("céntimos") != std::string::npos, motivo.c_str());
    }
}

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestServicioAlmacen)
#include "test_servicio_almacen.moc"
