#pragma once

#include <QString>

class ConexionWCF;

// The id of a post a waiter may send again: the same post after an answer that may have been
// lost keeps its id, so the service answers it as the first time instead of doing it twice;
// any other post, or one after a clear answer, is a new change.
class IdReintento final
{
public:
    // The id to send `envio` (the post's whole text) with; empty when the service keeps none.
    QString para(const QString &envio, const ConexionWCF &conexion);
    // After the answer: whether it may have been lost on the way.
    void respondido(bool incierto) { m_pendiente = incierto; }

private:
    QString m_envio;
    QString m_id;
    bool m_pendiente = false;
};
