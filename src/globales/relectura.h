#pragma once

#include <QObject>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

// After a change whose answer may have been lost, a page reads what it shows again before it
// takes another tap; meanwhile it tries every few seconds, quietly, so that once the service
// answers the screen shows what it holds without anybody asking.
class Relectura final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Relectura)

public:
    // Reads the page's data, showing its own failure; true when it read.
    using Lectura = std::function<QCoro::Task<bool>()>;

    Relectura(Lectura leer, QObject *parent);

    // A read is due: tried now in the background, and again until one is done.
    void pedir();
    bool pendiente() const { return m_pendiente; }
    // A read or the quiet question is under way.
    bool leyendo() const { return m_leyendo; }
    // Before a tap: the due read now (or the one under way), its failure shown; true once
    // nothing is due.
    QCoro::Task<bool> alDia();
    // Stops trying: the page is going.
    void dejar();

    static constexpr std::chrono::milliseconds kIntervalo{2000};

signals:
    // A due read was done: the page shows what it read.
    void leida();
    void intentoTerminado();

private:
    QCoro::Task<> intentar();
    // The read now; `reintentar`: a failure tries again in the background.
    QCoro::Task<bool> leerAhora(bool reintentar);

    Lectura m_leer;
    QTimer m_reintento;
    bool m_pendiente = false;
    bool m_leyendo = false;
    // What ended last was a read (not the quiet question).
    bool m_leido = false;
};
