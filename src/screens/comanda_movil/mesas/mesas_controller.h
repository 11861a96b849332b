#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"

class ControladorPaginas;
class ControladorTexto;
class Relectura;

// The tables of the current sales area and its open documents: opens a table's
// document for the order page, and releases it when that page closes.
class MesasController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MesasController)

public:
    explicit MesasController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;
    // Refused while the tables load.
    QCoro::Task<bool> onVolver() override;

    QCoro::Task<> refreshMesas();
    QCoro::Task<> pageCarta(DRowMesa rowMesa);
    void cambiarTab();
    QCoro::Task<> verCocina();
    QCoro::Task<> recuperarDocumento();

    bool cargando() const { return m_cargando; }
    bool procesando() const { return m_procesando; }
    // Tab 0 the tables, 1 the documents.
    ControladorPaginas *tabController() const { return m_tabController; }

    // The text closing the order page when its document was cancelled and is gone.
    static constexpr auto kBorrarMesa = "BORRAR_MESA";

private:
    // Waits for the order page, then releases the document and reloads.
    QCoro::Task<> alVolverDeCarta();
    // A page of the menu on top of this one; the tables are read again when it closes.
    QCoro::Task<> abrirEncima(const char *ruta);
    // The tables read again after an opening whose answer was lost; true when read.
    QCoro::Task<bool> releerMesas();
    // Before a tap: such a read now, if one is due, the page busy meanwhile; true once none is.
    QCoro::Task<bool> alDia();

    bool m_cargando = true;
    bool m_procesando = false;
    bool m_cerrado = false;
    // A page of the menu chosen while the tables reload.
    const char *m_pendiente = nullptr;
    ControladorPaginas *m_tabController = nullptr;
    ControladorTexto *m_textFieldController = nullptr;
    Relectura *m_relectura = nullptr;
};
