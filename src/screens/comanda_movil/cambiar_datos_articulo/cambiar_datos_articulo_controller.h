#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"
#include "enums.h"

#include <optional>

// One number of the line editor: its code, label, value and the text typed for it.
struct DRowDatosArtCambiar
{
    QString codigo;
    QString titulo;
    double valor = 0.0;
    QString texto;
    bool lMasMenos = true;
    bool lVisible = true;
};

// The numbers of one article on a keypad: a line's units, gift units, price and units
// per course; a weighed card article's weight and course; or a bare weight.
class CambiarDatosArticuloController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CambiarDatosArticuloController)

public:
    explicit CambiarDatosArticuloController(QObject *parent = nullptr);

    // Arguments: the line or none, the card article or none, the price-only flag and,
    // with neither line nor article, the weight.
    void onInit() override;
    void onClose() override;
    // Refused while the change is on its way: its answer would find the page gone.
    QCoro::Task<bool> onVolver() override;

    void addRowDatosArt(const QString &codigo, const QString &titulo, double valor, bool lMasMenos = true,
                        bool lVisible = true);
    void clickValor(int indice);
    void masMenosClick(QChar signo, int indice);
    // A key of the keypad, "Cancelar" and "Aceptar" included.
    void clickTecla(const QString &tecla);
    bool checkUds() const;
    bool checkUdsTotal() const;
    // Sends the values; true when the page may close: done, or maybe done.
    QCoro::Task<bool> updArticuloWCF();

    // What is sent to the service for the rows as they stand.
    QString textoConsulta() const;
    // Why the user may not make this change to a line the table already had; empty when allowed.
    QString mensajeDerechos() const;

    const QList<DRowDatosArtCambiar> &lstDatos() const { return m_lstDatos; }
    int indiceSel() const { return m_indiceSel; }
    bool lEditando() const { return m_lEditando; }
    bool procesando() const { return m_procesando; }
    bool lPeso() const { return m_lPeso; }
    bool lGestionaPlatos() const { return m_lGestionaPlatos; }
    int decimales() const { return m_decimales; }
    qint64 idArticulo() const { return m_idArticulo; }
    EnumProcsWCF procWCF() const { return m_procWCF; }
    const QString &nameArticulo() const { return m_nameArticulo; }

    static constexpr int kIndicePrecio = 2;

private:
    QCoro::Task<> aceptar();
    // Checks the values and sends them; true when the page may close with them.
    QCoro::Task<bool> enviar();
    // Decimals the selected row takes.
    int limiteDecimales(int indice) const;
    void filasDeUnidades();
    void filasDePlatos();
    double suma(const QString &prefijo) const;

    std::optional<DRowArtDocActual> m_rowArtDoc;
    std::optional<DRowArticuloCarta> m_articuloCarta;
    bool m_lSoloPrecio = false;
    bool m_lPeso = false;
    double m_peso = 0.0;
    bool m_lArticuloNuevo = false;
    QString m_nameArticulo;
    qint64 m_idArticulo = 0;
    EnumProcsWCF m_procWCF = EnumProcsWCF::addUpdArtSimple;
    int m_decimales = 0;
    bool m_lGestionaPlatos = false;
    QList<DRowDatosArtCambiar> m_lstDatos;
    int m_indiceSel = 0;
    bool m_lEditando = false;
    bool m_procesando = false;
    bool m_cerrado = false;
};
