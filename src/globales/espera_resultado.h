#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>

// A one-shot result that a coroutine awaits and someone else fulfils later, for
// instance when a pushed page closes. The awaiter is resumed from the event loop,
// never from inside the code that fulfils it, so that code can finish tearing down.
class EsperaResultado final
{
public:
    EsperaResultado() : m_estado(std::make_shared<Estado>()) {}

    void cumplir(QVariant valor) const
    {
        if (m_estado->valor)
            return;
        m_estado->valor = std::move(valor);
        if (auto h = std::exchange(m_estado->esperando, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
    }
    bool cumplido() const { return m_estado->valor.has_value(); }

    bool await_ready() const noexcept { return m_estado->valor.has_value(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept { m_estado->esperando = h; }
    QVariant await_resume() const { return *m_estado->valor; }

private:
    struct Estado
    {
        std::optional<QVariant> valor;
        std::coroutine_handle<> esperando;
    };
    std::shared_ptr<Estado> m_estado;
};
