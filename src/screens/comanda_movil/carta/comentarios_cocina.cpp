/*
 * Holds the comment being prepared for the kitchen and sends it. The choices on offer come from
 * bar-separated texts in GBL::rowAV, read once at construction; selecting one updates the state
 * and emits cambiado, and aceptar sends the combined text.
 */
#include "comentarios_cocina.h"

#include "app_controler.h"
#include "dialogos.h"

#include <QPointer>

ComentariosCocina::ComentariosCocina(QObject *parent) : QObject(parent), imprimir(GBL::rowAV.porDefectoImprimirComanda)
{
    // Splitting an empty string would yield one empty entry, hence the test.
    if (!GBL::rowAV.mensajesAccionCocina.isEmpty()) {
        for (const QString &accion : GBL::rowAV.mensajesAccionCocina.split(QLatin1Char('|')))
            m_acciones.append({accion, false});
        // Added last and preselected, to agree with the initial m_accion.
        m_acciones.append({QString::fromLatin1(kNada), true});
    }
    if (!GBL::rowAV.mensajesPredefinidosCocina.isEmpty())
        m_predefinidos = GBL::rowAV.mensajesPredefinidosCocina.split(QLatin1Char('|'));
}

void ComentariosCocina::seleccionarAccion(int index)
{
    if (index < 0 || index >= m_acciones.size())
        return;
    for (int i = 0; i < m_acciones.size(); ++i)
        m_acciones[i].seleccionado = i == index;
    m_accion = m_acciones.at(index).texto;
    emit cambiado();
}

void ComentariosCocina::usarPredefinido(int index)
{
    if (index < 0 || index >= m_predefinidos.size())
        return;
    texto = m_predefinidos.at(index);
    emit cambiado();
}

QString ComentariosCocina::textoAEnviar() const
{
    if (m_accion == QLatin1String(kNada))
        return texto;
    return texto.isEmpty() ? m_accion : m_accion + QLatin1Char('\n') + texto;
}

QCoro::Task<bool> ComentariosCocina::aceptar()
{
    const QString enviar = textoAEnviar();
    if (enviar.isEmpty() || enviar == QLatin1String(kNada)) {
        co_await Dialogos::okMessage(QStringLiteral("Información"), QStringLiteral("No hay texto para enviar"));
        co_return false;
    }
    // The object may be destroyed while the send is pending; the result is then false.
    QPointer<ComentariosCocina> self(this);
    co_await GBL::oCn->enviarComentarioCocina(enviar, imprimir);
    co_return bool(self);
}
