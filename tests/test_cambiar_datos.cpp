/*
 * Takes the line editor from its opening arguments to the request it sends. A helper builds the
 * controller from an argument list, the tests press its keys as a waiter would, and the outcome is
 * read from its rows, its dialogs, its closing signal and the requests that reached the service.
 * Table-driven tests cover rows, typing, signs, checks and rights; the last two change a document
 * on the demo data. Area, table and document live in the GBL globals, which is why they are
 * rebuilt before each case and adjusted before the controller is opened.
 */
#include "app_controler.h"
#include "cambiar_datos_articulo_controller.h"
#include "numero_texto.h"
#include "servicio_prueba.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(QList<double>)

namespace {

// platos may hold fewer than four entries: value(i) gives 0 past the end, so {} makes a line with
// no units on any course. decUdsVentas is 3, more than the area decimals these tests set (0, 1 or
// 2), so in the typing tests the area's limit is the one that shows.
DRowArtDocActual lineaDe(double uds, double regalo, double precio, QList<qint64> platos, bool gestiona = true)
{
    DRowArtDocActual l;
    l.morlantID = 77;
    l.nombre = QStringLiteral("Caña");
    l.tipoLinea = 1;
    l.uds = uds;
    l.udsRegalo = regalo;
    l.precio = precio;
    l.udsPlato1 = platos.value(0);
    l.udsPlato2 = platos.value(1);
    l.udsPlato3 = platos.value(2);
    l.udsPlato4 = platos.value(3);
    l.gestionaPlatos = gestiona;
    l.decUdsVentas = 3;
    return l;
}

// A plato of 0 stands for an article without a default course, which takes the UP1 row off the
// editor. The default of 2 comes back as platos=2 in the query test.
DRowArticuloCarta articuloPeso(qint64 plato = 2)
{
    DRowArticuloCarta a;
    a.idArticulo = 501;
    a.nombre = QStringLiteral("Chuletón");
    a.soloPeso = true;
    a.platoDefecto = plato;
    a.decUdsVentas = 3;
    return a;
}

} // namespace

// The line editor's rules, on its controller with scripted dialogs; its query against the
// reference service.
class TestCambiarDatos final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filasSegunApertura_data();
    void filasSegunApertura();
    void teclado_data();
    void teclado();
    void masMenos_data();
    void masMenos();
    void comprobaciones_data();
    void comprobaciones();
    void consulta();
    void derechos_data();
    void derechos();
    void pesoDevuelveElValor();
    void lineaCambiadaEnElServicio();
    void pesadoPerdidoCierra();

private:
    void abrir(const QVariantList &argumentos);
    // As a waiter on the demo: the first area with its card, its first table opened.
    static bool abrirMesaDemo();

    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<CambiarDatosArticuloController> ctl;
};

// Qt Test runs this before each data row as well as each plain test, so area rights, decimals or a
// table state set by one case do not leak into the next.
void TestCambiarDatos::init()
{
    s = std::make_unique<ServicioPrueba>();
    GBL::rowAV = DRowAreaVenta();
    GBL::rowAV.numDecUds = 2;
    GBL::rowMesaActual = DRowMesa();
    GBL::rowMesaActual.estadoMesa = 1;
    GBL::rowMesaActual.idDocHotel = 5;
    // With an empty copy the line under test counts as one added during this visit, and the limits
    // on lowering units or changing the price do not apply to it. The rights test fills the copy
    // to get the other case.
    GBL::lstDocActualCopia.clear();
}

void TestCambiarDatos::cleanup()
{
    // The controller goes first, while the service it was opened against still exists.
    ctl.reset();
    s.reset();
}

bool TestCambiarDatos::abrirMesaDemo()
{
    // waitFor runs the event loop until the coroutine ends, so the steps follow one another
    // strictly. A failed call or an empty list ends the opening with false, which the callers turn
    // into a test failure through QVERIFY.
    if (!QCoro::waitFor(GBL::oCn->getAreasventa()) || GBL::lstAV.isEmpty())
        return false;
    // Replaces the area prepared by init, its decimals and rights included, and is in place before
    // the card and the tables are requested.
    GBL::rowAV = GBL::lstAV.first();
    if (!QCoro::waitFor(GBL::oCn->getCarta()) || !QCoro::waitFor(GBL::oCn->getMesasAndDocs()) || GBL::lstMesas.isEmpty())
        return false;
    GBL::rowMesaActual = GBL::lstMesas.first();
    return QCoro::waitFor(GBL::oCn->openMesaAndDoc(GBL::rowMesaActual.idMesa, 2));
}

// The arguments go by position: the document's line, the card article, the price-only flag and,
// for a loose weight, the starting value. They must be set before onInit, which the tests rely on
// to have the rows ready. A second call in the same test drops the previous controller.
void TestCambiarDatos::abrir(const QVariantList &argumentos)
{
    ctl = std::make_unique<CambiarDatosArticuloController>();
    ctl->setArgumentos(argumentos);
    ctl->onInit();
}

// The first argument list element that is valid decides the kind of opening; with neither line nor
// article, the fourth element is a weight on its own. seleccion is an index into the seven rows,
// hidden ones included, so PRECIO is 2 even when it is the single row shown.
void TestCambiarDatos::filasSegunApertura_data()
{
    QTest::addColumn<QVariantList>("argumentos");
    QTest::addColumn<QStringList>("visibles");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<int>("seleccion");
    QTest::addColumn<QString>("titulo");
    const QVariant linea = QVariant::fromValue(lineaDe(3, 0, 2.5, {2, 1, 0, 0}));
    // A compound line leaves just its price to edit: its units and courses stay hidden although
    // the line carries 2 units, both on the first course.
    DRowArtDocActual compuesta = lineaDe(2, 0, 9, {2, 0, 0, 0});
    compuesta.fichaCompuestos = true;
    QTest::newRow("línea por platos") << QVariantList{linea, QVariant(), false}
                                      << QStringList{"UDS", "UDSREG", "PRECIO", "UP1", "UP2", "UP3", "UP4"}
                                      << QStringList{"Uds", "Invit.", "Precio", "Uds P 1º", "Uds P 2º", "Uds P 3º", "Uds P 4º"}
                                      << 0 << QStringLiteral("Caña");
    QTest::newRow("línea sin platos")
        << QVariantList{QVariant::fromValue(lineaDe(3, 0, 2.5, {}, false)), QVariant(), false}
        << QStringList{"UDS", "UDSREG", "PRECIO"} << QStringList{"Uds", "Invit.", "Precio"} << 0 << QStringLiteral("Caña");
    QTest::newRow("solo precio") << QVariantList{linea, QVariant(), true} << QStringList{"PRECIO"}
                                 << QStringList{"Precio"} << 2 << QStringLiteral("Caña");
    QTest::newRow("línea de compuesto") << QVariantList{QVariant::fromValue(compuesta), QVariant(), false}
                                        << QStringList{"PRECIO"} << QStringList{"Precio"} << 0 << QStringLiteral("Caña");
    // For a card article the UP1 row changes meaning: it holds the course number, titled "Plato
    // Nº", instead of the units on the first course.
    QTest::newRow("artículo al peso") << QVariantList{QVariant(), QVariant::fromValue(articuloPeso()), false}
                                      << QStringList{"UDS", "UP1"} << QStringList{"Uds", "Plato Nº"} << 0
                                      << QStringLiteral("Chuletón");
    QTest::newRow("artículo al peso sin plato") << QVariantList{QVariant(), QVariant::fromValue(articuloPeso(0)), false}
                                                << QStringList{"UDS"} << QStringList{"Uds"} << 0
                                                << QStringLiteral("Chuletón");
    QTest::newRow("peso suelto") << QVariantList{QVariant(), QVariant(), false, 1.25} << QStringList{"UDS"}
                                 << QStringList{"Peso"} << 0 << QString();
}

void TestCambiarDatos::filasSegunApertura()
{
    QFETCH(QVariantList, argumentos);
    QFETCH(QStringList, visibles);
    QFETCH(QStringList, titulos);
    QFETCH(int, seleccion);
    QFETCH(QString, titulo);
    abrir(argumentos);
    // The list keeps its seven rows in the same order whatever is opened, and hiding is done
    // through lVisible. The other tests depend on this when they use fixed indices: 0 units, 2
    // price, 3 and 4 the first two courses.
    QCOMPARE(ctl->lstDatos().size(), 7);
    QStringList codigos, vistos;
    for (const DRowDatosArtCambiar &f : ctl->lstDatos()) {
        codigos << f.codigo;
        if (f.lVisible)
            vistos << f.codigo;
    }
    QCOMPARE(codigos, (QStringList{"UDS", "UDSREG", "PRECIO", "UP1", "UP2", "UP3", "UP4"}));
    QCOMPARE(vistos, visibles);
    QStringList etiquetas;
    for (const DRowDatosArtCambiar &f : ctl->lstDatos()) {
        if (f.lVisible)
            etiquetas << f.titulo;
    }
    QCOMPARE(etiquetas, titulos);
    QCOMPARE(ctl->indiceSel(), seleccion);
    QCOMPARE(ctl->nameArticulo(), titulo);
    // A price shown never has "-" and "+".
    QVERIFY(!ctl->lstDatos().at(2).lVisible || !ctl->lstDatos().at(2).lMasMenos);
}

// fila is the row index, 0 for units and 2 for price. Each case starts from a line with 2 units at
// 2.5, so the unknown key leaves "2.0", while a first digit replaces that value instead of
// extending it.
void TestCambiarDatos::teclado_data()
{
    QTest::addColumn<int>("decimales");   // the area's; the line allows 3
    QTest::addColumn<int>("fila");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("la primera cifra sustituye") << 2 << 0 << QStringList{"5"} << QStringLiteral("5") << 5.0;
    QTest::newRow("cuatro cifras como mucho") << 2 << 0 << QStringList{"1", "2", "3", "4", "5"} << QStringLiteral("1234") << 1234.0;
    QTest::newRow("dos decimales") << 2 << 0 << QStringList{"1", ".", "5", "5", "5"} << QStringLiteral("1.55") << 1.55;
    // Zero decimals in the area still let one digit in after the point: of 1 . 5 5 the last 5 is
    // dropped and 1.5 remains.
    QTest::newRow("sin decimales, uno tras el punto") << 0 << 0 << QStringList{"1", ".", "5", "5"} << QStringLiteral("1.5") << 1.5;
    QTest::newRow("punto primero en el precio") << 0 << 2 << QStringList{"."} << QStringLiteral("0.") << 0.0;
    // The price takes two decimals even with the area at 0, since the area's figure limits the
    // units: 3.999 stops at 3.99.
    QTest::newRow("precio con dos decimales") << 0 << 2 << QStringList{"3", ".", "9", "9", "9"} << QStringLiteral("3.99") << 3.99;
    // A zero typed first becomes "0." with the point already in place. That is also why 0 followed
    // by 5 reads 0.5 and not 5 in the case further down.
    QTest::newRow("C y luego cero") << 2 << 0 << QStringList{"7", "C", "0"} << QStringLiteral("0.") << 0.0;
    QTest::newRow("segundo punto ignorado") << 2 << 0 << QStringList{"2", ".", ".", "5"} << QStringLiteral("2.5") << 2.5;
    QTest::newRow("cero a la izquierda") << 2 << 0 << QStringList{"0", "5"} << QStringLiteral("0.5") << 0.5;
    QTest::newRow("tecla desconocida") << 2 << 0 << QStringList{"x"} << QStringLiteral("2.0") << 2.0;
}

void TestCambiarDatos::teclado()
{
    QFETCH(int, decimales);
    QFETCH(int, fila);
    QFETCH(QStringList, teclas);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    // Overrides the 2 decimals from init, and does so before opening so that the controller works
    // with this figure from the start.
    GBL::rowAV.numDecUds = decimales;
    abrir({QVariant::fromValue(lineaDe(2, 0, 2.5, {2, 0, 0, 0})), QVariant(), false});
    // Row 0 is already selected on opening, so the units are typed without a tap; the price has to
    // be chosen first.
    if (fila != 0)
        ctl->clickValor(fila);
    for (const QString &t : std::as_const(teclas))
        ctl->clickTecla(t);
    QCOMPARE(ctl->lstDatos().at(fila).texto, texto);
    QCOMPARE(ctl->lstDatos().at(fila).valor, valor);
}

// A sign moves the value by one whole unit, and the lower and upper limits depend on what was
// opened. On a line, 0.5 minus 1 gives -0.5, while on a card article it stops at 0; a plain 0
// stays 0 on the line.
void TestCambiarDatos::masMenos_data()
{
    QTest::addColumn<bool>("articulo");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QStringList>("teclas");   // typed first, then the sign
    QTest::addColumn<QChar>("signo");
    QTest::addColumn<double>("valor");
    QTest::newRow("menos en cero se queda") << false << 1 << 0 << QStringList{"C"} << QChar('-') << 0.0;
    QTest::newRow("menos en 0.5, línea") << false << 1 << 0 << QStringList{"0", "5"} << QChar('-') << -0.5;
    QTest::newRow("menos en 0.5, artículo") << true << 1 << 0 << QStringList{"0", "5"} << QChar('-') << 0.0;
    QTest::newRow("más") << false << 1 << 0 << QStringList{"2"} << QChar('+') << 3.0;
    // On an article this row is a course number, so 4 is the top and "+" leaves it there. On a
    // line the same row counts units, and 4 goes on to 5.
    QTest::newRow("más en el plato del artículo hasta 4") << true << 0 << 3 << QStringList{"4"} << QChar('+') << 4.0;
    QTest::newRow("más en un plato de línea sin tope") << false << 0 << 3 << QStringList{"4"} << QChar('+') << 5.0;
}

void TestCambiarDatos::masMenos()
{
    QFETCH(bool, articulo);
    QFETCH(int, decimales);
    QFETCH(int, fila);
    QFETCH(QStringList, teclas);
    QFETCH(QChar, signo);
    QFETCH(double, valor);
    GBL::rowAV.numDecUds = decimales;
    if (articulo)
        abrir({QVariant(), QVariant::fromValue(articuloPeso()), false});
    else
        abrir({QVariant::fromValue(lineaDe(2, 0, 2.5, {2, 0, 0, 0})), QVariant(), false});
    ctl->clickValor(fila);
    for (const QString &t : std::as_const(teclas))
        ctl->clickTecla(t);
    ctl->masMenosClick(signo, fila);
    QCOMPARE(ctl->lstDatos().at(fila).valor, valor);
    // A sign closes the typing that came before it, so the row is no longer in editing mode.
    QVERIFY(!ctl->lEditando());
}

// An empty aviso means both checks must pass; otherwise it is the exact text expected in the
// dialog. The courses are compared with the units without their fraction: 2+1+1 is accepted for
// 4.5, and 1+1+1 is refused for 4.
void TestCambiarDatos::comprobaciones_data()
{
    QTest::addColumn<double>("uds");
    QTest::addColumn<double>("regalo");
    QTest::addColumn<QList<qint64>>("platos");
    QTest::addColumn<bool>("gestiona");
    QTest::addColumn<QString>("aviso");
    const QString suma = QStringLiteral("La suma de las unidades no coincide");
    const QString cero = QStringLiteral("Las unidades no pueden ser 0");
    QTest::newRow("platos que no suman") << 4.0 << 0.0 << QList<qint64>{1, 1, 1, 0} << true << suma;
    QTest::newRow("platos que suman") << 4.0 << 0.0 << QList<qint64>{2, 1, 1, 0} << true << QString();
    QTest::newRow("la fracción no cuenta") << 4.5 << 0.0 << QList<qint64>{2, 1, 1, 0} << true << QString();
    QTest::newRow("sin platos no se mira") << 4.0 << 0.0 << QList<qint64>{1, 0, 0, 0} << false << QString();
    // The courses add up to 0 and so agree with the units, which leaves the zero notice as the
    // reason for the refusal.
    QTest::newRow("unidades e invitación a cero") << 0.0 << 0.0 << QList<qint64>{0, 0, 0, 0} << true << cero;
    QTest::newRow("invitación dentro de las unidades") << 4.0 << 1.0 << QList<qint64>{2, 1, 1, 0} << true << QString();
    // Invited units are part of the total, not an extra: with 4 units of which 1 is invited the
    // courses must add up to 4, so 2+1+1+1 is refused.
    QTest::newRow("invitación contada aparte") << 4.0 << 1.0 << QList<qint64>{2, 1, 1, 1} << true << suma;
}

void TestCambiarDatos::comprobaciones()
{
    QFETCH(double, uds);
    QFETCH(double, regalo);
    QFETCH(QList<qint64>, platos);
    QFETCH(bool, gestiona);
    QFETCH(QString, aviso);
    abrir({QVariant::fromValue(lineaDe(uds, regalo, 2.5, platos, gestiona)), QVariant(), false});
    // Accepted cases ask the two checks directly, with no request sent. Refused ones go through
    // the Aceptar key below, to see the notice and what does not happen after it.
    if (aviso.isEmpty()) {
        QVERIFY(ctl->checkUds());
        QVERIFY(ctl->checkUdsTotal());
        return;
    }
    // A refused check leaves the page open and sends nothing.
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    ctl->clickTecla(QStringLiteral("Aceptar"));
    // The key starts work that finishes later, so the dialog is polled for. Once it is there, the
    // two zero counts that follow mean something.
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Info"));
    QCOMPARE(s->dialogos.vistos.first().texto, aviso);
    QCOMPARE(cierre.size(), 0);
    QCOMPARE(s->consultas("prcs=7").size(), 0);
}

// A line is changed with prcs=7 and its morlantID travels as id_articulo, here 77; a card article
// is added with prcs=8 and its own idArticulo, 501. Whole numbers keep one decimal, so 3 units
// read 3.0. A line sends four course counts, an article a single course number.
void TestCambiarDatos::consulta()
{
    abrir({QVariant::fromValue(lineaDe(3, 0, 2.5, {2, 1, 0, 0})), QVariant(), false});
    QCOMPARE(ctl->textoConsulta(), QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=77&uds=3.0&uds_reg=0.0&precio=2.5"
                                                  "&platos=2,1,0,0"));
    abrir({QVariant(), QVariant::fromValue(articuloPeso()), false});
    QCOMPARE(ctl->textoConsulta(), QStringLiteral("&prcs=8&id_articulo=501&uds=1.0&uds_reg=0.0&platos=2"));
    // Price only: the hidden units go along, no courses.
    abrir({QVariant::fromValue(lineaDe(3, 1, 2.5, {2, 1, 0, 0})), QVariant(), true});
    // Price-only opening selects the price, so this 4 replaces 2.5 with no tap on the row.
    ctl->clickTecla(QStringLiteral("4"));
    QCOMPARE(ctl->textoConsulta(), QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=77&uds=3.0&uds_reg=1.0&precio=4.0"));
}

// The line is opened with 3 units at 2.5, and the uds and precio columns are the values typed over
// them: 5 is a rise, 2 a drop, and a price of 2.5 is no change.
void TestCambiarDatos::derechos_data()
{
    QTest::addColumn<bool>("quitar");        // the user may lower units
    QTest::addColumn<bool>("cambiarPrecio"); // the area lets prices change
    QTest::addColumn<bool>("antigua");       // the line was there when the table was opened
    QTest::addColumn<double>("uds");
    QTest::addColumn<double>("precio");
    QTest::addColumn<QString>("mensaje");
    const QString menos = QStringLiteral("No se puede disminuir el nº de unidades.\n");
    const QString precio = QStringLiteral("No se puede cambiar el precio.\n");
    QTest::newRow("subir sin derecho a quitar") << false << true << true << 5.0 << 2.5 << QString();
    QTest::newRow("bajar sin derecho a quitar") << false << true << true << 2.0 << 2.5 << menos;
    QTest::newRow("bajar y cambiar precio") << false << true << true << 2.0 << 3.0 << menos + precio;
    // When the area forbids price changes the text is the price notice alone, without its line
    // break, although the units also go down from 3 to 2.
    QTest::newRow("área sin cambio de precios") << false << false << true << 2.0 << 3.0 << QStringLiteral("No se puede cambiar el precio.");
    QTest::newRow("con derecho a quitar") << true << true << true << 1.0 << 3.0 << QString();
    QTest::newRow("línea de esta visita") << false << false << false << 1.0 << 3.0 << QString();
}

void TestCambiarDatos::derechos()
{
    QFETCH(bool, quitar);
    QFETCH(bool, cambiarPrecio);
    QFETCH(bool, antigua);
    QFETCH(double, uds);
    QFETCH(double, precio);
    QFETCH(QString, mensaje);
    GBL::rowAV.puedeQuitarArtImpCocina = quitar;
    GBL::rowAV.puedeCambiarPrecios = cambiarPrecio;
    // Courses are off, so changing the units does not bring in the rule that the courses must add
    // up.
    const DRowArtDocActual linea = lineaDe(3, 0, 2.5, {}, false);
    if (antigua)
        GBL::lstDocActualCopia = {linea};
    abrir({QVariant::fromValue(linea), QVariant(), false});
    // The number is typed as its text, one key per character: 5 becomes "5", "." and "0". The
    // first key replaces the old value, so nothing needs clearing.
    for (const QChar c : textoNumero(uds))
        ctl->clickTecla(QString(c));
    ctl->clickValor(2);
    for (const QChar c : textoNumero(precio))
        ctl->clickTecla(QString(c));
    QCOMPARE(ctl->lstDatos().at(0).valor, uds);
    QCOMPARE(ctl->lstDatos().at(2).valor, precio);
    QCOMPARE(ctl->mensajeDerechos(), mensaje);
    if (mensaje.isEmpty())
        return;
    // Called directly to get its result: false when the rights refuse the change. The notice must
    // carry the same text as mensajeDerechos, and no prcs=7 request may have gone out.
    QVERIFY(!QCoro::waitFor(ctl->updArticuloWCF()));
    QCOMPARE(s->dialogos.vistos.last().texto, mensaje);
    QCOMPARE(s->dialogos.vistos.last().fondo, QColor::fromRgba(0xFF607D8B));
    QCOMPARE(s->consultas("prcs=7").size(), 0);
}

// With neither line nor article the editor hands its number back through the closing signal:
// opened at 0.75, it closes with 1.25.
void TestCambiarDatos::pesoDevuelveElValor()
{
    abrir({QVariant(), QVariant(), false, 0.75});
    QCOMPARE(ctl->lstDatos().first().texto, QStringLiteral("0.75"));
    for (const char *t : {"1", ".", "2", "5"})
        ctl->clickTecla(QString::fromLatin1(t));
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    // A table in state 3 without the right to modify it is refused on accepting, even for a loose
    // weight. The typed 1.25 outlives the refusal, and the second Aceptar returns it once the
    // right is granted.
    GBL::rowMesaActual.estadoMesa = 3;
    GBL::rowAV.puedeModificarDocImpDocCli = false;
    ctl->clickTecla(QStringLiteral("Aceptar"));
    QTRY_COMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(cierre.size(), 0);
    GBL::rowAV.puedeModificarDocImpDocCli = true;
    ctl->clickTecla(QStringLiteral("Aceptar"));
    QTRY_COMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().value<QVariant>().toDouble(), 1.25);
}

void TestCambiarDatos::lineaCambiadaEnElServicio()
{
    // A real line of the demo: 1 unit of its default course, raised to 3 on courses 2 and 1.
    QVERIFY(abrirMesaDemo());
    DRowArticuloCarta articulo;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta)) {
        for (const DRowArticuloCarta &a : g.articulos) {
            // The test on idArticulo == 0 keeps the first match, as the two loops run on to the
            // end. Compounds, menus and weighed articles are left out because a tap on them does
            // not add a plain line.
            if (!a.esCompuesto && !a.esMenu && !a.soloPeso && a.platoDefecto == 1 && articulo.idArticulo == 0)
                articulo = a;
        }
    }
    QVERIFY(articulo.idArticulo > 0);
    QVERIFY(QCoro::waitFor(GBL::oCn->addUpdArticulo(articulo.idArticulo, 1)));
    QVERIFY(QCoro::waitFor(GBL::oCn->getDocHotelActual()));
    // Taken as a copy, since the list is read again from the service at the end of the test.
    const DRowArtDocActual linea = GBL::lstDocActual.first();
    QVERIFY(linea.gestionaPlatos);
    abrir({QVariant::fromValue(linea), QVariant(), false});
    ctl->clickTecla(QStringLiteral("3"));
    // Rows 3 and 4 are the first and second course. 1 and 2 add up to the 3 units just typed; with
    // the units alone changed, the sum check would refuse the line.
    ctl->clickValor(3);
    ctl->clickTecla(QStringLiteral("1"));
    ctl->clickValor(4);
    ctl->clickTecla(QStringLiteral("2"));
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    ctl->clickTecla(QStringLiteral("Aceptar"));
    QTRY_COMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().value<QVariant>().toBool(), true);
    QVERIFY(s->dialogos.vistos.isEmpty());
    // The result is read back from the service, so it proves that the change was stored and not
    // just shown in the editor.
    QVERIFY(QCoro::waitFor(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato1, 1);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 2);
}

void TestCambiarDatos::pesadoPerdidoCierra()
{
    // As on the way in: this service keeps change ids.
    QVERIFY(QCoro::waitFor(GBL::oCn->getVersionDatos()));
    QVERIFY(abrirMesaDemo());
    DRowArticuloCarta marisco;
    for (const DRowCarta &g : std::as_const(GBL::lstCarta))
        for (const DRowArticuloCarta &a : g.articulos)
            if (a.soloPeso && marisco.idArticulo == 0)
                marisco = a;
    QVERIFY(marisco.idArticulo > 0);
    abrir({QVariant(), QVariant::fromValue(marisco), false});
    ctl->clickTecla(QStringLiteral("1"));
    // Carried out, every answer lost on the way.
    servicio::Fallo corte;
    corte.tipo = servicio::Fallo::Tipo::cortarTras;
    // The fault applies to requests containing prcs=8, so the other traffic, the later read
    // included, is not cut by it.
    s->servidor().inyectarFallo("prcs=8", corte);
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    ctl->clickTecla(QStringLiteral("Aceptar"));
    // Busy from the first step, network check included: back is refused, and no key changes
    // the weight on its way or cancels it.
    QVERIFY(ctl->procesando());
    QVERIFY(!QCoro::waitFor(ctl->onVolver()));
    ctl->clickTecla(QStringLiteral("5"));
    ctl->masMenosClick(QLatin1Char('+'), 0);
    ctl->clickTecla(QStringLiteral("Cancelar"));
    // Still the 1 typed before accepting: neither the 5 nor the "+" got through while the request
    // was under way.
    QCOMPARE(ctl->lstDatos().at(0).valor, 1.0);
    // The answer was lost: the waiter is told the line may be there, and the editor closes as
    // having changed the document, which the order page reads before its next tap. Kept
    // open, a corrected weight would have been a second weighed line.
    QTRY_COMPARE(cierre.size(), 1);
    QCOMPARE(cierre.first().first().toBool(), true);
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QVERIFY(s->dialogos.vistos.first().texto.contains(ConexionWCF::kPuedeHecho));
    // The document stays marked as unread until a read succeeds, which is why the faults are
    // lifted before getDocHotelActual, and the mark must be gone after it.
    QVERIFY(GBL::oCn->docPorLeer);
    s->servidor().quitarFallos();
    QVERIFY(QCoro::waitFor(GBL::oCn->getDocHotelActual()));
    // Exactly one line: the weighing was stored once although no answer to it came back.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(!GBL::oCn->docPorLeer);
}

// Runs on a QCoreApplication, so the controller has to work without widgets or a screen. The moc
// include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCambiarDatos)
#include "test_cambiar_datos.moc"
