#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

// What the waiter is writing to the kitchen: an optional action ("Nada" for none),
// a free or predefined text, and whether it is printed. Read from the sales area.
class ComentariosCocina final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComentariosCocina)

public:
    struct Accion
    {
        QString texto;
        bool seleccionado = false;
    };

    explicit ComentariosCocina(QObject *parent = nullptr);

    const QList<Accion> &acciones() const { return m_acciones; }
    const QStringList &predefinidos() const { return m_predefinidos; }
    const QString &accionSeleccionada() const { return m_accion; }
    void seleccionarAccion(int index);
    // A predefined text replaces what was typed.
    void usarPredefinido(int index);

    QString texto;
    bool imprimir = false;

    // The action, then the text on a line of its own; either alone when the other is missing.
    QString textoAEnviar() const;
    // Sends it; false (after telling the waiter) when there is nothing to send.
    QCoro::Task<bool> aceptar();

    static constexpr auto kNada = "Nada";

signals:
    void cambiado();

private:
    QList<Accion> m_acciones;
    QStringList m_predefinidos;
    QString m_accion = QString::fromLatin1(kNada);
};
