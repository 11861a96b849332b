/*
 * Hands back the stored id only when the same text follows an uncertain answer.
 */
#include "id_reintento.h"

#include "conexion.h"

QString IdReintento::para(const QString &envio, const ConexionWCF &conexion)
{
    if (!m_pendiente || envio != m_envio || m_id.isEmpty()) {
        m_envio = envio;
        m_id = conexion.nuevoIdCambio();
    }
    // One uncertain answer allows one reuse; respondido(true) must come again before the next.
    m_pendiente = false;
    return m_id;
}
