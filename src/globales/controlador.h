#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QCoro/QCoroTask>

// The state and logic of one page. It never touches a widget: it changes its
// state and asks its page to redraw, wholly or one registered element.
class Controlador : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controlador)

public:
    explicit Controlador(QObject *parent = nullptr);
    ~Controlador() override;

    // Attached: start loading.
    virtual void onInit() {}
    // The page has been shown for the first time.
    virtual void onReady() {}
    // The page is being removed.
    virtual void onClose() {}
    // Back was asked for (Esc, the app bar's arrow, the mouse back button); false refuses.
    virtual QCoro::Task<bool> onVolver();

    void update();
    void update(const QStringList &ids);
    void cerrarPagina(const QVariant &resultado = {});

    const QVariantList &argumentos() const { return m_argumentos; }
    void setArgumentos(const QVariantList &argumentos) { m_argumentos = argumentos; }

signals:
    void reconstruccionPedida();
    void reconstruccionElementoPedida(const QString &id);
    void cierrePedido(const QVariant &resultado);

private:
    QVariantList m_argumentos;
};
