/*
 * Checks small helpers that need no connection: recognising numbers, reading text format codes,
 * cleaning tags, accepting a number typed in a dialog, and the fixed colours and box styles. Most
 * tests are tables in which a row gives an input and the exact result expected. The test class
 * keeps no state, so a row can be added or moved without touching the others.
 */
#include "dialogos.h"
#include "formato_texto.h"
#include "temas.h"
#include "utils.h"

#include <QTest>

class TestUtilidades final : public QObject
{
    Q_OBJECT

private slots:
    void isNumeric_data();
    void isNumeric();
    void codigosDeFormato_data();
    void codigosDeFormato();
    void limpiezaDeEtiquetas_data();
    void limpiezaDeEtiquetas();
    void numeroDelDialogo_data();
    void numeroDelDialogo();
    void coloresDeBoton();
    void decoraciones();
};

// The rows fix the accepted form: blanks around it, an optional sign, digits with at most one
// point and a digit on at least one side of it, then an optional exponent that must have digits.
void TestUtilidades::isNumeric_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numerico");
    QTest::newRow("entero") << "12" << true;
    QTest::newRow("negativo decimal") << "-3.5" << true;
    QTest::newRow("exponente") << "1e3" << true;
    QTest::newRow("blancos alrededor") << "  7 " << true;
    QTest::newRow("signo más") << "+4" << true;
    QTest::newRow("vacío") << "" << false;
    QTest::newRow("solo blancos") << "   " << false;
    QTest::newRow("letras") << "abc" << false;
    // Only the point is a decimal mark, so a number typed with a comma is not numeric.
    QTest::newRow("coma decimal") << "1,5" << false;
    QTest::newRow("letras detrás") << "80x" << false;
    QTest::newRow("exponente sin cifras") << "1e" << false;
    QTest::newRow("dos puntos") << "1.2.3" << false;
    QTest::newRow("punto al final") << "5." << true;
    QTest::newRow("punto al principio") << ".5" << true;
    QTest::newRow("solo un punto") << "." << false;
    QTest::newRow("signo solo") << "-" << false;
    QTest::newRow("exponente con signo") << "2.5E-3" << true;
    // Refused by name, because many text to number conversions would take nan and inf as values.
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    // The wrong character comes last, so the whole text has to be read before the answer is known.
    // A check that recursed or went back over the digits would show it here.
    QTest::newRow("un millón de cifras y una letra") << QString(1000000, QLatin1Char('9')) + QLatin1Char('x') << false;
    // Far beyond the range of a double and still true: what counts is the form, not the value.
    QTest::newRow("un millón de cifras") << QString(1000000, QLatin1Char('9')) << true;
}

void TestUtilidades::isNumeric()
{
    QFETCH(QString, texto);
    QFETCH(bool, numerico);
    QCOMPARE(Utils::isNumeric(texto), numerico);
}

void TestUtilidades::codigosDeFormato_data()
{
    QTest::addColumn<QString>("codigos");
    QTest::addColumn<bool>("negrita");
    QTest::addColumn<bool>("cursiva");
    QTest::addColumn<bool>("subrayado");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<double>("tamano"); // 0: left to the toolkit
    // Empty codes and unknown codes differ: "" leaves the size unset, while "X" further down gives
    // the default of 16.
    QTest::newRow("vacío deja el tamaño del sistema") << "" << false << false << false << false << int(Qt::AlignLeft) << 0.0;
    // Codes are separated by commas, and neither blanks nor case matter.
    QTest::newRow("minúsculas y blancos") << "16, b, c" << true << false << false << false << int(Qt::AlignHCenter) << 16.0;
    QTest::newRow("número con blancos") << " 22 " << false << false << false << false << int(Qt::AlignLeft) << 22.0;
    QTest::newRow("desconocido no cambia nada") << "X" << false << false << false << false << int(Qt::AlignLeft) << 16.0;
    // Size and alignment are each overwritten from left to right: 25 gives way to 12, and RT to
    // LF.
    QTest::newRow("el último manda") << "25, RT, 12, LF" << false << false << false << false << int(Qt::AlignLeft) << 12.0;
    QTest::newRow("todos") << "B,I,SUBR,OVERFLOW,RT" << true << true << true << true << int(Qt::AlignRight) << 16.0;
    QTest::newRow("tamaño decimal") << "12.5" << false << false << false << false << int(Qt::AlignLeft) << 12.5;
}

void TestUtilidades::codigosDeFormato()
{
    QFETCH(QString, codigos);
    QFETCH(bool, negrita);
    QFETCH(bool, cursiva);
    QFETCH(bool, subrayado);
    QFETCH(bool, overflow);
    QFETCH(int, alineacion);
    QFETCH(double, tamano);
    const FormatoTexto f = FormatoTexto::desdeCodigos(QStringLiteral("Mesa 5"), codigos);
    QCOMPARE(f.texto, QStringLiteral("Mesa 5"));
    QCOMPARE(f.negrita, negrita);
    QCOMPARE(f.cursiva, cursiva);
    QCOMPARE(f.subrayado, subrayado);
    QCOMPARE(f.overflow, overflow);
    // Converted to int because the column is an int and QCOMPARE wants the same type on both
    // sides.
    QCOMPARE(int(f.alineacion), alineacion);
    // A 0 in the table means that both size and line height must be unset, not that they are zero.
    if (tamano == 0) {
        QVERIFY(!f.tamano);
        QVERIFY(!f.alturaLinea);
    } else {
        QCOMPARE(*f.tamano, tamano);
        // The line height follows the size: 16 gives 19.2 and 22 gives 26.4.
        QCOMPARE(*f.alturaLinea, tamano * 1.2);
    }
}

void TestUtilidades::limpiezaDeEtiquetas_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    // The <P> pair disappears, and <B> and </B> each become a quote mark. Only upper case tags are
    // touched, as the next row shows.
    QTest::newRow("párrafo y negrita") << "<P>Mesa 5</P> <B>ocupada</B>" << "Mesa 5 'ocupada'";
    QTest::newRow("minúsculas intactas") << "<p>x</p><b>y</b>" << "<p>x</p><b>y</b>";
    QTest::newRow("sin etiquetas") << "a > b" << "a > b";
    // <BR> stays because the whole tag must match, not just its first letters. A <P> that is never
    // closed is still removed.
    QTest::newRow("otras etiquetas intactas") << "<BR>uno<P>" << "<BR>uno";
}

void TestUtilidades::limpiezaDeEtiquetas()
{
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QCOMPARE(Dialogos::limpiarEtiquetas(entrada), salida);
}

void TestUtilidades::numeroDelDialogo_data()
{
    QTest::addColumn<QString>("texto");
    // The rows write qint64(1000) because a streamed value must have exactly the column's type.
    QTest::addColumn<qint64>("nMax");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("cero") << "0" << qint64(1000) << false;
    // Both ends are excluded: with a maximum of 1000, the numbers 1 to 999 close the dialog, and 0
    // and 1000 do not.
    QTest::newRow("el máximo no") << "1000" << qint64(1000) << false;
    QTest::newRow("uno menos que el máximo") << "999" << qint64(1000) << true;
    QTest::newRow("vacío cierra") << "" << qint64(1000) << true;
    QTest::newRow("uno") << "1" << qint64(1000) << true;
    QTest::newRow("contraseña larga") << "9999998" << qint64(9999999) << true;
    // Too large for a qint64, so it must be refused and not wrap round to some number within the
    // range.
    QTest::newRow("desbordado") << "99999999999999999999" << qint64(1000) << false;
}

void TestUtilidades::numeroDelDialogo()
{
    QFETCH(QString, texto);
    QFETCH(qint64, nMax);
    QFETCH(bool, cierra);
    QCOMPARE(Dialogos::numeroAceptable(texto, nMax), cierra);
}

void TestUtilidades::coloresDeBoton()
{
    // The lighter colour comes first, and the order counts in the comparison. The parentheses
    // round the list keep its commas from being read as macro arguments.
    QCOMPARE(Temas::getColorBtn(EnumColorsBtn::verde),
             (QList<QColor>{QColor::fromRgba(0xFFC8E6C9), QColor::fromRgba(0xFF81C784)}));
    QCOMPARE(Temas::getColorBtn(EnumColorsBtn::rojo),
             (QList<QColor>{QColor::fromRgba(0xFFFFCDD2), QColor::fromRgba(0xFFE57373)}));
    QCOMPARE(Temas::getColorBtn(EnumColorsBtn::azul),
             (QList<QColor>{QColor::fromRgba(0xFFBBDEFB), QColor::fromRgba(0xFF64B5F6)}));
    QCOMPARE(Temas::getColorBtn(EnumColorsBtn::azulGris),
             (QList<QColor>{QColor::fromRgba(0xFFCFD8DC), QColor::fromRgba(0xFF90A4AE)}));
}

void TestUtilidades::decoraciones()
{
    const BoxDecoration base = Temas::boxDecorationBase();
    QCOMPARE(base.colores, (QList<QColor>{Qt::white, Qt::white}));
    // One stop per colour, so both lists must keep the same length.
    QCOMPARE(base.paradas, (QList<qreal>{0.2, 1.0}));
    QCOMPARE(base.radio, 15.0);
    QVERIFY(base.conSombra);
    QCOMPARE(base.colorSombra, QColor::fromRgba(0xFF212121));
    QCOMPARE(base.desplazamientoSombra, QPointF(0.7, 0.7));
    QCOMPARE(base.desenfoqueSombra, 1.0);

    // The opposite case to the base style: a gradient from light to darker blue, square corners
    // and no shadow.
    const BoxDecoration fondo = Utils::boxDecorationBlueNL();
    QCOMPARE(fondo.colores, (QList<QColor>{QColor::fromRgba(0xFFE3F2FD), QColor::fromRgba(0xFF90CAF9)}));
    QCOMPARE(fondo.radio, 0.0);
    QVERIFY(!fondo.conSombra);
}

// Defines main(), as the transport tests also do, so the two have to be built as separate
// programs.
QTEST_GUILESS_MAIN(TestUtilidades)
#include "test_utilidades.moc"
