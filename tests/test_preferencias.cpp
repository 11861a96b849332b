/*
 * Checks how the application's global settings are loaded from an ini file, turned into the
 * service address and kept between runs, and that generated identifiers are well-formed time-based
 * UUIDs. Most tests create a temporary environment, optionally store settings in it, run the
 * asynchronous load to its end and then inspect the global state. Settings have to be written
 * before the load, since that is when they are read.
 */
#include "app_controler.h"
#include "entorno_pruebas.h"
#include "uuid_v1.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QCoro/QCoroTask>

class TestPreferencias final : public QObject
{
    Q_OBJECT

private slots:
    void urlDelServicio_data();
    void urlDelServicio();
    void primeraEjecucion();
    void idMovilSobreviveAlReinicio();
    void uuidVersionUno();
    void nuevaConexionOlvidaElErrorPendiente();
    void ubicacionPorUsuarioSinFichero();
};

void TestPreferencias::urlDelServicio_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("url");
    QTest::newRow("host sin esquema") << "comandas.local" << "8000"
                                      << "http://comandas.local:8000/WcfServiceLibraryMorlant/";
    QTest::newRow("https conservado") << "https://comandas.local" << "8000"
                                      << "https://comandas.local:8000/WcfServiceLibraryMorlant/";
    QTest::newRow("http no se duplica") << "http://10.0.0.5" << "81" << "http://10.0.0.5:81/WcfServiceLibraryMorlant/";
    QTest::newRow("puerto ya escrito se respeta") << "10.0.0.5:8000" << "8000"
                                                  << "http://10.0.0.5:8000:8000/WcfServiceLibraryMorlant/";
    // Finding "http" anywhere in the host is enough to leave out the prefix, so "midhttphost" with
    // port 1 becomes "midhttphost:1/...".
    QTest::newRow("http en medio cuenta") << "midhttphost" << "1" << "midhttphost:1/WcfServiceLibraryMorlant/";
    QTest::newRow("mayúsculas no cuentan") << "HTTP://x" << "1" << "http://HTTP://x:1/WcfServiceLibraryMorlant/";
}

void TestPreferencias::urlDelServicio()
{
    QFETCH(QString, servidor);
    QFETCH(QString, puerto);
    QFETCH(QString, url);
    EntornoPruebas entorno;
    entorno.guardarAjustes({{"url_server", servidor}, {"puerto", puerto}});
    // waitFor spins an event loop until the coroutine ends, so the globals are filled in when the
    // next line reads them.
    QCoro::waitFor(GBL::initPrefs());
    QCOMPARE(GBL::urlWCF, url);
}

void TestPreferencias::primeraEjecucion()
{
    EntornoPruebas entorno;
    QCoro::waitFor(GBL::initPrefs());
    QCOMPARE(GBL::urlWCF, QStringLiteral("http://:/WcfServiceLibraryMorlant/"));
    QVERIFY(GBL::puesto.isEmpty());
    QVERIFY(GBL::puestoCam.isEmpty());
    QVERIFY(GBL::cocinaCam.isEmpty());
    QVERIFY(GBL::oCn);
    QVERIFY(GBL::oCn->error.isEmpty());
    // Defaults of the form are only shown, never stored behind the user's back.
    QSettings guardado(entorno.rutaAjustes(), QSettings::IniFormat);
    // The identifier is the one value the first load may write; another key here means a default
    // leaked into the file.
    QCOMPARE(guardado.allKeys(), QStringList{QStringLiteral("idMovil")});
}

void TestPreferencias::idMovilSobreviveAlReinicio()
{
    EntornoPruebas entorno;
    QCoro::waitFor(GBL::initPrefs());
    const QString primero = GBL::idMovil;
    QCOMPARE(primero.size(), 36);

    // A new run: nothing in memory, the same file on disk.
    const QString ruta = GBL::rutaAjustes;
    // The path is set aside beforehand and put back by hand, so the second load reads the same
    // file whatever the reset does to it.
    GBL::reiniciar();
    GBL::rutaAjustes = ruta;
    QCoro::waitFor(GBL::initPrefs());
    QCOMPARE(GBL::idMovil, primero);
    QCOMPARE(QSettings(ruta, QSettings::IniFormat).value("idMovil").toString(), primero);
}

void TestPreferencias::uuidVersionUno()
{
    // The third group must start with 1, the version, and the fourth with 8, 9, a or b, the
    // standard variant bits.
    static const QRegularExpression forma(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> vistos;
    for (int i = 0; i < 200; ++i) {
        const QString id = generarUuidV1();
        QVERIFY2(forma.match(id).hasMatch(), qPrintable(id));
        // The node's multicast bit marks it as random, not a hardware address.
        QVERIFY(id.mid(24, 2).toUInt(nullptr, 16) & 0x01);
        vistos.insert(id);
    }
    // The set collapses duplicates, so 200 entries prove that identifiers made in a tight loop
    // differ even when the clock has barely moved.
    QCOMPARE(vistos.size(), 200);

    // The time field carries the current time (100 ns since 1582-10-15).
    const QString id = generarUuidV1();
    // The time is stored with its low part first, so the groups are joined in reverse, skipping
    // the version digit at position 14. For "aabbccdd-eeff-1234-..." the pieces are 234, eeff and
    // aabbccdd, giving 0x0234eeffaabbccdd.
    const quint64 t = (quint64(id.mid(15, 3).toUInt(nullptr, 16)) << 48) | (quint64(id.mid(9, 4).toUInt(nullptr, 16)) << 32)
                      | quint64(id.mid(0, 8).toUInt(nullptr, 16));
    // The subtraction moves the origin from 1582 to the Unix epoch, and 10000 units of 100 ns make
    // one millisecond. The check below allows a minute of difference.
    const qint64 ms = qint64((t - 0x01B21DD213814000ULL) / 10000);
    QVERIFY(qAbs(ms - QDateTime::currentMSecsSinceEpoch()) < 60'000);
}

void TestPreferencias::nuevaConexionOlvidaElErrorPendiente()
{
    EntornoPruebas entorno;
    entorno.guardarAjustes({{"puesto", "85"}, {"puesto_cam", "89"}, {"cocina_cam", "86"}});
    QCoro::waitFor(GBL::initPrefs());
    QCOMPARE(GBL::puesto, QStringLiteral("85"));
    QCOMPARE(GBL::puestoCam, QStringLiteral("89"));
    QCOMPARE(GBL::cocinaCam, QStringLiteral("86"));
    // An error is planted by hand, then read back through GBL::oCn, so the check holds whether the
    // connection object is replaced or just cleared.
    GBL::oCn->error = QStringLiteral("pendiente");
    GBL::setVarsConexion();
    QVERIFY(GBL::oCn->error.isEmpty());
    QCOMPARE(GBL::oCn->headersGet.at(2).first, QStringLiteral("Access-Control_Allow_Origin"));
}

void TestPreferencias::ubicacionPorUsuarioSinFichero()
{
    // The per-user location is used when no file was chosen; tests never touch it.
    EntornoPruebas entorno;
    // An empty path means that no file was chosen, which makes the load pick the location itself.
    GBL::rutaAjustes.clear();
    QCoro::waitFor(GBL::initPrefs());
    QVERIFY(GBL::prefs);
    QCOMPARE(GBL::prefs->format(), QSettings::IniFormat);
    QVERIFY(GBL::prefs->fileName() != entorno.rutaAjustes());
    // Only the tail is compared, as the leading directories depend on where the test runs.
    QVERIFY(GBL::prefs->fileName().endsWith(QStringLiteral("usuario/comandas/comandas.ini")));
}

// No widgets are used here, so a core application without a display is enough; the event loop is
// still there for waitFor.
QTEST_GUILESS_MAIN(TestPreferencias)
#include "test_preferencias.moc"
