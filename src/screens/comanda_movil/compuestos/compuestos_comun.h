#pragma once

#include "controlador.h"
#include "data_clases_compuestos.h"

#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

// What the two compound editors share.
namespace CompuestosComun {

// "articulo", "seccion" or "" for a component, and the id that goes with it.
QString clase(const DRowComponente &c);
qint64 origen(const DRowComponente &c);
// The choice document as posted.
QString documento(const QList<DRowArtCompuestoTablaJson> &filas);
// Network and the right to change a printed document; the waiter is told when not.
QCoro::Task<bool> puedeGuardar();

} // namespace CompuestosComun

// What both compound editors' controllers keep, and how they deliver a choice.
class ControladorCompuesto : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControladorCompuesto)

public:
    void onClose() override { m_cerrado = true; }
    // Refused while a save is on its way: its answer would find the page gone.
    QCoro::Task<bool> onVolver() override;

    bool guardando() const { return m_guardando; }
    bool desdeMenu() const { return m_desdeMenu; }

protected:
    explicit ControladorCompuesto(QObject *parent) : Controlador(parent) {}

    // "Guardar" from its first step, before anything is awaited, so a second tap or back
    // finds it busy; false when one already runs. The save ends when the returned guard goes.
    class Guardado
    {
    public:
        explicit Guardado(ControladorCompuesto *c);
        ~Guardado();
        Guardado(const Guardado &) = delete;
        Guardado &operator=(const Guardado &) = delete;

    private:
        QPointer<ControladorCompuesto> m_controlador;
    };
    bool empezarGuardado();

    // Hands the rows back to the set menu, or posts them (by buttons or as a table) and
    // closes once the service took them, or may have.
    QCoro::Task<> entregar(QList<DRowArtCompuestoTablaJson> filas, bool tabla, qint64 idArticulo);

    bool m_cerrado = false;
    bool m_desdeMenu = false;

private:
    void terminarGuardado();

    bool m_guardando = false;
};

Q_DECLARE_METATYPE(QList<DRowArtCompuestoTablaJson>)
