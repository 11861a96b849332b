#pragma once

#include "controlador.h"
#include "data_clases_compuestos.h"

// A set menu as a table: one row per dish offered, one column per unit (a diner's menu).
// A tap chooses a dish and its course for that unit; compound dishes take their choice
// from the compound editors; the whole table is posted when saved.
class MenusController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenusController)

public:
    explicit MenusController(QObject *parent = nullptr);

    // Arguments: new menu, the id the table was read with, the title.
    void onInit() override;
    void onClose() override;
    // Refused while the menu is being saved: its answer would find the page gone.
    QCoro::Task<bool> onVolver() override;

    // Ignored while a compound dish's sheet loads or the menu is saved.
    QCoro::Task<> changeItem(int fila, int columna);
    void changePlatos(int fila, int columna);
    void vaciarPlatosRadioButtom(int fila, int columna);
    // Opens the dish's compound editor; true when it handed a choice back.
    QCoro::Task<bool> getPlatoCompuesto(int fila, int columna);
    // Shows a unit's earlier choice in the dish's compound sheet.
    static void llenaLstComponentes(const QList<DRowArtCompuestoTablaJson> &lista);
    void setResultFromFichasCompuestoToJSON(const QVariant &resultado, int fila, int columna);
    void addUnidad();
    void fijoCiclico();
    QCoro::Task<bool> chkGuardar();
    QCoro::Task<> guardar();
    void salir();

    const QList<DRowMenu> &filas() const;
    bool nuevo() const { return m_nuevo; }
    bool modoCiclico() const { return m_modoCiclico; }
    bool ocupado() const { return m_guardando || m_cargandoFicha; }
    int columnas() const { return m_columnas; }
    qint64 maxPlato() const { return m_maxPlato; }
    const QString &nombreArt() const { return m_nombreArt; }

private:
    DRowMenu *fila(int indice);
    // The row's choice list for a column, made if missing.
    QList<DRowArtCompuestoTablaJson> &eleccion(DRowMenu &fila, int columna);

    bool m_cerrado = false;
    bool m_guardando = false;
    bool m_cargandoFicha = false;
    bool m_nuevo = false;
    qint64 m_idArtMenu = 0;
    QString m_nombreArt;
    bool m_modoCiclico = false;
    int m_columnas = 0;
    qint64 m_maxPlato = 0;
};
