#include "campana_qt.h"
#include "entorno_pruebas.h"

#include <QTest>

// The bell's sound lives in a module loaded on first ring; a build or install that
// misplaces it would leave the kitchen silent.
class TestPlataforma final : public QObject
{
    Q_OBJECT

private slots:
    void campanaCargaSuModulo();
};

void TestPlataforma::campanaCargaSuModulo()
{
    EntornoPruebas entorno;
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No se pudo cargar")));
    CampanaDiferida campana;
    campana.sonar();
    campana.sonar();
}

QTEST_MAIN(TestPlataforma)
#include "test_plataforma.moc"
