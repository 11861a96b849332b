#pragma once

#include "controlador.h"
#include "data_clases_gestion.h"

#include <optional>

class ControladorPaginas;
class ControladorTexto;
class Relectura;

// The order page of one table: the card's groups, articles added with a tap, and
// the current line, the one last added.
class CartaController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartaController)

public:
    explicit CartaController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;
    // Leaving goes through salir; refused while an article is being added.
    QCoro::Task<bool> onVolver() override;

    void onClickGrupo(int index);
    QCoro::Task<> onClickArticuloCarta(DRowArticuloCarta rowArticulo);
    QCoro::Task<bool> compuestosBotonesFromNuevo(DRowArticuloCarta rowArticulo);
    QCoro::Task<bool> compuestosTablaFromNuevo(DRowArticuloCarta rowArticulo);
    QCoro::Task<bool> menusFromNuevo(DRowArticuloCarta rowArticulo);
    // The compound with its fixed components only, no editor shown; true when the service took it.
    QCoro::Task<bool> saveCompuestoFijos(DRowArticuloCarta rowArticulo);
    QCoro::Task<> cambiarCompOrMenu(DRowArtDocActual rowLinea);
    QCoro::Task<bool> calculadoraArticulo(std::optional<DRowArtDocActual> rowLinea,
                                          std::optional<DRowArticuloCarta> rowArticulo, bool compOrMenu);
    bool chkAsignarArtActual(const std::optional<DRowArtDocActual> &rowLinea);
    void asignarArtActual(qint64 idArticulo);
    void cambiarTab();
    QString getTitle() const;
    // Commands on the document and its lines (carta_comandos.cpp).
    QCoro::Task<> borrarArticulo(qint64 idLinea);
    QCoro::Task<> cambiarNombre(DRowArtDocActual rowLinea);
    QCoro::Task<> describirMesa();
    QCoro::Task<> cambiarComensales();
    // "BORRAR_MESA" when the document has no lines left: the page then closes with it.
    QCoro::Task<QString> anularMesa();
    // 1: partial invoicing; 2: partial division without invoicing.
    QCoro::Task<> dividirDocumento(int modo);
    QCoro::Task<> facturar();
    // Closes the page, only with network.
    QCoro::Task<> salir();
    QCoro::Task<> imprimirComanda();
    static constexpr auto kBorrarMesa = "BORRAR_MESA";

    bool cargando() const { return m_cargando; }
    // A change may have been made that the ticket does not show yet: it is read again before
    // the next tap, and meanwhile every few seconds.
    bool porLeer() const;
    bool procesando() const { return m_procesando; }
    // The group shown; valid once onInit has run.
    const DRowCarta &rowGrupoActual() const;
    const std::optional<DRowArtDocActual> &rowArtActual() const { return m_rowArtActual; }
    qint64 idArtPulsado() const { return m_idArtPulsado; }
    ControladorPaginas *tabController() const { return m_tabController; }
    ControladorTexto *comensalesController() const { return m_comensalesController; }
    ControladorTexto *nombreController() const { return m_nombreController; }

    // The line an addition made or grew: the first line beyond those the article's id
    // already had, or else the first whose units grew. Lines are matched by id and
    // by their place among the lines of that id.
    static std::optional<DRowArtDocActual> lineaAnadida(const QList<DRowArtDocActual> &antes,
                                                        const QList<DRowArtDocActual> &despues);
    // What the table owes, as its checkout will ask for it, and what its invoices already
    // charged; in cents.
    struct Cuenta
    {
        qint64 porCobrar = 0;
        qint64 facturado = 0;
    };
    static Cuenta cuenta(const QList<DRowArtDocActual> &lineas);
    // The rows that add a compound with its fixed components only.
    static QString filasCompuestoFijo(const DRowCompuesto &compuesto);

    // Parts of the page redrawn alone.
    static constexpr auto kGrupos = "grupos";
    static constexpr auto kArticulos = "articulos";
    static constexpr auto kArtActivo = "artActivo";
    static constexpr auto kTicket = "ticket";
    static constexpr auto kCobrar = "cobrar";

private:
    // A tap the page takes: none while another runs, and none before a due read of the ticket
    // is done. True once the page is busy with it; soltar() ends it.
    QCoro::Task<bool> tomar();
    void soltar();
    QCoro::Task<bool> releer();
    // A due read is in: the ticket shows it, and a document an invoice in doubt closed is left.
    void alLeer();
    // With no network the waiter is told, and false.
    QCoro::Task<bool> conRed();
    QCoro::Task<bool> anadir(DRowArticuloCarta rowArticulo);
    QCoro::Task<bool> anadirSimple(DRowArticuloCarta rowArticulo);
    QCoro::Task<bool> eleccionCompuesto(DRowArticuloCarta rowArticulo);
    // Opens the line editor for a line or a weighed article: true when the document changed.
    QCoro::Task<bool> editarDatos(std::optional<DRowArtDocActual> rowLinea, std::optional<DRowArticuloCarta> rowArticulo,
                                  bool compOrMenu);
    // Pushes a page and waits: true when it closed saying the document changed.
    QCoro::Task<bool> abrirEditor(const char *ruta, QVariantList argumentos);
    // Reads the line's sheet and opens its editor: true when it closed saying the document changed.
    QCoro::Task<bool> editarCompOrMenu(DRowArtDocActual rowLinea);
    void seleccionarGrupo(int index);
    void todoCambiado();
    // Shows a missing right on blue-grey and waits until it is closed.
    static QCoro::Task<> sinDerecho(QString texto);
    // Opens a page of the document's own (split, checkout) and gives what it closed with.
    QCoro::Task<QVariant> abrirPaginaDocumento(const char *ruta, QVariantList argumentos);
    // Reads the lines again and redraws; false when the read failed, and then it is due.
    QCoro::Task<bool> recargar();
    // Network and the rights to delete that line; the waiter is told when not.
    QCoro::Task<bool> puedeBorrar(qint64 idLinea);
    QCoro::Task<QString> anular();
    QCoro::Task<> abrirDivision(int modo);

    bool m_cargando = true;
    bool m_procesando = false;
    bool m_cerrado = false;
    // Checkout was left after an invoice whose answer was lost: an empty document read
    // afterwards is one the service closed as paid.
    bool m_facturaEnDuda = false;
    Relectura *m_relectura = nullptr;
    int m_grupo = 0;
    std::optional<DRowArtDocActual> m_rowArtActual;
    qint64 m_idArtPulsado = 0;
    ControladorPaginas *m_tabController = nullptr;
    ControladorTexto *m_comensalesController = nullptr;
    ControladorTexto *m_nombreController = nullptr;
};
