/*
 * Checks that servicio::escribirCuerpoPost and servicio::leerCuerpoPost agree on the text of a
 * CuerpoPost, and that damaged text is refused with a usable reason. Fixed texts pin the exact
 * format, and round trips show that payloads survive byte for byte even though quotes inside them
 * are not escaped. Other tables cover outer blanks, different records that write the same bytes,
 * and malformed bodies. Rows usually become a record through the helpers at the top, pass through
 * the writer and the parser, and are compared field by field. The only state shared between tests
 * is the constant kEjemplo.
 */
#include "peticion/cuerpo_post.h"

#include <QTest>

#include <string>
#include <string_view>

using servicio::CuerpoPost;

namespace {

// The view borrows the array's bytes, so the array must outlive it. The size is passed explicitly
// so that a NUL inside a body does not end the text early.
std::string_view vista(const QByteArray &b)
{
    return {b.constData(), std::size_t(b.size())};
}

// Copies by length rather than up to a terminator, so strings that differ only after a NUL still
// compare as different.
QByteArray bytes(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Table columns hold QString while the record holds std::string, so values are converted to UTF-8
// bytes here. A single character may take several of them: "ñ" becomes two bytes and "€" three.
std::string utf8(const QString &s)
{
    return s.toStdString();
}

// The body every valid case starts from, byte for byte as the client sends it.
const QByteArray kEjemplo = "{x: 89, idArticulo: 1234, av: 0, tipoDoc: 0, uuid: 'ID', prcs: 11, "
                            "accion: '', modo: 'MODO_TABLA', json: 'P', jsonDivDoc: '', jsonCheckOut: ''}";

// The record that kEjemplo spells out. Fields not assigned here keep the defaults of CuerpoPost,
// and the row "ejemplo" of formatoDelCliente fails if those defaults stop matching the text.
// Change this function and kEjemplo together.
CuerpoPost ejemplo()
{
    CuerpoPost c;
    c.x = "89";
    c.idArticulo = 1234;
    c.uuid = "ID";
    c.prcs = 11;
    c.modo = "MODO_TABLA";
    c.json = "P";
    return c;
}

// Varies only the three payloads, so a failure in the tests that use it points at how payloads are
// delimited and not at the simple fields before them.
CuerpoPost conCargas(const QString &json, const QString &divDoc, const QString &checkOut)
{
    CuerpoPost c = ejemplo();
    c.json = utf8(json);
    c.jsonDivDoc = utf8(divDoc);
    c.jsonCheckOut = utf8(checkOut);
    return c;
}

// A failing QCOMPARE returns from this helper only, not from the test that called it. Callers
// therefore use it as their last statement, so nothing runs on a record already known to be wrong.
void compararRegistros(const CuerpoPost &obtenido, const CuerpoPost &esperado)
{
    QCOMPARE(QString::fromStdString(obtenido.x), QString::fromStdString(esperado.x));
    QCOMPARE(obtenido.idArticulo, esperado.idArticulo);
    QCOMPARE(obtenido.av, esperado.av);
    QCOMPARE(obtenido.tipoDoc, esperado.tipoDoc);
    QCOMPARE(obtenido.prcs, esperado.prcs);
    QCOMPARE(QString::fromStdString(obtenido.uuid), QString::fromStdString(esperado.uuid));
    QCOMPARE(QString::fromStdString(obtenido.accion), QString::fromStdString(esperado.accion));
    QCOMPARE(QString::fromStdString(obtenido.modo), QString::fromStdString(esperado.modo));
    // Payloads compared as bytes: a 1 MiB QString diff would be unreadable anyway.
    QCOMPARE(bytes(obtenido.json), bytes(esperado.json));
    QCOMPARE(bytes(obtenido.jsonDivDoc), bytes(esperado.jsonDivDoc));
    QCOMPARE(bytes(obtenido.jsonCheckOut), bytes(esperado.jsonCheckOut));
}

// Deterministic so a failure can be reproduced.
QByteArray basura(qsizetype tamano, quint32 semilla)
{
    // Leaving the buffer uninitialized is fine only because the loop below writes each position
    // before anyone reads it.
    QByteArray b(tamano, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamano; ++i) {
        semilla = semilla * 1664525u + 1013904223u;
        b[i] = char(semilla >> 24);
    }
    return b;
}

} // namespace

// Qt Test finds the cases through the private slots: a slot whose name ends in _data fills a
// table, and the slot of the same name without the suffix runs once per row. Renaming one of a
// pair without the other breaks that link.
class TestCuerpoPost final : public QObject
{
    Q_OBJECT

private slots:
    void formatoDelCliente_data();
    void formatoDelCliente();
    void idaYVuelta_data();
    void idaYVuelta();
    void blancosAlrededor_data();
    void blancosAlrededor();
    void ambiguos_data();
    void ambiguos();
    void malformados_data();
    void malformados();
    void prefijosRechazados();
};

// Fixed texts guard the writer too: a round trip alone would accept a writer and a
// parser that agree on a wrong format.
void TestCuerpoPost::formatoDelCliente_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("x");
    QTest::addColumn<qlonglong>("idArticulo");
    QTest::addColumn<qlonglong>("av");
    QTest::addColumn<qlonglong>("tipoDoc");
    QTest::addColumn<qlonglong>("prcs");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("json");

    QTest::newRow("ejemplo") << kEjemplo << "89" << 1234LL << 0LL << 0LL << 11LL << "ID" << ""
                             << "MODO_TABLA" << "P";
    // The four integers are all different, so a writer or parser that swaps two of them cannot
    // pass. The payload also shows that double quotes and braces stand unchanged between the
    // single quotes.
    QTest::newRow("puesto vacío y negativos")
        << QByteArray("{x: , idArticulo: -1, av: -2, tipoDoc: -3, uuid: '', prcs: -4, accion: 'cobrar', "
                      "modo: 'MODO_BARRA', json: '{\"a\":1}', jsonDivDoc: '', jsonCheckOut: ''}")
        << "" << -1LL << -2LL << -3LL << -4LL << "" << "cobrar" << "MODO_BARRA" << "{\"a\":1}";
    // Both ends of the signed 64-bit range must be accepted. The minimum is built as
    // -9223372036854775807 - 1 because C++ reads the minus sign as an operator applied to
    // 9223372036854775808, which does not fit in a long long. The value 007 must keep its zeros,
    // which shows that x is carried as text and not as a number.
    QTest::newRow("límites de 64 bits")
        << QByteArray("{x: 007, idArticulo: 9223372036854775807, av: -9223372036854775808, tipoDoc: 0, "
                      "uuid: 'a-b c', prcs: 0, accion: '', modo: '', json: '', jsonDivDoc: '', jsonCheckOut: ''}")
        << "007" << 9223372036854775807LL << (-9223372036854775807LL - 1) << 0LL << 0LL << "a-b c" << ""
        << "" << "";
}

// Tests each direction against the same fixed text: first the record must write exactly these
// bytes, then the bytes must read back as the record. The two payloads without a column stay at
// their defaults.
void TestCuerpoPost::formatoDelCliente()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, x);
    QFETCH(qlonglong, idArticulo);
    QFETCH(qlonglong, av);
    QFETCH(qlonglong, tipoDoc);
    QFETCH(qlonglong, prcs);
    QFETCH(QString, uuid);
    QFETCH(QString, accion);
    QFETCH(QString, modo);
    QFETCH(QString, json);

    CuerpoPost c;
    c.x = utf8(x);
    c.idArticulo = idArticulo;
    c.av = av;
    c.tipoDoc = tipoDoc;
    c.prcs = prcs;
    c.uuid = utf8(uuid);
    c.accion = utf8(accion);
    c.modo = utf8(modo);
    c.json = utf8(json);

    QCOMPARE(bytes(servicio::escribirCuerpoPost(c)), texto);
    std::string error;
    const auto leido = servicio::leerCuerpoPost(vista(texto), &error);
    QVERIFY2(leido, error.c_str());
    compararRegistros(*leido, c);
}

void TestCuerpoPost::idaYVuelta_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("jsonDivDoc");
    QTest::addColumn<QString>("jsonCheckOut");

    QTest::newRow("vacías") << "" << "" << "";
    // A single quote is also the payload delimiter, so a parser that stopped at the first one
    // would cut O'Brien down to the text before the quote.
    QTest::newRow("comillas simples") << "{\"n\":\"O'Brien\"}" << "'" << "''";
    QTest::newRow("empiezan y acaban en comilla") << "'a'" << "''x''" << "'";
    QTest::newRow("dobles comillas, llaves, corchetes, comas y dos puntos")
        << "{\"a\":[1,2,{\"b\":\"c, d: e\"}],\"f\":{}}" << "[{}, {}]" << "{\"g\": \"h, i: j\"}";
    QTest::newRow("saltos de línea y tabuladores")
        << "{\n\t\"a\": 1\r\n}\n" << "\n" << "\r\n[\n]";
    // Blanks just inside the quotes are data. A parser that trimmed each value would lose them.
    QTest::newRow("blancos en los bordes de las cargas") << "  x  " << " " << " \n";
    QTest::newRow("UTF-8") << "{\"plato\":\"Ñoquis\",\"precio\":\"3,50 €\"}" << "añadir ñ"
                           << "€'€";
    QTest::newRow("barras invertidas") << "{\"a\":\"\\\\'\\n\"}" << "\\" << "\\'";
    // This payload looks like the end of one field and the start of modo. It survives only if the
    // fields before json are read forwards from the start, never searched for from the end.
    QTest::newRow("json imita el campo anterior") << "a', modo: 'MODO_TABLA" << "" << "";
    // The body holds the jsonDivDoc delimiter twice, first inside json and then as the real one.
    // Taking the last occurrence leaves the imitation inside json, where it belongs.
    QTest::newRow("json contiene el separador de jsonDivDoc")
        << "{\"t\":\"', jsonDivDoc: '\"}" << "d" << "c";
    QTest::newRow("json contiene el separador de jsonCheckOut")
        << "', jsonCheckOut: '" << "d" << "c";
    QTest::newRow("json contiene ambos separadores y el final")
        << "', jsonDivDoc: '', jsonCheckOut: ''}" << "" << "";
    QTest::newRow("jsonDivDoc contiene el separador de jsonCheckOut")
        << "j" << "a', jsonCheckOut: 'b" << "c";
    // Here the last jsonDivDoc delimiter of the whole body lies inside jsonCheckOut. The parser
    // has to split off jsonCheckOut first and search for jsonDivDoc only in the text before it;
    // the opposite order would give the wrong split.
    QTest::newRow("jsonCheckOut contiene el separador de jsonDivDoc")
        << "j" << "d" << "a', jsonDivDoc: 'b";
    // The body then ends in '}'} and only the final two characters close it. The earlier pair is
    // part of jsonCheckOut.
    QTest::newRow("cargas que acaban como el cuerpo") << "'}" << "'}" << "'}";
    // The repeated piece has 15 characters, so json takes 15 * 65536 = 983040 bytes. Each piece
    // contains a quote, a comma and a space, the way a delimiter begins, so a search meets 65536
    // false starts.
    QTest::newRow("carga de 1 MiB")
        << QString("{\"l\":[\"a', b\"],").repeated(1 << 16) << "" << QString("ñ").repeated(1000);
}

void TestCuerpoPost::idaYVuelta()
{
    QFETCH(QString, json);
    QFETCH(QString, jsonDivDoc);
    QFETCH(QString, jsonCheckOut);

    const CuerpoPost c = conCargas(json, jsonDivDoc, jsonCheckOut);
    // Starting with leftover text shows that a successful read clears the reason, so callers may
    // reuse one string for several calls.
    std::string error = "de una llamada anterior";
    const auto leido = servicio::leerCuerpoPost(servicio::escribirCuerpoPost(c), &error);
    QVERIFY2(leido, error.c_str());
    QVERIFY(error.empty());
    compararRegistros(*leido, c);
}

void TestCuerpoPost::blancosAlrededor_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("despues");

    QTest::newRow("salto de línea final") << QByteArray() << QByteArray("\n");
    QTest::newRow("CRLF final") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("espacios a ambos lados") << QByteArray("   ") << QByteArray("  ");
    QTest::newRow("mezcla") << QByteArray("\r\n\t ") << QByteArray(" \t\n\n");
}

// Only blanks outside the braces may be dropped. The last payload ends in a blank right before the
// closing quote, so trimming one step too far would change the record and fail the comparison.
void TestCuerpoPost::blancosAlrededor()
{
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);

    // Blanks at the payload edges belong to the payload, not to the body.
    const CuerpoPost c = conCargas(" \n{}", "\t", "\n ");
    const QByteArray texto = antes + bytes(servicio::escribirCuerpoPost(c)) + despues;
    std::string error;
    const auto leido = servicio::leerCuerpoPost(vista(texto), &error);
    QVERIFY2(leido, error.c_str());
    compararRegistros(*leido, c);
}

// A payload holding its own delimiter writes exactly the same bytes as another record,
// so no reading can recover both; the parser takes the LAST occurrence of each delimiter.
void TestCuerpoPost::ambiguos_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("jsonDivDoc");
    QTest::addColumn<QString>("jsonCheckOut");
    QTest::addColumn<QString>("jsonLeido");
    QTest::addColumn<QString>("jsonDivDocLeido");
    QTest::addColumn<QString>("jsonCheckOutLeido");

    // The body reads json: 'A', jsonDivDoc: 'B', jsonDivDoc: 'C', jsonCheckOut: 'D'. The split
    // falls at the second jsonDivDoc, so json takes everything up to B and jsonDivDoc is left with
    // C.
    QTest::newRow("jsonDivDoc contiene su separador")
        << "A" << "B', jsonDivDoc: 'C" << "D"
        << "A', jsonDivDoc: 'B" << "C" << "D";
    QTest::newRow("jsonCheckOut contiene su separador")
        << "A" << "B" << "C', jsonCheckOut: 'D"
        << "A" << "B', jsonCheckOut: 'C" << "D";
    // The two delimiters overlap: the quote that ends the first one also begins the second. The
    // last occurrence is found only by a search that allows overlaps, such as one running
    // backwards; a forward scan that skips past each match would miss it.
    QTest::newRow("jsonCheckOut empieza por el resto de su separador")
        << "A" << "B" << ", jsonCheckOut: 'D"
        << "A" << "B', jsonCheckOut: " << "D";
    // All three payloads move. D is split off at the last jsonCheckOut, then C at the last
    // jsonDivDoc before that point, and the rest, including a whole jsonCheckOut delimiter, stays
    // in json.
    QTest::newRow("jsonCheckOut contiene ambos separadores")
        << "A" << "B" << "', jsonDivDoc: 'C', jsonCheckOut: 'D"
        << "A', jsonDivDoc: 'B', jsonCheckOut: '" << "C" << "D";
}

void TestCuerpoPost::ambiguos()
{
    QFETCH(QString, json);
    QFETCH(QString, jsonDivDoc);
    QFETCH(QString, jsonCheckOut);
    QFETCH(QString, jsonLeido);
    QFETCH(QString, jsonDivDocLeido);
    QFETCH(QString, jsonCheckOutLeido);

    const CuerpoPost escrito = conCargas(json, jsonDivDoc, jsonCheckOut);
    const CuerpoPost esperado = conCargas(jsonLeido, jsonDivDocLeido, jsonCheckOutLeido);
    const std::string texto = servicio::escribirCuerpoPost(escrito);
    // Proves the ambiguity before testing the choice: both records must write the same bytes.
    // Without this check a wrong expected column could be mistaken for a parser error.
    QCOMPARE(bytes(servicio::escribirCuerpoPost(esperado)), bytes(texto));

    std::string error;
    const auto leido = servicio::leerCuerpoPost(texto, &error);
    QVERIFY2(leido, error.c_str());
    compararRegistros(*leido, esperado);
}

// Fields are read in a fixed order, so the expected reason depends on where reading stops and not
// on what was changed. With x repeated, for example, the reason must name idArticulo, the key due
// at that place.
void TestCuerpoPost::malformados_data()
{
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("menciona"); // the reason must name the culprit

    // Replaces every occurrence of the first text in a copy of kEjemplo. If that text is not
    // found, the body stays valid and the row fails, so these rows must follow any change to
    // kEjemplo.
    const auto cambiar = [](const QByteArray &de, const QByteArray &a) {
        return QByteArray(kEjemplo).replace(de, a);
    };
    // A valid beginning that stops just after the opening quote of json, so a row can append any
    // payload fragment and cut it where it likes.
    const QByteArray cabecera = "{x: 1, idArticulo: 2, av: 3, tipoDoc: 4, uuid: 'u', prcs: 5, "
                                "accion: '', modo: 'M', json: '";

    QTest::newRow("vacío") << QByteArray() << "vacío";
    QTest::newRow("solo blancos") << QByteArray(" \r\n\t") << "vacío";
    QTest::newRow("llaves vacías") << QByteArray("{}") << "«x»";
    QTest::newRow("solo llave de apertura") << QByteArray("{") << "«x»";
    QTest::newRow("sin llave de apertura") << kEjemplo.mid(1) << "«{»";
    QTest::newRow("sin llave de cierre") << kEjemplo.chopped(1) << "«'}»";
    QTest::newRow("cierre con texto detrás") << kEjemplo + " x" << "«'}»";
    QTest::newRow("JSON estricto") << QByteArray("{\"x\": \"89\"}") << "«x»";
    QTest::newRow("falta x") << cambiar("x: 89, ", "") << "«x»";
    QTest::newRow("falta prcs") << cambiar(" prcs: 11,", "") << "«prcs»";
    QTest::newRow("falta json") << cambiar(" json: 'P',", "") << "«json»";
    QTest::newRow("falta jsonDivDoc") << cambiar(", jsonDivDoc: ''", "") << "«jsonDivDoc»";
    QTest::newRow("falta jsonCheckOut") << cambiar(", jsonCheckOut: ''", "") << "«jsonCheckOut»";
    QTest::newRow("acaba tras modo") << cambiar(", json: 'P', jsonDivDoc: '', jsonCheckOut: ''", "")
                                     << "«json»";
    QTest::newRow("av y tipoDoc intercambiadas") << cambiar("av: 0, tipoDoc: 0", "tipoDoc: 0, av: 0")
                                                 << "«av»";
    QTest::newRow("jsonCheckOut antes que jsonDivDoc")
        << cambiar("jsonDivDoc: '', jsonCheckOut: ''", "jsonCheckOut: '', jsonDivDoc: ''") << "«jsonDivDoc»";
    QTest::newRow("clave repetida") << cambiar("x: 89, ", "x: 89, x: 89, ") << "«idArticulo»";
    QTest::newRow("clave desconocida") << cambiar("av: 0", "mesa: 0") << "«mesa»";
    QTest::newRow("clave sin espacio") << cambiar("prcs: ", "prcs:") << "«prcs»";
    QTest::newRow("separador sin espacio") << cambiar("'ID', prcs", "'ID',prcs") << "«, »";
    QTest::newRow("entero con letras") << cambiar("av: 0", "av: 0x1") << "«av»";
    QTest::newRow("entero vacío") << cambiar("tipoDoc: 0", "tipoDoc: ") << "«tipoDoc»";
    QTest::newRow("entero con signo más") << cambiar("prcs: 11", "prcs: +11") << "«prcs»";
    QTest::newRow("entero con decimales") << cambiar("prcs: 11", "prcs: 1.5") << "«prcs»";
    QTest::newRow("entero con blancos") << cambiar("prcs: 11", "prcs: 11 ") << "«prcs»";
    // One more than the largest signed 64-bit value, so it must be refused rather than wrapped to
    // a negative number.
    QTest::newRow("entero desbordado") << cambiar("1234", "9223372036854775808") << "«idArticulo»";
    QTest::newRow("entero entre comillas") << cambiar("1234", "'1234'") << "«idArticulo»";
    QTest::newRow("puesto con letras") << cambiar("x: 89", "x: A9") << "«x»";
    QTest::newRow("puesto negativo") << cambiar("x: 89", "x: -9") << "«x»";
    QTest::newRow("uuid sin comillas") << cambiar("'ID'", "ID") << "«uuid»";
    QTest::newRow("modo sin comillas") << cambiar("'MODO_TABLA'", "MODO_TABLA") << "«modo»";
    QTest::newRow("json sin comillas") << cambiar("json: 'P'", "json: P") << "«json»";
    // The position of u' plus one keeps the letter and drops the quote after it, leaving a text
    // that ends in uuid: 'u with no closing quote.
    QTest::newRow("uuid sin comilla de cierre") << cabecera.left(cabecera.indexOf("u'") + 1) << "«uuid»";
    QTest::newRow("jsonCheckOut sin comillas") << cambiar("jsonCheckOut: ''}", "jsonCheckOut: }") << "«'}»";
    QTest::newRow("cortado tras abrir json") << cabecera << "«'}»";
    // The text does end in '} but that quote is the one that opens json. It must not count as the
    // closing quote as well, or the payload would have a negative length.
    QTest::newRow("cortado con la comilla de json como final") << cabecera + "}" << "«json»";
    QTest::newRow("cortado dentro de json")
        << cabecera + "{\"a\": [1, 'b', {\"c\": \"d, e\"}" << "«'}»";
    // The cut happens to end in '} so the check of the ending passes. The fault shows only when
    // the jsonCheckOut delimiter is looked for and not found.
    QTest::newRow("cortado dentro de jsonDivDoc")
        << cabecera + "{}', jsonDivDoc: '{\"a\": '}" << "«jsonCheckOut»";
    QTest::newRow("NUL en el puesto") << cambiar("x: 89", QByteArray("x: 8\0009", 7)) << "«x»";

    // Hostile bodies of the largest accepted size.
    const qsizetype mib = 1 << 20;
    QTest::newRow("1 MiB de basura") << basura(mib, 1) << "";
    QTest::newRow("1 MiB de basura entre llaves") << "{" + basura(mib, 2) + "'}" << "";
    QTest::newRow("1 MiB de cifras en el puesto") << "{x: " + QByteArray(mib, '9') << "";
    QTest::newRow("1 MiB de cifras en un entero")
        << cambiar("1234", QByteArray(mib, '9')) << "«idArticulo»";
    // The delimiter is 16 bytes long, so mib / 16 copies fill exactly 1 MiB. It has many possible
    // split points for jsonDivDoc and none for jsonCheckOut, so the latter must be the one
    // reported.
    QTest::newRow("1 MiB de separadores sin jsonCheckOut")
        << cabecera + QByteArray("', jsonDivDoc: '").repeated(mib / 16) + "'}" << "«jsonCheckOut»";
    QTest::newRow("1 MiB de comillas") << cabecera + QByteArray(mib, '\'') + "}" << "«jsonCheckOut»";
}

// Each body must give no record and a reason that contains the expected name. The reason may say
// more than that, so its wording can change as long as the quoted name stays.
void TestCuerpoPost::malformados()
{
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, menciona);

    std::string error;
    const auto leido = servicio::leerCuerpoPost(vista(cuerpo), &error);
    QVERIFY(!leido);
    const QString motivo = QString::fromStdString(error);
    QVERIFY(!motivo.isEmpty());
    QVERIFY2(motivo.contains(menciona), qPrintable(motivo));
    QVERIFY(!servicio::leerCuerpoPost(vista(cuerpo))); // no place for the reason
}

// A body cut anywhere is rejected: payloads free of "'}" leave only the full body valid.
void TestCuerpoPost::prefijosRechazados()
{
    const std::string completo = servicio::escribirCuerpoPost(
        conCargas("{\"a\": ['x', \"y\"]}", "{\"d\": \"ñ, €\"}", "{\"c\":\n1}"));
    // The full body has to be valid first; otherwise the loop would reject every prefix for some
    // unrelated cause and prove nothing.
    QVERIFY(servicio::leerCuerpoPost(completo));
    // Runs from the empty prefix to the body without its last byte. The cuts also fall inside the
    // multibyte characters ñ and €, so incomplete UTF-8 reaches the parser too.
    for (std::size_t n = 0; n < completo.size(); ++n) {
        std::string error;
        // A copy of exactly n bytes so a read past the cut is caught by the sanitizers.
        const std::string prefijo = completo.substr(0, n);
        QVERIFY2(!servicio::leerCuerpoPost(prefijo, &error), prefijo.c_str());
        QVERIFY2(!error.empty(), prefijo.c_str());
    }
}

// Runs without creating an application object, which is enough because nothing here needs an event
// loop or widgets. The .moc file must be included below because the Q_OBJECT class is defined in
// this source file.
QTEST_APPLESS_MAIN(TestCuerpoPost)

#include "test_cuerpo_post.moc"
