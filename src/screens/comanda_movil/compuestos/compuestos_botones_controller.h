#pragma once

#include "compuestos_comun.h"

// A compound put together with one button per component: each tap adds one unit made
// with that component; the fixed components go into every unit unseen. From a set menu
// the page chooses the single component of one menu unit and hands the choice back.
class CompuestosBotonesController final : public ControladorCompuesto
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompuestosBotonesController)

public:
    explicit CompuestosBotonesController(QObject *parent = nullptr);

    // Arguments: article id, title, course, from a set menu.
    void onInit() override;

    void onClickComponente(int indice);
    void vaciarBotones();
    void quitarDelMenu();
    void salir();
    QCoro::Task<> guardar();

    // The choice rows of the units chosen so far, numbered from 1.
    QList<DRowArtCompuestoTablaJson> filasElegidas() const;

    // The sheet's components; empty until a sheet was read.
    const QList<DRowComponente> &componentes() const;
    const QString &titulo() const { return m_titulo; }

private:
    QList<DRowComponente> *sheet();

    qint64 m_idArticulo = 0;
    qint64 m_plato = 0;
    QString m_titulo;
};
