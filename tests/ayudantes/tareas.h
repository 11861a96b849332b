#pragma once

#include <QCoro/QCoroTask>

// Runs a task to its end, the event loop turning meanwhile (tests only).
template<class T>
T esperar(QCoro::Task<T> &&tarea)
{
    return QCoro::waitFor(std::move(tarea));
}

// An operation that reports success, run to its end.
inline bool ok(QCoro::Task<bool> &&tarea)
{
    return esperar(std::move(tarea));
}
