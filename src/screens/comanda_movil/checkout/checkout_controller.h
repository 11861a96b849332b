#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"
#include "id_reintento.h"

class Relectura;

// Paying the current table's document: its total spread over the payment methods on a
// keypad, change or tip, the document type; then invoiced or its bill printed. Opened by
// the order page for the whole document, or by the split page for the units split off.
class CheckoutController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckoutController)

public:
    explicit CheckoutController(QObject *parent = nullptr);

    // Arguments: none, or the split document's JSON and its total.
    void onInit() override;
    void onClose() override;
    QCoro::Task<bool> onVolver() override;

    QCoro::Task<> cargar();
    // The rows' actions; each but the selection is ignored while an invoice or print runs.
    void seleccionarFila(int fila);
    void todoEnFila(int fila);
    void borrarFila(int fila);
    void restoEnFila(int fila);
    void clickTecla(const QString &tecla);
    // The "Cambiar" buttons, by their row's label.
    QCoro::Task<> cambiarAccion(QString etiqueta);
    QCoro::Task<> facturar();
    QCoro::Task<> imprimir();
    void salir();

    // Why the payment may not be posted; empty when it may.
    QString verificar(bool facturando) const;
    // The posted payment document: the rows with an amount, then the change.
    QString documentoCheckOut() const;

    bool cargando() const { return m_cargando; }
    // An invoice or a print whose answer was lost: the document's state is read before any
    // other tap, and the page closes if the invoice was made.
    bool porLeer() const;
    bool enviando() const { return m_enviando; }
    bool procesando() const { return m_procesando; }
    bool parcial() const { return m_parcial; }
    bool tecleando() const { return m_tecleando; }
    int filaActiva() const { return m_filaActiva; }
    qint64 tipoDoc() const { return m_tipoDoc; }
    const DRowDatosCheckOut &rowDatos() const { return m_rowDatos; }
    const QString &jsonDivDoc() const { return m_jsonDivDoc; }
    double totalParcial() const { return m_totalParcial; }

    static constexpr qint64 kCambio = 1;
    static constexpr qint64 kPropina = 3;

signals:
    // The data of a type just chosen has been read, or failed to be.
    void tipoLeido();

private:
    // What the document held when an invoice left: whether the invoice was made is told by
    // what changed.
    struct Cobrado
    {
        bool vacio = true;
        qint64 facturado = 0;
        qint64 milesimas = 0;
    };
    static Cobrado cobradoDe(const QList<DRowArtDocActual> &lineas);
    // After a lost answer: reads the document and acts on what it holds; true when read.
    QCoro::Task<bool> leerEstado();
    QCoro::Task<> salirTrasLeer();
    // Posting, or the state still unread (which a tap then asks for): the rows take no tap.
    bool ocupado();
    QCoro::Task<bool> leerDatos(qint64 tipo);
    QCoro::Task<> cambiarTipo();
    // After the data of another type is read: the payments typed before it.
    void conservarCobros(const DRowDatosCheckOut &antes);
    // Network, checks and question; true once the page is marked as posting.
    QCoro::Task<bool> empezarEnvio(bool facturando);
    bool marcarEnvio();
    void terminarEnvio();
    void calcularCambio();
    // Sums of the rows in cents: all, cash only, or the others.
    enum class Cuales { todas, efectivo, otras };
    qint64 suma(Cuales cuales) const;
    DRowCobro *fila(int indice);
    void tocarFila(int fila);

    bool m_cerrado = false;
    bool m_cargando = true;
    bool m_enviando = false;
    bool m_procesando = false;
    bool m_parcial = false;
    bool m_tecleando = false;
    bool m_errorDatos = false;
    // While the data of a type just chosen is read, an invoice or a print waits for it: the
    // series and number it takes are the ones then on screen.
    bool m_leyendoTipo = false;
    // The data of the type shown must be read again before anything is posted: reading another
    // type failed.
    bool m_datosPorLeer = false;
    bool m_saliendo = false;
    // An invoice in doubt: what the document held before it, and whether it was the print.
    Cobrado m_antesDelEnvio;
    bool m_imprimiendo = false;
    Relectura *m_relectura = nullptr;
    int m_filaActiva = 0;
    qint64 m_tipoDoc = 0;
    DRowDatosCheckOut m_rowDatos;
    QString m_jsonDivDoc;
    // Facturar or Imprimir sent again, unchanged, after a lost answer is the same change,
    // whatever was tapped in between.
    IdReintento m_idFactura;
    IdReintento m_idImpresion;
    double m_totalParcial = 0.0;
};
