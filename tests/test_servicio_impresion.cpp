// Printing: the order and comment tickets left in the spool, nothing to print, a spool that cannot
// be written, and a ticket's text broken into lines.
#include "app_controler.h"
#include "pedidos_prueba.h"
#include "reglas/impresion.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The files of the print spool, in name order, hidden ones too.
QStringList ficherosEnCola(const QString &carpeta)
{
    // QDir::Hidden matters here: without it a leftover dot file would not be listed, and the
    // counts in the tests would still hold. A folder that does not exist gives an empty list, the
    // same as an empty spool.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Reads the ticket as UTF-8 and splits it at its newlines. A final newline makes split() add an
// empty last piece, which is dropped; a blank line inside the ticket stays. A file that cannot be
// opened gives an empty list.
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

} // namespace

// Qt Test runs init() and cleanup() around each data row, not just around each function, so every
// row has its own iniciar() and terminar(); the exact file counts rely on that. QObject stays
// first among the bases because moc requires it.
class TestServicioImpresion final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void imprimirComandaDejaUnTicket_data();
    void imprimirComandaDejaUnTicket();
    void colaEnOtraCarpeta();
    void nadaQueImprimir();
    void impresionQueFalla();
    void partirTicket_data();
    void partirTicket();
};

void TestServicioImpresion::imprimirComandaDejaUnTicket_data()
{
    // An empty codigo skips the log-in, and the ticket then names the workstation instead of a
    // waiter.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("camarero");
    QTest::newRow("con el camarero identificado") << QStringLiteral("1234") << QStringLiteral("Marta");
    QTest::newRow("sin identificar, el puesto") << QString() << QStringLiteral("Puesto 89");
}

void TestServicioImpresion::imprimirComandaDejaUnTicket()
{
    QFETCH(QString, codigo);
    QFETCH(QString, camarero);
    cargarSala();
    if (!codigo.isEmpty())
        QVERIFY(ok(GBL::oCn->cambiarDeUsuario(codigo)));
    const QString mesa = abrirPrimeraMesa();
    esperar(GBL::oCn->describirMesa(QStringLiteral("Cumpleaños")));
    // Croquetas is ordered twice, one unit each time, and has to reach the ticket as a single "2
    // x" dish.
    for (const char *nombre : {"Croquetas de jamón", "Croquetas de jamón", "Jamón ibérico de bellota", "Caña"})
        QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QString::fromUtf8(nombre))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const QString largo = QStringLiteral("Croquetas de jamón ibérico con salsa de tomate casera y pan");
    esperar(GBL::oCn->cambiarNombreArt(GBL::lstDocActual.first().morlantID, largo));
    // The awaited value is true on failure: a good comment gives false here, and impresionQueFalla
    // expects true. The second argument asks for a printed ticket; with false the comment leaves
    // no file.
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    QVERIFY(!esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Solo en pantalla"), false)));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));

    // Two new files, the comment's first; nothing half-written is left behind.
    const QStringList ficheros = ficherosEnCola(s->colaImpresion());
    QCOMPARE(ficheros.size(), 2);
    // The digits come in fixed widths, so name order follows the leading date and time fields, and
    // at(0) and at(1) below can stand for first and second. The anchors reject a name with
    // anything added.
    static const QRegularExpression nombre(QStringLiteral("^\\d{8}T\\d{6}\\.\\d{3}Z-\\d{6}-(comentario|comanda)\\.txt$"));
    for (const QString &f : ficheros)
        QVERIFY2(nombre.match(f).hasMatch(), qPrintable(f));
    QVERIFY(ficheros.at(0).endsWith(QLatin1String("-comentario.txt")));
    QVERIFY(ficheros.at(1).endsWith(QLatin1String("-comanda.txt")));

    const QString fecha = QStringLiteral("Fecha: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList comanda = lineasDeFichero(QDir(s->colaImpresion()).filePath(ficheros.at(1)));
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
    // The name is 59 characters long. After "2 x " the words up to "salsa" reach column 40, and "
    // de" would make 43, past the limit of 42, so the rest goes to a second row indented by four.
    // Searching the joined text also proves that heading, rule, dish and courses follow one
    // another directly.
    QVERIFY2(todo.contains(QStringLiteral("Cocina caliente\n%1\n2 x Croquetas de jamón ibérico con salsa\n"
                                          "    de tomate casera y pan\n    Plato 1: 2\n")
                               .arg(QString(42, QLatin1Char('-')))),
             qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("Cocina fría\n%1\n1 x Jamón ibérico de bellota\n    Plato 1: 1\n")
                               .arg(QString(42, QLatin1Char('-')))),
             qPrintable(todo));
    // The drink was ordered with course 1 like the dishes, so it is not the course that keeps it
    // off the ticket.
    QVERIFY(!todo.contains(QStringLiteral("Caña")));
    QVERIFY(todo.contains(QStringLiteral("Comentarios:\n- Sin sal\n")));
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
    QCOMPARE(despues.mid(0, 2), ficheros);
    QCOMPARE(lineasDeFichero(QDir(s->colaImpresion()).filePath(ficheros.at(1))), comanda);
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicioImpresion::colaEnOtraCarpeta()
{
    // A spooler's folder of its own, as an installed service has it.
    QTemporaryDir spool;
    // Assigning alone would build the new service while the old one still lives, since make_unique
    // runs before the old pointer is released. reset() ends the old one first.
    s.reset();
    s = std::make_unique<ServicioPrueba>(servicio::OpcionesServidor{.colaImpresion = spool.filePath("cola").toStdString()});
    cargarSala();
    abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->imprimirComanda()));
    const QStringList ficheros = ficherosEnCola(spool.filePath("cola"));
    QCOMPARE(ficheros.size(), 1);
    QVERIFY(ficheros.first().endsWith(QLatin1String("-comanda.txt")));
    const QDir junto = QFileInfo(QString::fromStdString(s->almacen().db().getFilename())).dir();
    QVERIFY(!junto.exists(QStringLiteral("cola-impresion")));
}

void TestServicioImpresion::nadaQueImprimir()
{
    cargarSala();
    abrirPrimeraMesa();
    // A drink goes to no kitchen printer.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Caña"))->idArticulo, 0)));
    // ok() is false for an empty print as well as for a failed one; the dialog's text and colour
    // tell them apart.
    QVERIFY(!ok(GBL::oCn->imprimirComanda()));
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("No hay nada que imprimir para cocina"));
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF81C784));
    QVERIFY(ficherosEnCola(s->colaImpresion()).isEmpty());
}

void TestServicioImpresion::impresionQueFalla()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    // A file where the spool folder should be: no ticket can be written.
    QFile estorbo(s->colaImpresion());
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();

    QVERIFY(!ok(GBL::oCn->imprimirComanda()));
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("No se pudo imprimir la comanda: ")),
             qPrintable(s->dialogos.vistos.last().texto));
    // The client shows a failed print in blue.
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF64B5F6));
    {
        // The block drops the statement and the lock before the next request. Kept longer, the
        // lock would stall any service work that needs it while this thread waits for the answer.
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(), "SELECT COUNT(*) FROM lineas WHERE enviada = 1");
        q.executeStep();
        QCOMPARE(q.getColumn(0).getInt(), 0);
    }

    // A comment that could not be printed is not kept, so sending it again shows it once.
    QVERIFY(esperar(GBL::oCn->enviarComentarioCocina(QStringLiteral("Sin sal"), true)));
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(QStringLiteral("No se pudo imprimir el comentario: ")),
             qPrintable(s->dialogos.vistos.last().texto));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(pedidoDeMesa(mesa)->lstPlatos.size(), 1);
}

void TestServicioImpresion::partirTicket_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QStringList>("lineas");
    QTest::newRow("cabe") << QStringLiteral("Sin sal") << 42 << QStringList{"Sin sal"};
    // "uno dos" is exactly 7 wide: a line may fill its width.
    QTest::newRow("entre palabras") << QStringLiteral("uno dos tres") << 7 << QStringList{"uno dos", "tres"};
    QTest::newRow("palabra más larga que la línea") << QStringLiteral("abcdefghij") << 4
                                                     << QStringList{"abcd", "efgh", "ij"};
    // The long word starts on a new line instead of filling up the one with "ab". Its rest "efg"
    // plus " x" would be 5 wide, over 4, so "x" goes on alone.
    QTest::newRow("tras una palabra larga sigue la línea") << QStringLiteral("ab abcdefg x") << 4
                                                            << QStringList{"ab", "abcd", "efg", "x"};
    QTest::newRow("saltos, tabuladores y retornos") << QStringLiteral("a\tb\nc\r\nd") << 42 << QStringList{"a b", "c", "d"};
    QTest::newRow("línea en blanco") << QStringLiteral("a\n\nb") << 42 << QStringList{"a", "", "b"};
    // An empty text still gives one line, an empty one.
    QTest::newRow("vacío") << QString() << 42 << QStringList{""};
    // Seven characters but 13 bytes in UTF-8, so counting bytes would break it at the space.
    QTest::newRow("acentos cuentan uno") << QStringLiteral("ñññ ñññ") << 7 << QStringList{"ñññ ñññ"};
    // Each emoji is four bytes in UTF-8 and two units in a QString, yet counts as one: two fit in
    // a width of 2.
    QTest::newRow("emoji enteros") << QStringLiteral("🍰🍰🍰") << 2 << QStringList{"🍰🍰", "🍰"};
}

void TestServicioImpresion::partirTicket()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QStringList, lineas);
    QStringList partes;
    // The pieces come back through UTF-8, so a cut inside a character would turn into replacement
    // characters and fail the comparison.
    for (const std::string &l : servicio::partirEnLineas(texto.toStdString(), std::size_t(ancho)))
        partes << QString::fromStdString(l);
    QCOMPARE(partes, lineas);
}

QTEST_GUILESS_MAIN(TestServicioImpresion)
#include "test_servicio_impresion.moc"
