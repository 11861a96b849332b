/*
 * Checks three widgets by what they measure, paint and report: TextEx, which takes its font and
 * alignment from a string of codes, BotonMorlant and the scrolling grid TablaUnidades. Painting is
 * tested by grabbing a widget into an image and sampling pixels, taps by synthetic mouse events on
 * an exposed window. The grid tests share tablaDePrueba(), whose callbacks describe each cell and
 * write the taps into a list owned by the test. The last test deletes and rebuilds the grid, with
 * a Posicion object carrying the scroll position across.
 */
#include "boton_morlant.h"
#include "entorno_pruebas.h"
#include "tabla_unidades.h"
#include "text_extendido.h"
#include "aplicacion.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class TestElementos final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Aplicacion::prepararProceso(); }
    void textoSegunCodigos();
    void textoColorYLineas();
    void botonSinImagenCentraElTexto();
    void botonPulsadoEjecutaSuAccion();
    void tablaUnidadesPulsaYPinta();
    void tablaUnidadesConservaSuPosicion();
};

void TestElementos::textoSegunCodigos()
{
    // Without codes the text keeps the application font, whether that is sized in pixels or in
    // points.
    const TextEx vacio(QStringLiteral("Mesa"));
    QCOMPARE(vacio.font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(vacio.font().pointSizeF(), QApplication::font().pointSizeF());

    // Codes are separated by commas, may have spaces around them and work in lower case as well.
    const TextEx centrado(QStringLiteral("Mesa"), QStringLiteral("16, b, c"));
    QCOMPARE(centrado.font().pixelSize(), 16);
    QVERIFY(centrado.font().bold());
    QVERIFY(centrado.alignment() & Qt::AlignHCenter);

    // An unknown code is ignored, but the string is not empty, so the size is 16 and not the
    // application's.
    const TextEx desconocido(QStringLiteral("Mesa"), QStringLiteral("X"));
    QCOMPARE(desconocido.font().pixelSize(), 16);
    QVERIFY(!desconocido.font().bold());
    QVERIFY(desconocido.alignment() & Qt::AlignLeft);

    const TextEx grande(QStringLiteral("Total"), QStringLiteral("25, RT, B"));
    QCOMPARE(grande.font().pixelSize(), 25);
    QVERIFY(grande.alignment() & Qt::AlignRight);
}

void TestElementos::textoColorYLineas()
{
    const QString largo = QStringLiteral("Solomillo de ternera a la pimienta con patatas panadera y pimientos");
    const TextEx rojo(largo, QStringLiteral("18"), QColor(Qt::red), 2);
    QCOMPARE(rojo.palette().color(QPalette::WindowText), QColor(Qt::red));
    // Lines are 1.2 times the size high, and no more than the maximum are laid out.
    QCOMPARE(rojo.heightForWidth(10000), qCeil(18 * 1.2));
    // One line is 21.6 high and rounds up to 22; the limit of two lines gives 43.2, so 44, however
    // much text remains.
    QCOMPARE(rojo.heightForWidth(120), qCeil(18 * 1.2 * 2));
    const TextEx libre(largo, QStringLiteral("18"));
    QVERIFY(libre.heightForWidth(120) > qCeil(18 * 1.2 * 2));

    // Without the overflow flag the text keeps the room it needs; with it, it may be cut.
    QVERIFY(libre.minimumSizeHint().width() >= QFontMetrics(libre.font()).horizontalAdvance(QStringLiteral("pimienta")));
    const TextEx cortable(largo, QStringLiteral("18, OVERFLOW"));
    QCOMPARE(cortable.minimumSizeHint().width(), 0);
}

void TestElementos::botonSinImagenCentraElTexto()
{
    BotonMorlant boton(QStringLiteral("Aceptar"), QString(), EnumColorsBtn::verde, 200, 60);
    // The widget is 10 larger each way than the size asked for.
    QCOMPARE(boton.size(), QSize(210, 70));
    const QImage img = boton.grab().toImage();
    // Ink of the label sits around the middle, none near the left edge where an image would be.
    auto tinta = [&img](int desde, int hasta) {
        int n = 0;
        for (int x = desde; x < hasta; ++x)
            for (int y = 20; y < 50; ++y)
                n += qGray(img.pixel(x, y)) < 80;
        return n;
    };
    QCOMPARE(tinta(10, 60), 0);
    QVERIFY(tinta(70, 140) > 0);
    // The green of its colour fills the bottom.
    const QColor abajo(img.pixel(105, 63));
    QVERIFY(qAbs(abajo.green() - 0xC7) <= 3 && qAbs(abajo.red() - 0x81) <= 3);
}

void TestElementos::botonPulsadoEjecutaSuAccion()
{
    BotonMorlant boton(QStringLiteral("Imprimir"), QStringLiteral("config.png"), EnumColorsBtn::azul, 200, 60);
    boton.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boton));
    QSignalSpy pulsado(&boton, &BotonMorlant::clicked);
    // Close to the bottom right corner of the 210 × 70 widget, well away from the label and the
    // image, so the tap area is shown to reach that far.
    QTest::mouseClick(&boton, Qt::LeftButton, {}, QPoint(190, 60));
    QCOMPARE(pulsado.count(), 1);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&boton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Imprimir"));
}

namespace {

// 30 rows of boxes with a white edge; the first row takes no taps.
TablaUnidades *tablaDePrueba(int columnas, QList<QPoint> *pulsadas, QWidget *parent)
{
    QList<TablaUnidades::Fila> filas;
    for (int i = 0; i < 30; ++i)
        filas.append({QStringLiteral("Plato %1").arg(i), Qt::lightGray});
    // Asked for by cell. Only the row changes the answer, and only in whether the box takes taps.
    const auto contenido = [](int fila, int) {
        TablaUnidades::Contenido k;
        k.forma = TablaUnidades::Contenido::Forma::caja;
        k.texto = QStringLiteral("2º");
        k.codigos = QStringLiteral("20, B, C");
        k.fondo = Qt::magenta;
        k.lado = 40;
        k.radio = 3;
        k.borde = 2;
        k.pulsable = fila > 0;
        return k;
    };
    // Stored as x = column and y = row, the opposite of the argument order: a tap on row 2, column
    // 1 is recorded as (1, 2). The list is held by pointer and must outlive any tap.
    const auto pulsada = [pulsadas](int fila, int columna) { pulsadas->append({columna, fila}); };
    return new TablaUnidades(filas, columnas, [](int) { return QColor(Qt::cyan); }, contenido, pulsada, parent);
}

} // namespace

void TestElementos::tablaUnidadesPulsaYPinta()
{
    QWidget ventana;
    ventana.resize(360, 400);
    QList<QPoint> pulsadas;
    TablaUnidades *tabla = tablaDePrueba(8, &pulsadas, &ventana);
    // The window has no layout, so the grid has to be given its size by hand.
    tabla->resize(ventana.size());
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QWidget *celdas = tabla->celdas();
    const auto centro = [](int fila, int columna) { return TablaUnidades::rectCelda(fila, columna).center(); };
    // A tap is a press and a release on one cell that takes taps.
    QTest::mouseClick(celdas, Qt::LeftButton, {}, centro(2, 1));
    QTest::mouseClick(celdas, Qt::LeftButton, {}, centro(0, 1));
    // Pressed on row 3 and released on row 4: neither cell counts as tapped.
    QTest::mousePress(celdas, Qt::LeftButton, {}, centro(3, 1));
    QTest::mouseRelease(celdas, Qt::LeftButton, {}, centro(4, 1));
    // Of the three gestures only the click on row 2 is reported; the one on row 0 is dropped
    // because that row is not pulsable.
    QCOMPARE(pulsadas, (QList<QPoint>{{1, 2}}));
    // The box on the cell colour, inside its white edge.
    const QImage imagen = celdas->grab().toImage();
    const QRect celda = TablaUnidades::rectCelda(1, 2);
    // Samples from the outside in: 1 pixel from the corner is still the cell, 3 from the left is
    // the edge, and 8 is inside the box but clear of its centred text.
    QCOMPARE(imagen.pixelColor(celda.topLeft() + QPoint(1, 1)), QColor(Qt::cyan));
    QCOMPARE(imagen.pixelColor(celda.left() + 3, celda.center().y()), QColor(Qt::white));
    QCOMPARE(imagen.pixelColor(celda.left() + 8, celda.top() + 8), QColor(Qt::magenta));
}

void TestElementos::tablaUnidadesConservaSuPosicion()
{
    QWidget ventana;
    ventana.resize(360, 400);
    QList<QPoint> pulsadas;
    TablaUnidades::Posicion posicion;
    TablaUnidades *tabla = nullptr;
    // As a page rebuilds its body after each tap.
    const auto reconstruir = [&](int columnas) {
        // The position has to be taken while the old grid still exists. On the first call there is
        // none yet, and deleting a null pointer does nothing.
        posicion.guardar();
        delete tabla;
        tabla = tablaDePrueba(columnas, &pulsadas, &ventana);
        tabla->resize(ventana.size());
        // A child added to a window that is already visible stays hidden until it is shown itself.
        tabla->show();
        // The column count goes along so that a grid with more columns than before can be told
        // from one with the same number.
        posicion.restaurar(tabla, columnas);
    };
    reconstruir(12);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // Lets pending events run first, since a scroll bar cuts a value down to its current range and
    // 500 and 100 must fit.
    QTest::qWait(0);
    tabla->areaFilas()->verticalScrollBar()->setValue(500);
    tabla->areaColumnas()->horizontalScrollBar()->setValue(100);
    reconstruir(12);
    QTRY_COMPARE(tabla->areaFilas()->verticalScrollBar()->value(), 500);
    QCOMPARE(tabla->areaColumnas()->horizontalScrollBar()->value(), 100);
    // A column added comes into view; the rows stay where they were.
    reconstruir(13);
    QScrollBar *lados = tabla->areaColumnas()->horizontalScrollBar();
    // The maximum must exceed 100, or a bar that merely kept its old value would pass as well.
    QTRY_VERIFY(lados->maximum() > 100 && lados->value() == lados->maximum());
    QCOMPARE(tabla->areaFilas()->verticalScrollBar()->value(), 500);
}

QTEST_MAIN(TestElementos)
#include "test_elementos.moc"
