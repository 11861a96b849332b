#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"
#include "dinero.h"

// Splitting the current table's document: units move from the document (origin) to a
// part split off (destination), whose amount is shown. Mode 1 bills that part through
// checkout; mode 2 only counts shares among diners and sends nothing.
class DividirController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DividirController)

public:
    explicit DividirController(QObject *parent = nullptr);

    // Arguments: the mode.
    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargar();
    void clickOrigen(int fila);
    void clickDestino(int fila);
    void calcDivision();
    void reponer();
    QCoro::Task<> facturar();
    void salir();

    QString getTitle() const;
    QString getJsonDividir() const;
    // A quantity with the area's decimals, those all zero dropped.
    static QString textoUds(double uds);
    // Neither a compound nor a set menu.
    static bool esSimple(const DRowDividirDoc &linea);
    // What a move redraws: the rows it changed and the total.
    static QString idFila(int fila) { return QStringLiteral("fila_%1").arg(fila); }
    static constexpr auto kTotal = "total";

    const QList<DRowDividirDoc> &lineas() const;
    int modo() const { return m_modo; }
    bool cargando() const { return m_cargando; }
    bool facturando() const { return m_facturando; }
    double total() const { return m_total; }

private:
    void mover(int fila, bool aDestino);

    int m_modo = 1;
    bool m_cargando = true;
    bool m_cerrado = false;
    bool m_facturando = false;
    double m_total = 0.0;
    qint64 m_exacto = 0;
    // Mode 2: the shares counted so far, billed as parts would be.
    Dinero::Facturado m_contado;
};
