/*
 * Holds the numbers of one article as a list of rows, edits them from keypad and plus/minus taps,
 * and sends them or hands them back. onInit picks the mode from the arguments (existing line, new
 * card article or bare weight) and fills seven rows in a fixed order, hidden ones included,
 * because later code finds units, gift units and price by position. A tap changes the selected
 * row's text and value and calls update. "Aceptar" runs aceptar, which marks the controller busy,
 * lets enviar check and send, and closes the page on success.
 */
#include "cambiar_datos_articulo_controller.h"

#include "app_controler.h"
#include "dialogos.h"
#include "dinero.h"
#include "numero_texto.h"
#include "temas.h"
#include "utils.h"

#include <QPointer>

#include <cmath>

namespace {

const QString kNoPuedeImpreso = QStringLiteral("El usario actual no puede modificar un documento impreso");

// Fixed point, half away from zero: 2.345 with two decimals is 2.35, as the waiter expects.
QString fijo(double valor, int decimales)
{
    // With two decimals the scale is 100: 2.345 becomes 234.5 and a hair, rounds to 235 and comes
    // back as 2.35.
    const double escala = std::pow(10.0, decimales);
    // A hair above the binary value, or 2.345 (stored as 2.34499…) would round down.
    const double redondeado = std::round(valor * escala * (1 + 1e-12)) / escala;
    return QString::number(redondeado, 'f', decimales);
}

// Text that does not parse, the empty string included, counts as 0 and is no error.
double leer(const QString &texto)
{
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    return ok ? valor : 0.0;
}

} // namespace

CambiarDatosArticuloController::CambiarDatosArticuloController(QObject *parent) : Controlador(parent)
{
}

// The units rows have to be added before the course rows, so that units, gift units and price land
// at 0, 1 and 2, the last being kIndicePrecio. Arguments that are absent, null or of another type
// leave their optional empty, and that decides the mode.
void CambiarDatosArticuloController::onInit()
{
    const QVariantList &a = argumentos();
    if (a.value(0).canConvert<DRowArtDocActual>() && !a.value(0).isNull())
        m_rowArtDoc = a.value(0).value<DRowArtDocActual>();
    if (a.value(1).canConvert<DRowArticuloCarta>() && !a.value(1).isNull())
        m_articuloCarta = a.value(1).value<DRowArticuloCarta>();
    m_lSoloPrecio = a.value(2).toBool();
    if (!m_rowArtDoc && !m_articuloCarta) {
        m_lPeso = true;
        m_peso = a.value(3).toDouble();
        m_decimales = int(GBL::rowAV.numDecUds);
    } else {
        // The card article wins when both are given. The tighter limit applies: an area with 3
        // decimals and an article with 2 gives 2.
        const qint64 decVentas = m_articuloCarta ? m_articuloCarta->decUdsVentas : m_rowArtDoc->decUdsVentas;
        m_decimales = int(qMin(GBL::rowAV.numDecUds, decVentas));
        m_lArticuloNuevo = m_articuloCarta.has_value();
        m_nameArticulo = m_articuloCarta ? m_articuloCarta->nombre : m_rowArtDoc->nombre;
    }
    filasDeUnidades();
    filasDePlatos();
    update();
}

// The object can outlive its page for a while, so a coroutine that resumes checks this flag as
// well as its guarded pointer.
void CambiarDatosArticuloController::onClose()
{
    m_cerrado = true;
}

// Adds three rows in each mode, even where some are hidden, to keep the positions fixed. It also
// chooses the procedure and what m_idArticulo means: the card article's id for a new article, 0
// for a bare weight, the line's own id for an existing line.
void CambiarDatosArticuloController::filasDeUnidades()
{
    const QString uds = QStringLiteral("UDS");
    const QString reg = QStringLiteral("UDSREG");
    const QString precio = QStringLiteral("PRECIO");
    if (m_lArticuloNuevo || m_lPeso) {
        m_procWCF = EnumProcsWCF::addArtPeso;
        m_idArticulo = m_lArticuloNuevo ? m_articuloCarta->idArticulo : 0;
        addRowDatosArt(uds, m_lArticuloNuevo ? QStringLiteral("Uds") : QStringLiteral("Peso"), m_lArticuloNuevo ? 1.0 : m_peso);
        addRowDatosArt(reg, QString(), 0.0, true, false);
        addRowDatosArt(precio, QString(), 0.0, true, false);
        return;
    }
    const DRowArtDocActual &l = *m_rowArtDoc;
    m_procWCF = EnumProcsWCF::addUpdArtSimple;
    m_idArticulo = l.morlantID;
    // Units and gift units are hidden but carry the line's real values, since textoConsulta sends
    // both whether visible or not. The price row is selected at once, so the first digit typed
    // goes to it.
    if (m_lSoloPrecio) {
        addRowDatosArt(uds, QString(), l.uds, true, false);
        addRowDatosArt(reg, QString(), l.udsRegalo, true, false);
        addRowDatosArt(precio, QStringLiteral("Precio"), l.precio, false);
        m_indiceSel = kIndicePrecio;
        return;
    }
    // A line with fichaCompuestos hides its units and leaves just the price to edit.
    addRowDatosArt(uds, QStringLiteral("Uds"), l.uds, true, !l.fichaCompuestos);
    addRowDatosArt(reg, QStringLiteral("Invit."), l.udsRegalo, true, !l.fichaCompuestos);
    addRowDatosArt(precio, QStringLiteral("Precio"), l.precio, false);
}

// Adds four rows in each mode. What UP1 holds differs: for a new article it is the number of the
// course, for an existing line the units that go to the first course.
void CambiarDatosArticuloController::filasDePlatos()
{
    if (m_lArticuloNuevo) {
        m_lGestionaPlatos = m_articuloCarta->platoDefecto > 0;
        addRowDatosArt(QStringLiteral("UP1"), QStringLiteral("Plato Nº"), double(m_articuloCarta->platoDefecto), true,
                       m_lGestionaPlatos);
        for (int i = 2; i <= 4; ++i)
            addRowDatosArt(QStringLiteral("UP%1").arg(i), QString(), 0.0, true, false);
        return;
    }
    // Where courses do not apply, the rows below are hidden zeros and m_lGestionaPlatos stays
    // false, so checkUds has nothing to compare and no courses are sent.
    const bool porPlatos = !m_lPeso && m_rowArtDoc && !m_rowArtDoc->fichaCompuestos && !m_lSoloPrecio;
    if (porPlatos) {
        const DRowArtDocActual &l = *m_rowArtDoc;
        m_lGestionaPlatos = l.gestionaPlatos;
        const qint64 platos[] = {l.udsPlato1, l.udsPlato2, l.udsPlato3, l.udsPlato4};
        for (int i = 0; i < 4; ++i)
            addRowDatosArt(QStringLiteral("UP%1").arg(i + 1), QStringLiteral("Uds P %1º").arg(i + 1), double(platos[i]),
                           true, m_lGestionaPlatos);
        return;
    }
    for (int i = 1; i <= 4; ++i)
        addRowDatosArt(QStringLiteral("UP%1").arg(i), QString(), 0.0, true, false);
}

void CambiarDatosArticuloController::addRowDatosArt(const QString &codigo, const QString &titulo, double valor,
                                                     bool lMasMenos, bool lVisible)
{
    m_lstDatos.append({codigo, titulo, valor, textoNumero(valor), lMasMenos, lVisible});
}

int CambiarDatosArticuloController::limiteDecimales(int indice) const
{
    return indice == kIndicePrecio ? 2 : m_decimales;
}

void CambiarDatosArticuloController::clickValor(int indice)
{
    // Nothing changes while the values are on their way.
    if (m_procesando || indice < 0 || indice >= m_lstDatos.size())
        return;
    // Ending the edit makes the next key start a fresh number instead of adding to the one shown.
    m_lEditando = false;
    m_indiceSel = indice;
    DRowDatosArtCambiar &fila = m_lstDatos[indice];
    fila.texto = fijo(fila.valor, limiteDecimales(indice));
    update();
}

// Steps by one whole unit whatever the decimals. A weighed entry stops at 0: from 1.5 it goes to
// 0.5, then to -0.5, which is raised to 0.
void CambiarDatosArticuloController::masMenosClick(QChar signo, int indice)
{
    if (m_procesando || indice < 0 || indice >= m_lstDatos.size())
        return;
    m_lEditando = false;
    m_indiceSel = indice;
    DRowDatosArtCambiar &fila = m_lstDatos[indice];
    const bool peso = m_procWCF == EnumProcsWCF::addArtPeso;
    if (signo == QLatin1Char('-')) {
        if (fila.valor > 0)
            fila.valor -= 1;
        if (peso && fila.valor <= 0)
            fila.valor = 0;
    } else {
        fila.valor += 1;
        // A course: there are four.
        if (peso && fila.codigo.startsWith(QLatin1String("UP")))
            fila.valor = qMin(fila.valor, 4.0);
    }
    // The value is read back from the rounded text, so that what is sent matches what is shown.
    fila.texto = fijo(fila.valor, m_decimales);
    fila.valor = leer(fila.texto);
    update();
}

// Edits the selected row's text and derives the value from it after each key. Typing 1, 2, point,
// 5 on a row just selected gives "1", "12", "12." and "12.5"; the text is kept apart from the
// value because a number could not remember the trailing point.
void CambiarDatosArticuloController::clickTecla(const QString &tecla)
{
    if (m_procesando)
        return;
    // Closing with false sets a cancel apart from the weight or the true that aceptar hands back.
    if (tecla == QLatin1String("Cancelar")) {
        cerrarPagina(false);
        return;
    }
    if (tecla == QLatin1String("Aceptar")) {
        aceptar();
        return;
    }
    if (m_indiceSel < 0 || m_indiceSel >= m_lstDatos.size())
        return;
    DRowDatosArtCambiar &fila = m_lstDatos[m_indiceSel];
    // The first key after a selection or a plus/minus tap replaces the old number; later keys add
    // to it.
    QString t = m_lEditando ? fila.texto : QString();
    m_lEditando = true;
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    if (tecla == QLatin1String("C")) {
        t = QStringLiteral("0");
    } else if (tecla == QLatin1String(".")) {
        if (punto < 0)
            t = t.isEmpty() ? QStringLiteral("0.") : t + QLatin1Char('.');
    } else if (tecla.size() == 1 && tecla.at(0).isDigit()) {
        // A leading 0 goes straight to "0.", so 0 then 5 gives 0.5. After "C" the text is "0", and
        // a digit other than 0 replaces it.
        if (t.isEmpty() || t == QLatin1String("0")) {
            t = tecla == QLatin1String("0") ? QStringLiteral("0.") : tecla;
        } else if (punto < 0) {
            // At most four whole digits: with "123" a fourth is taken, with "1234" a fifth is
            // ignored.
            if (t.size() <= 3)
                t += tecla;
        } else {
            const qsizetype enteros = punto;
            const qsizetype fraccion = t.size() - punto - 1;
            if ((enteros <= 3 && fraccion == 0) || fraccion < limiteDecimales(m_indiceSel))
                t += tecla;
        }
    } else {
        return;
    }
    fila.texto = t;
    fila.valor = leer(t);
    update();
}

// Codes are matched by prefix: "UDS" takes in both UDS and UDSREG, "UP" the four course rows.
double CambiarDatosArticuloController::suma(const QString &prefijo) const
{
    double total = 0;
    for (const DRowDatosArtCambiar &f : m_lstDatos) {
        if (f.codigo.startsWith(prefijo))
            total += f.valor;
    }
    return total;
}

bool CambiarDatosArticuloController::checkUdsTotal() const
{
    return Dinero::milesimas(suma(QStringLiteral("UDS"))) != 0;
}

bool CambiarDatosArticuloController::checkUds() const
{
    // In the addArtPeso case UP1 is a course number, not a quantity, so there is nothing to add
    // up. Otherwise 3.5 units are cut to 3 and courses of 2 and 1 match them; the 1e-9 keeps a 3
    // stored slightly low from being cut to 2.
    if (!m_lGestionaPlatos || m_procWCF == EnumProcsWCF::addArtPeso)
        return true;
    // The units per course add up to the line's whole units. Those units already hold the
    // gift units (a line pays for units less gift units): adding both would count them twice.
    return Dinero::milesimas(std::trunc(m_lstDatos.at(0).valor + 1e-9))
           == Dinero::milesimas(suma(QStringLiteral("UP")));
}

// Builds the query from the rows in list order. Units and gift units go even when hidden, price
// and courses just when visible. The course list therefore has one entry, the course number, for a
// new article, and four quantities for an existing line.
QString CambiarDatosArticuloController::textoConsulta() const
{
    QString q = m_procWCF == EnumProcsWCF::addArtPeso ? QStringLiteral("&prcs=8")
                                                      : QStringLiteral("&prcs=7&accion=MODIFICAR");
    q += QStringLiteral("&id_articulo=") + textoNumero(m_idArticulo);
    QStringList platos;
    for (const DRowDatosArtCambiar &f : m_lstDatos) {
        // An exact match, unlike the prefix in suma, or the gift units would be sent as units too.
        if (f.codigo == QLatin1String("UDS"))
            q += QStringLiteral("&uds=") + textoNumero(f.valor);
        else if (f.codigo == QLatin1String("UDSREG"))
            q += QStringLiteral("&uds_reg=") + textoNumero(f.valor);
        else if (f.codigo == QLatin1String("PRECIO") && f.lVisible)
            q += QStringLiteral("&precio=") + textoNumero(f.valor);
        else if (f.codigo.startsWith(QLatin1String("UP")) && f.lVisible)
            platos << textoNumero(qint64(std::trunc(f.valor)));
    }
    if (m_lGestionaPlatos)
        q += QStringLiteral("&platos=") + platos.join(QLatin1Char(','));
    return q;
}

// Compares the rows with the copy in GBL::lstDocActualCopia. An empty answer means the change may
// go ahead, which is also the case for a table without a document, for an entry that has no line,
// and for a line absent from that copy.
QString CambiarDatosArticuloController::mensajeDerechos() const
{
    if (GBL::rowMesaActual.idDocHotel < 1 || !m_rowArtDoc)
        return {};
    const auto antigua = std::find_if(GBL::lstDocActualCopia.cbegin(), GBL::lstDocActualCopia.cend(),
                                      [this](const DRowArtDocActual &l) { return l.morlantID == m_rowArtDoc->morlantID; });
    if (antigua == GBL::lstDocActualCopia.cend())
        return {};
    const double u = m_lstDatos.at(0).valor;
    const double r = m_lstDatos.at(1).valor;
    // Prices are compared as whole cents, so binary noise such as 8.499999999 against 8.5 is no
    // change.
    const bool otroPrecio = qRound64(m_lstDatos.at(kIndicePrecio).valor * 100) != qRound64(antigua->precio * 100);
    QString mensaje;
    if (!GBL::rowMesaActual.usrPuedeQuitarUdsBorrar()) {
        // What counts is units less gift units: on a line of 3, raising the gift units from 0 to 1
        // lowers the result from 3 to 2 and needs the right as well.
        if (Dinero::milesimas(u - r) < Dinero::milesimas(antigua->uds - antigua->udsRegalo))
            mensaje += QStringLiteral("No se puede disminuir el nº de unidades.\n");
        if (otroPrecio)
            mensaje += QStringLiteral("No se puede cambiar el precio.\n");
    }
    // Assigned, not appended, so the price refusal does not appear twice.
    if (!GBL::rowAV.puedeCambiarPrecios && otroPrecio)
        mensaje = QStringLiteral("No se puede cambiar el precio.");
    return mensaje;
}

QCoro::Task<bool> CambiarDatosArticuloController::updArticuloWCF()
{
    const QString mensaje = mensajeDerechos();
    if (!mensaje.isEmpty()) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), mensaje, Temas::kAzulGris, Qt::white);
        co_return false;
    }
    const bool hecho = co_await GBL::oCn->updArtCalculadora(textoConsulta());
    // Maybe done: the page closes all the same, and the order page reads the document before
    // its next tap; kept here, corrected values sent again would be a second change.
    co_return hecho || (GBL::oCn && GBL::oCn->incierto);
}

QCoro::Task<bool> CambiarDatosArticuloController::onVolver()
{
    co_return !m_procesando;
}

// clickTecla starts this without waiting for it. The task runs at once up to its first suspension,
// so the busy flag is already set when that call returns.
QCoro::Task<> CambiarDatosArticuloController::aceptar()
{
    if (m_procesando)
        co_return;
    QPointer<CambiarDatosArticuloController> self(this);
    // Busy from the first step: the network check takes a while offline, and a second tap or
    // back meanwhile must find it so.
    m_procesando = true;
    const bool hecho = co_await enviar();
    if (!self || m_cerrado)
        co_return;
    // A bare weight goes back to the opener as a number; the other modes answer true. After a
    // refusal the page stays open with its values, and clearing the flag brings the buttons back.
    if (hecho)
        cerrarPagina(m_lPeso ? QVariant(m_lstDatos.at(0).valor) : QVariant(true));
    m_procesando = false;
    update();
}

// The local checks come first, so a wrong sum is reported without waiting for the network. A bare
// weight is not sent from here: it just needs the right to change the table, and aceptar returns
// it.
QCoro::Task<bool> CambiarDatosArticuloController::enviar()
{
    QPointer<CambiarDatosArticuloController> self(this);
    if (m_lPeso) {
        if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
            co_await Dialogos::okMessage(QStringLiteral("Error"), kNoPuedeImpreso, Temas::kAzulGris, Qt::white);
            co_return false;
        }
        co_return true;
    }
    if (!checkUds()) {
        co_await Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("La suma de las unidades no coincide"));
        co_return false;
    }
    if (!checkUdsTotal()) {
        co_await Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("Las unidades no pueden ser 0"));
        co_return false;
    }
    const bool red = co_await Utils::checkConnectivity();
    if (!self || m_cerrado)
        co_return false;
    if (!red) {
        // Not waited for: the values stay as they are for another try.
        Dialogos::okMessage(QStringLiteral("Error"), ConexionWCF::kSinRed, Temas::kRojo, Qt::white);
        co_return false;
    }
    // Asked after the network wait, so the answer reflects the table as it stands right before
    // sending.
    if (GBL::rowMesaActual.usrNoPodeCambiarNada()) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), kNoPuedeImpreso, Temas::kAzulGris, Qt::white);
        co_return false;
    }
    // The busy flag was set without a redraw; this one puts the busy indicator in place of the
    // buttons while the service answers.
    update();
    co_return co_await updArticuloWCF();
}
