#pragma once

#include "pagina.h"

class DividirController;
struct DRowDividirDoc;

// Splitting a document: each line with its units on the document and on the part split
// off, the part's total, and "Reponer", "Salir" and "Facturar" or "Parcial".
class DividirPage final : public Pagina
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DividirPage)

public:
    explicit DividirPage(QWidget *parent = nullptr);

    DividirController *controller() const { return m_controller; }

protected:
    QWidget *construirCuerpo() override;

private:
    QWidget *fila(const DRowDividirDoc &linea, int indice, QWidget *parent);
    QWidget *panelInferior(QWidget *parent);

    DividirController *m_controller = nullptr;
};
