#include "aplicacion.h"
#include "campana_qt.h"
#include "entorno_pruebas.h"

#include <QTest>

// The bell's sound lives in a module loaded on first ring; a build or install that
// misplaces it would leave the kitchen silent.
class TestPlataforma final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Aplicacion::prepararProceso(); }
    void campanaCargaSuModulo();
};

void TestPlataforma::campanaCargaSuModulo()
{
    EntornoPruebas entorno;
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No se pudo cargar")));
    CampanaDiferida campana;
    // A second ring while the first still sounds cuts it short, never piles up.
    campana.sonar();
    campana.sonar();
    QVERIFY(campana.cargada());
}

QTEST_MAIN(TestPlataforma)
#include "test_plataforma.moc"
