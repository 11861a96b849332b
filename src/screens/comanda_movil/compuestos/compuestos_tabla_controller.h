#pragma once

#include "compuestos_comun.h"

// A compound as a table: one row per component, one column per unit. Cells are ticks,
// radio choices within a group, a course that cycles 1 to 4, or a weight.
class CompuestosTablaController final : public ControladorCompuesto
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompuestosTablaController)

public:
    explicit CompuestosTablaController(QObject *parent = nullptr);

    // Arguments: the id the sheet was read with, the title, from a set menu, and whether it is
    // a line of the document (the id is then the line's).
    void onInit() override;

    void addUnidad();
    void changeItem(int componente, int columna);
    void changePesoPlato(int componente, int columna);
    QCoro::Task<> changePeso(int componente, int columna);
    void quitarDelMenu();
    void salir();
    QCoro::Task<> guardar();

    // The choice rows of every value above 0, columns counted from 1.
    QList<DRowArtCompuestoTablaJson> filasElegidas() const;

    const QList<DRowComponente> &componentes() const;
    int columnas() const { return m_columnas; }
    const QString &nameArtCompuesto() const { return m_nameArtCompuesto; }

private:
    DRowComponente *componente(int indice);
    double *valor(int componente, int columna);
    int columnasABorrar() const;

    qint64 m_idArtCompuesto = 0;
    bool m_existente = false;
    QString m_nameArtCompuesto;
    int m_columnas = 0;
};
