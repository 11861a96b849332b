#include "boton_morlant.h"
#include "entorno_pruebas.h"
#include "text_extendido.h"
#include "aplicacion.h"

#include <QAccessible>
#include <QApplication>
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
};

void TestElementos::textoSegunCodigos()
{
    const TextEx vacio(QStringLiteral("Mesa"));
    QCOMPARE(vacio.font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(vacio.font().pointSizeF(), QApplication::font().pointSizeF());

    const TextEx centrado(QStringLiteral("Mesa"), QStringLiteral("16, b, c"));
    QCOMPARE(centrado.font().pixelSize(), 16);
    QVERIFY(centrado.font().bold());
    QVERIFY(centrado.alignment() & Qt::AlignHCenter);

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
    QTest::mouseClick(&boton, Qt::LeftButton, {}, QPoint(190, 60));
    QCOMPARE(pulsado.count(), 1);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&boton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Imprimir"));
}

QTEST_MAIN(TestElementos)
#include "test_elementos.moc"
