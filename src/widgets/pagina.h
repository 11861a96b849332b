#pragma once

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class BarraApp;
class Controlador;
class QVBoxLayout;

// A screen of the page stack. It owns its controller and redraws from the
// controller's state when asked, wholly or one registered element.
class Pagina : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Pagina)

public:
    explicit Pagina(QWidget *parent = nullptr);
    ~Pagina() override;

    Controlador *controlador() const { return m_controlador; }
    BarraApp *barra() const { return m_barra; }

    // Called once by the stack: hands over the arguments, starts the controller and draws.
    void adjuntar(const QVariantList &argumentos, bool raiz);
    void reconstruir();
    void reconstruirElemento(const QString &id);

signals:
    void cierrePedido(const QVariant &resultado);
    void atrasPedido();

protected:
    // Takes ownership. Call from the subclass constructor.
    void setControlador(Controlador *controlador);
    // Builds the body from the controller's state; the old body is already gone.
    virtual QWidget *construirCuerpo() = 0;
    void registrarElemento(const QString &id, std::function<void()> reconstruir);
    void showEvent(QShowEvent *event) override;

private:
    Controlador *m_controlador = nullptr;
    BarraApp *m_barra = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_cuerpo;
    QHash<QString, std::function<void()>> m_elementos;
    bool m_mostrada = false;
};
