/*
 * Loads the bell module on the first ring and forwards rings to the function it exports. sonar()
 * makes the single search and keeps both pointers; until then cargada() is false.
 */
#include "campana_qt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

void CampanaDiferida::sonar()
{
    if (!m_intentado) {
        // Set before the search, so a missing module is looked for and warned about once.
        m_intentado = true;
        const QDir programa(QCoreApplication::applicationDirPath());
        const QStringList sitios{programa.path(), programa.filePath(QStringLiteral(COMANDAS_DIR_MODULOS))};
        for (const QString &sitio : sitios) {
            QLibrary modulo(sitio + QStringLiteral("/comandas_campana"));
            m_sonar = reinterpret_cast<Sonar>(modulo.resolve("comandas_sonar_campana"));
            m_cargada = reinterpret_cast<Cargada>(modulo.resolve("comandas_campana_cargada"));
            // Leaving the loop destroys the QLibrary but does not unload it, so the pointers stay
            // valid.
            if (m_sonar)
                break;
        }
        if (!m_sonar)
            qWarning().noquote() << "No se pudo cargar el sonido de la campana (comandas_campana)";
    }
    if (m_sonar)
        m_sonar();
}

bool CampanaDiferida::cargada() const
{
    return m_cargada && m_cargada();
}
