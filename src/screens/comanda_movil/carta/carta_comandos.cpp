// The order page's commands on the document as a whole and on its lines.
#include "carta_controller.h"

#include "app_controler.h"
#include "controlador_texto.h"
#include "dialogos.h"
#include "navegacion.h"
#include "relectura.h"
#include "temas.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kNoPuedeImpreso = QStringLiteral("El usario actual no puede modificar un documento impreso");
const QString kNoHayArticulos = QStringLiteral("No hay artículos");
constexpr int kLargoDescripcionLocal = 40;

// True for a line present in the document's copy, false for one added since; the right to remove
// lines hangs on this difference.
bool existiaAlAbrir(qint64 idLinea)
{
    return std::any_of(GBL::lstDocActualCopia.cbegin(), GBL::lstDocActualCopia.cend(),
                       [idLinea](const DRowArtDocActual &l) { return l.morlantID == idLinea; });
}

// The first characters as the waiter sees them: a character outside the basic plane is not cut in two.
QString primerosCaracteres(const QString &texto, int cuantos)
{
    // Counts characters while advancing in UTF-16 units. For a letter followed by an emoji and a
    // limit of 2, fin goes to 1 and then to 3, so the surrogate pair is kept whole.
    int fin = 0;
    for (int vistos = 0; fin < texto.size() && vistos < cuantos; ++vistos)
        fin += texto.at(fin).isHighSurrogate() && fin + 1 < texto.size() ? 2 : 1;
    return texto.left(fin);
}

} // namespace

// The text is taken by value because a coroutine can outlive a temporary that the caller passed.
QCoro::Task<> CartaController::sinDerecho(QString texto)
{
    co_await Dialogos::okMessage(QStringLiteral("Error"), texto, Temas::kAzulGris, Qt::white);
}

// Reads the document again and redraws, even after a failed read. False means either a failed read
// or a closed page, so callers check the page themselves before touching a member.
QCoro::Task<bool> CartaController::recargar()
{
    // The controller may be destroyed during any wait. The guarded pointer is a local of the
    // coroutine and is tested first, since m_cerrado can be read just while the object exists. The
    // commands below repeat this check after their waits.
    QPointer<CartaController> self(this);
    const bool leido = co_await GBL::oCn->getDocHotelActual();
    if (!self || m_cerrado)
        co_return false;
    // Whatever changed is not on the ticket yet: read before the next tap.
    if (!leido)
        m_relectura->pedir();
    todoCambiado();
    co_return leido;
}

// The shape shared by most commands here: tomar claims the page or ends the command, and a path
// that leaves the page open must reach soltar, or later commands would find it still taken. A
// closed page is not released.
QCoro::Task<> CartaController::borrarArticulo(qint64 idLinea)
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    const bool puede = co_await puedeBorrar(idLinea);
    if (!self || m_cerrado)
        co_return;
    if (!puede) {
        soltar();
        co_return;
    }
    const bool borrar = co_await Dialogos::ynMessage(QStringLiteral("Confirmación"), QStringLiteral("¿Desea borrar el artículo?"));
    if (!self || m_cerrado)
        co_return;
    if (borrar) {
        co_await GBL::oCn->borrarArticulo(idLinea);
        if (!self || m_cerrado)
            co_return;
        // Whatever the answer, the ticket shows what the service holds.
        m_rowArtActual.reset();
        co_await recargar();
        if (!self || m_cerrado)
            co_return;
    }
    soltar();
}

// Asks in order for the network, the right to change the document at all, and the right to remove
// this line. A refusal on rights has already been shown to the user when false comes back, so the
// caller just releases the page.
QCoro::Task<bool> CartaController::puedeBorrar(qint64 idLinea)
{
    QPointer<CartaController> self(this);
    const bool red = co_await conRed();
    if (!self || m_cerrado || !red)
        co_return false;
    if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
        co_await sinDerecho(kNoPuedeImpreso);
        co_return false;
    }
    // Lines added during this visit can always go; those the table already had need the right.
    if (existiaAlAbrir(idLinea) && !GBL::rowMesaActual.usrPuedeQuitarUdsBorrar()) {
        co_await sinDerecho(QStringLiteral("El usario actual no puede modificar este documento"));
        co_return false;
    }
    co_return true;
}

// The line is taken by value: reloading replaces the lines in GBL::lstDocActual, and a reference
// into that list would not survive the waits.
QCoro::Task<> CartaController::cambiarNombre(DRowArtDocActual rowLinea)
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    const bool red = co_await conRed();
    if (!self || m_cerrado)
        co_return;
    m_nombreController->text.clear();
    // Without a network the dialog is not opened, and the command ends as if it had been
    // cancelled.
    const bool aceptado = red && co_await Dialogos::dialogNombreArticulo(m_nombreController, rowLinea.nombre);
    if (!self || m_cerrado)
        co_return;
    if (!aceptado) {
        soltar();
        co_return;
    }
    co_await GBL::oCn->cambiarNombreArt(rowLinea.morlantID, m_nombreController->text);
    if (!self || m_cerrado)
        co_return;
    co_await recargar();
    if (!self || m_cerrado)
        co_return;
    // The panel follows when the renamed line is the current one.
    if (m_rowArtActual && m_rowArtActual->morlantID == rowLinea.morlantID) {
        // The current line is a separate copy, so the reload does not touch it. Its name comes
        // from the document just read and not from the typed text, so the panel shows what the
        // service stored.
        for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual)) {
            if (l.morlantID == rowLinea.morlantID) {
                m_rowArtActual->nombre = l.nombre;
                break;
            }
        }
    }
    soltar();
}

QCoro::Task<> CartaController::describirMesa()
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    const bool red = co_await conRed();
    if (!self || m_cerrado)
        co_return;
    m_nombreController->text.clear();
    const bool aceptado =
        red && co_await Dialogos::dialogNombreArticulo(m_nombreController, GBL::rowMesaActual.descripcion);
    if (!self || m_cerrado)
        co_return;
    if (aceptado) {
        // Copied to a local because the line after the wait uses it before checking that the
        // controller still exists.
        const QString texto = m_nombreController->text;
        co_await GBL::oCn->describirMesa(texto);
        // The whole text is sent; the table's own copy keeps what its tile has room for.
        GBL::rowMesaActual.descripcion = primerosCaracteres(texto, kLargoDescripcionLocal);
        if (!self || m_cerrado)
            co_return;
    }
    soltar();
}

QCoro::Task<> CartaController::cambiarComensales()
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    const bool red = co_await conRed();
    if (!self || m_cerrado)
        co_return;
    // The dialog starts from the present number of guests, so accepting it unchanged sends the
    // same number again.
    m_comensalesController->text = QString::number(GBL::rowMesaActual.comensales);
    const bool aceptado = red && co_await Dialogos::dialogUsrOrComensales(m_comensalesController);
    if (!self || m_cerrado)
        co_return;
    bool esNumero = false;
    // Text that is not a whole number, empty included, is dropped without a message and nothing is
    // sent.
    const qint64 comensales = m_comensalesController->text.toLongLong(&esNumero);
    if (aceptado && esNumero) {
        GBL::rowMesaActual.comensales = comensales;
        co_await GBL::oCn->cambiarComensales(comensales);
        if (!self || m_cerrado)
            co_return;
        co_await recargar();
        if (!self || m_cerrado)
            co_return;
    }
    soltar();
}

// Returns kBorrarMesa when the table is to be cleared, and an empty string when the cancel was
// refused, declined or left lines behind. The work is in anular, so that its many early exits
// share the one release here.
QCoro::Task<QString> CartaController::anularMesa()
{
    QPointer<CartaController> self(this);
    // Busy until the document is read again: leaving meanwhile would release it under the cancel.
    if (!co_await tomar())
        co_return QString();
    const QString resultado = co_await anular();
    if (!self || m_cerrado)
        co_return resultado;
    soltar();
    co_return resultado;
}

QCoro::Task<QString> CartaController::anular()
{
    QPointer<CartaController> self(this);
    const bool red = co_await conRed();
    if (!self || m_cerrado || !red)
        co_return QString();
    // A document begun on a free table can always be cancelled.
    const DRowMesa &mesa = GBL::rowMesaActual;
    // An empty copy means that the table had no lines before, and then no right is asked for.
    // Otherwise both rights are needed.
    if (!GBL::lstDocActualCopia.isEmpty() && (mesa.usrNoPodeCambiarNada() || !mesa.usrPuedeQuitarUdsBorrar())) {
        co_await sinDerecho(kNoPuedeImpreso);
        co_return QString();
    }
    const bool anular = co_await Dialogos::ynMessage(QStringLiteral("Anulación"), QStringLiteral("¿Desea anular este documento?"));
    if (!self || m_cerrado || !anular)
        co_return QString();
    // The current line is dropped and the page redrawn before the cancel is sent, so the panel
    // does not offer a line that is about to vanish.
    m_rowArtActual.reset();
    todoCambiado();
    co_await GBL::oCn->anularDocumento();
    if (!self || m_cerrado)
        co_return QString();
    // A read that failed says nothing of what is left: the tables page reads it afresh.
    const bool leido = co_await recargar();
    if (!self || m_cerrado)
        co_return QString();
    // An empty document or a failed read gives kBorrarMesa. If the read worked and lines remain,
    // the answer is empty and the table stays.
    co_return !leido || GBL::lstDocActual.isEmpty() ? QString::fromLatin1(kBorrarMesa) : QString();
}

// Drops the current line first, because the page opened may change or remove it. The result is
// whatever that page closes with.
QCoro::Task<QVariant> CartaController::abrirPaginaDocumento(const char *ruta, QVariantList argumentos)
{
    m_rowArtActual.reset();
    todoCambiado();
    co_return co_await Navegacion::push(QLatin1String(ruta), std::move(argumentos));
}

// Holds the claim on the page around abrirDivision, whose early exits can then return without
// releasing anything.
QCoro::Task<> CartaController::dividirDocumento(int modo)
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    co_await abrirDivision(modo);
    if (self && !m_cerrado)
        soltar();
}

QCoro::Task<> CartaController::abrirDivision(int modo)
{
    QPointer<CartaController> self(this);
    // A printed bill or a recovered document is settled whole.
    if (GBL::rowMesaActual.estadoMesa & (8 | 2)) {
        co_await Dialogos::okMessage(QStringLiteral("Información"),
                                     QStringLiteral("No se puede 'facturar parcialmente' si la factura ha sido impresa"
                                                    " o recuperada.\n\nDebe anular el documento previamente."),
                                     Temas::kAzulGris, Qt::white);
        co_return;
    }
    const bool red = co_await conRed();
    if (!self || m_cerrado || !red)
        co_return;
    if (GBL::lstDocActual.isEmpty()) {
        co_await Dialogos::okMessage(QStringLiteral("Info"), kNoHayArticulos);
        co_return;
    }
    QVariantList argumentos{modo};
    co_await abrirPaginaDocumento(Rutas::kDividir, std::move(argumentos));
    if (!self || m_cerrado)
        co_return;
    // The split may have moved lines out of this document, so it is read again whatever the other
    // page answered.
    co_await recargar();
}

QCoro::Task<> CartaController::facturar()
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    // Stays an invalid QVariant when the document is empty; toInt then gives 0 and the command
    // ends through the normal release.
    QVariant resultado;
    if (GBL::lstDocActual.isEmpty())
        co_await Dialogos::okMessage(QStringLiteral("Info"), kNoHayArticulos);
    else
        resultado = co_await abrirPaginaDocumento(Rutas::kCheckout, {});
    if (!self || m_cerrado)
        co_return;
    // Settled: the tables page releases the document and reloads.
    if (resultado.toInt() == 1) {
        // The busy flag is cleared before closing, since onVolver and the page's end should not
        // find a command still running.
        m_procesando = false;
        cerrarPagina();
        co_return;
    }
    // Left before the service said whether it invoiced: the next read tells.
    m_facturaEnDuda = GBL::oCn->docPorLeer;
    soltar();
}

QCoro::Task<> CartaController::imprimirComanda()
{
    QPointer<CartaController> self(this);
    if (!co_await tomar())
        co_return;
    co_await GBL::oCn->imprimirComanda();
    if (self && !m_cerrado)
        soltar();
}

// Asks onVolver first, so leaving by this command meets the same conditions as going back.
QCoro::Task<> CartaController::salir()
{
    QPointer<CartaController> self(this);
    const bool puede = co_await onVolver();
    if (self && !m_cerrado && puede)
        cerrarPagina();
}
