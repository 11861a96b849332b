#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class CajaTexto;
class ComentariosCocina;
class HojaInferior;
class QCheckBox;
class QPlainTextEdit;

// The form of the kitchen-comments sheet: actions, the text, predefined texts, the
// print choice, "Aceptar" and "Cancelar".
class HojaComentarios final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HojaComentarios)

public:
    // Opens the sheet over the page; it deletes itself when closed.
    static HojaComentarios *abrir(QWidget *pagina);

    ComentariosCocina *estado() const { return m_estado; }

private:
    HojaComentarios(HojaInferior *hoja, int anchoPagina);
    void pintarAcciones();
    QCoro::Task<> aceptar();

    HojaInferior *m_hoja;
    ComentariosCocina *m_estado;
    QList<CajaTexto *> m_acciones;
    QPlainTextEdit *m_texto = nullptr;
    QCheckBox *m_imprimir = nullptr;
};
