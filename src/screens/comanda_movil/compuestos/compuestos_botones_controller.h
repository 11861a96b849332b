#pragma once

#include "controlador.h"
#include "data_clases_compuestos.h"

// A compound put together with one button per component: each tap adds one unit made
// with that component; the fixed components go into every unit unseen. From a set menu
// the page chooses the single component of one menu unit and hands the choice back.
class CompuestosBotonesController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompuestosBotonesController)

public:
    explicit CompuestosBotonesController(QObject *parent = nullptr);

    // Arguments: article id, title, course, from a set menu.
    void onInit() override;
    void onClose() override;

    void onClickComponente(int indice);
    void vaciarBotones();
    void quitarDelMenu();
    void salir();
    QCoro::Task<> guardar();

    // The choice rows of the units chosen so far, numbered from 1.
    QList<DRowArtCompuestoTablaJson> filasElegidas() const;

    // The sheet's components; empty until a sheet was read.
    const QList<DRowComponente> &componentes() const;
    bool guardando() const { return m_guardando; }
    bool desdeMenu() const { return m_desdeMenu; }
    const QString &titulo() const { return m_titulo; }

private:
    QList<DRowComponente> *sheet();

    bool m_guardando = false;
    bool m_cerrado = false;
    qint64 m_idArticulo = 0;
    qint64 m_plato = 0;
    QString m_titulo;
    bool m_desdeMenu = false;
};

Q_DECLARE_METATYPE(QList<DRowArtCompuestoTablaJson>)
