/*
 * Checks how command-line arguments and settings text become a servicio::Opciones, and the exact
 * message given when either is refused. The accepting tests compare the result field by field. The
 * refusing ones are table driven: Qt Test runs the slot ending in _data first, then the slot of
 * the same name once per row, and errorDe turns the exception into text to compare.
 */
#include "arranque/opciones.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

// How the service reads its command line and the settings file an installation gives it.
class TestServicioArranque final : public QObject
{
    Q_OBJECT

private slots:
    void ficheroDeAjustes();
    void ajustesQueNoValen_data();
    void ajustesQueNoValen();
    void lineaDeOrdenes();
    void ordenesQueNoValen_data();
    void ordenesQueNoValen();
};

namespace {

// The error a reading throws, or nothing when it reads.
QString errorDe(const std::function<void()> &leer)
{
    // Only std::runtime_error counts as a refusal; any other exception type passes through and
    // fails the test.
    try {
        leer();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    // Every row expects a non-empty message, so input that is wrongly accepted fails the
    // comparison here.
    return {};
}

} // namespace

void TestServicioArranque::ficheroDeAjustes()
{
    // One text mixes the layouts that must read alike: comment and blank lines, an indented key
    // with no spaces round the equals sign, a comment after a value, and a CRLF ending whose
    // carriage return must not stay in the path.
    std::istringstream fichero("# Ajustes\n"
                               "\n"
                               "direccion = 0.0.0.0\n"
                               "  puerto=8080   # el de la red del restaurante\n"
                               "base-datos = /var/lib/comandas-servicio/comandas.sqlite\r\n"
                               "semilla = /usr/share/comandas-servicio/demo.json\n"
                               "cola-impresion = /var/spool/comandas-servicio\n");
    servicio::Opciones o;
    servicio::leerAjustes(fichero, "ajustes.conf", o);
    QCOMPARE(o.direccion, std::string("0.0.0.0"));
    QCOMPARE(o.puerto, 8080);
    QCOMPARE(o.baseDatos, std::string("/var/lib/comandas-servicio/comandas.sqlite"));
    QCOMPARE(o.semilla, std::string("/usr/share/comandas-servicio/demo.json"));
    QCOMPARE(o.colaImpresion, std::string("/var/spool/comandas-servicio"));
    QVERIFY(!o.fallos);
}

void TestServicioArranque::ajustesQueNoValen_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("error");
    // The command line takes --permitir-fallos, but the file must refuse the same name as a key.
    QTest::newRow("clave desconocida") << "puerto = 8000\npermitir-fallos = si\n"
                                       << "a.conf, línea 2: clave desconocida «permitir-fallos»";
    QTest::newRow("sin igual") << "# x\ndireccion 0.0.0.0\n" << "a.conf, línea 2: falta «=» entre la clave y su valor";
    // The whole value must be a number: 80a is refused, not read as 80.
    QTest::newRow("puerto con letras") << "puerto = 80a\n" << "a.conf, línea 1: puerto no válido: «80a» (de 0 a 65535)";
    QTest::newRow("puerto grande") << "puerto = 70000\n" << "a.conf, línea 1: puerto no válido: «70000» (de 0 a 65535)";
    // The equals sign is there, so this fails as an empty port and not as a missing sign.
    QTest::newRow("puerto vacío") << "puerto =\n" << "a.conf, línea 1: puerto no válido: «» (de 0 a 65535)";
    QTest::newRow("puerto negativo") << "puerto = -1\n" << "a.conf, línea 1: puerto no válido: «-1» (de 0 a 65535)";
}

void TestServicioArranque::ajustesQueNoValen()
{
    QFETCH(QString, texto);
    QFETCH(QString, error);
    std::istringstream fichero(texto.toStdString());
    servicio::Opciones o;
    QCOMPARE(errorDe([&] { servicio::leerAjustes(fichero, "a.conf", o); }), error);
}

void TestServicioArranque::lineaDeOrdenes()
{
    QTemporaryDir dir;
    const std::string ajustes = dir.filePath(QStringLiteral("servicio.conf")).toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before leerOpciones opens it.
    std::ofstream(ajustes) << "direccion = 0.0.0.0\npuerto = 8080\ncola-impresion = /var/spool/x\n";

    // In turn: what follows the file overrides it, what comes before it is overridden.
    servicio::Opciones porDefecto;
    // Neither the arguments nor the file set semilla, so this value must survive from the defaults
    // passed in.
    porDefecto.semilla = "demo.json";
    const servicio::Opciones o = servicio::leerOpciones(
        {"--puerto", "9000", "--ajustes", ajustes, "--base-datos", "/tmp/b.sqlite", "--direccion", "127.0.0.1",
         "--pedidos-de-ejemplo", "--copia", "/tmp/copia.sqlite"},
        porDefecto);
    // The 9000 given before --ajustes gives way to the file's 8080, while the later --direccion
    // replaces the file's 0.0.0.0.
    QCOMPARE(o.puerto, 8080);
    QCOMPARE(o.direccion, std::string("127.0.0.1"));
    QCOMPARE(o.baseDatos, std::string("/tmp/b.sqlite"));
    QCOMPARE(o.colaImpresion, std::string("/var/spool/x"));
    QCOMPARE(o.semilla, std::string("demo.json"));
    QCOMPARE(o.copia, std::string("/tmp/copia.sqlite"));
    // No argument mentions change ids, so idsDeCambio must be on by default.
    QVERIFY(o.ejemplos && o.idsDeCambio && !o.fallos && !o.ayuda && !o.version);

    const servicio::Opciones otras = servicio::leerOpciones({"--sin-ids-de-cambio", "--permitir-fallos", "--version"});
    QVERIFY(!otras.idsDeCambio && otras.fallos && otras.version);
    QVERIFY(servicio::leerOpciones({"-h"}).ayuda);
}

void TestServicioArranque::ordenesQueNoValen_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("error");
    QTest::newRow("desconocida") << QStringList{"--puerta", "80"} << "opción desconocida: --puerta";
    QTest::newRow("sin guiones") << QStringList{"puerto", "80"} << "opción desconocida: puerto";
    // An option that needs a value comes last, with nothing after it to take.
    QTest::newRow("falta el valor") << QStringList{"--base-datos"} << "falta el valor de --base-datos";
    // Same wording as for the file, without the file name and line in front.
    QTest::newRow("puerto") << QStringList{"--puerto", "8o"} << "puerto no válido: «8o» (de 0 a 65535)";
    QTest::newRow("ajustes que no hay") << QStringList{"--ajustes", "/no/existe.conf"}
                                        << "no se puede abrir el fichero de ajustes /no/existe.conf";
}

void TestServicioArranque::ordenesQueNoValen()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, error);
    std::vector<std::string> args;
    for (const QString &a : argumentos)
        args.push_back(a.toStdString());
    QCOMPARE(errorDe([&] { servicio::leerOpciones(args); }), error);
}

QTEST_GUILESS_MAIN(TestServicioArranque)
#include "test_servicio_arranque.moc"
