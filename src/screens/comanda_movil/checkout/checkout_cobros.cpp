// The payment rows' rules: the keypad, the row buttons, the change and the checks made
// before posting. Money is summed and compared in cents.
#include "checkout_controller.h"

#include "app_controler.h"
#include "dinero.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr int kDigitosEnteros = 5;
constexpr int kDecimales = 2;

// The typed text after one more key, or the same text when the key is refused.
QString teclear(QString t, const QString &tecla)
{
    if (tecla == QLatin1String("C"))
        return QStringLiteral("0");
    if (tecla == QLatin1String(".")) {
        if (t.contains(QLatin1Char('.')))
            return t;
        return t.isEmpty() ? QStringLiteral("0.") : t + QLatin1Char('.');
    }
    if (tecla.size() != 1 || !tecla.front().isDigit())
        return t;
    // No leading zeros: after C, which leaves 0, a 5 gives 5. A 0 pressed first becomes "0." at
    // once, so 0 and 5 make 0.5.
    if (t.isEmpty() || t == QLatin1String("0"))
        return tecla == QLatin1String("0") ? QStringLiteral("0.") : tecla;
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    const qsizetype enteros = punto < 0 ? t.size() : punto;
    const qsizetype decimales = punto < 0 ? 0 : t.size() - punto - 1;
    // The limit of five whole digits applies until the point is typed: 12345 refuses a 6 but takes
    // a point, and 12345.67 refuses any further digit.
    if ((punto < 0 && enteros >= kDigitosEnteros) || decimales >= kDecimales)
        return t;
    return t + tecla;
}

} // namespace

DRowCobro *CheckoutController::fila(int indice)
{
    // The pointer goes into m_rowDatos.cobros, so it holds until m_rowDatos is replaced by another
    // read. The row actions take null as no such row and do nothing.
    return indice >= 0 && indice < m_rowDatos.cobros.size() ? &m_rowDatos.cobros[indice] : nullptr;
}

qint64 CheckoutController::suma(Cuales cuales) const
{
    qint64 total = 0;
    for (const DRowCobro &c : m_rowDatos.cobros) {
        // With todas the comparison is skipped; with otras the right side is false, so the rows
        // that are not cash match.
        if (cuales == Cuales::todas || c.esEfectivo == (cuales == Cuales::efectivo))
            total += Dinero::centimos(c.importe);
    }
    return total;
}

void CheckoutController::calcularCambio()
{
    const qint64 s = suma(Cuales::todas);
    const qint64 t = Dinero::centimos(m_rowDatos.total);
    // 25.00 paid on 20.50 gives 4.50; paying less gives 0, not a negative change.
    m_rowDatos.cambio = s > t ? Dinero::importe(s - t) : 0.0;
}

void CheckoutController::seleccionarFila(int indice)
{
    if (!fila(indice))
        return;
    m_tecleando = false;
    m_filaActiva = indice;
    update();
}

void CheckoutController::tocarFila(int indice)
{
    m_tecleando = false;
    m_filaActiva = indice;
    calcularCambio();
    update();
}

void CheckoutController::todoEnFila(int indice)
{
    if (ocupado() || !fila(indice))
        return;
    // Every row is emptied first, this one included, so the sum equals the total and the change
    // comes out 0.
    for (DRowCobro &c : m_rowDatos.cobros)
        c.importe = 0.0;
    fila(indice)->importe = m_rowDatos.total;
    tocarFila(indice);
}

void CheckoutController::borrarFila(int indice)
{
    if (ocupado() || !fila(indice))
        return;
    fila(indice)->importe = 0.0;
    tocarFila(indice);
}

void CheckoutController::restoEnFila(int indice)
{
    DRowCobro *c = fila(indice);
    if (ocupado() || !c)
        return;
    // The row's own amount is taken out first. On a total of 30.00 with 10.00 in another row it
    // gets 20.00; with 40.00 there it gets -10.00, which verificar() then refuses.
    const qint64 otras = suma(Cuales::todas) - Dinero::centimos(c->importe);
    c->importe = Dinero::importe(Dinero::centimos(m_rowDatos.total) - otras);
    tocarFila(indice);
}

void CheckoutController::clickTecla(const QString &tecla)
{
    DRowCobro *c = fila(m_filaActiva);
    if (ocupado() || !c)
        return;
    // The first key after a selection or a row button works on an empty text, so an amount set by
    // a button is replaced, not extended.
    const QString t = teclear(m_tecleando ? c->importeTxt : QString(), tecla);
    m_tecleando = true;
    c->importeTxt = t;
    // A trailing point reads as the number before it.
    c->importe = (t.endsWith(QLatin1Char('.')) ? t.chopped(1) : t).toDouble();
    calcularCambio();
    update();
}

QString CheckoutController::verificar(bool facturando) const
{
    const auto negativo = [](const DRowCobro &c) { return Dinero::centimos(c.importe) < 0; };
    const qint64 todas = suma(Cuales::todas), efectivo = suma(Cuales::efectivo), otras = suma(Cuales::otras);
    const qint64 total = Dinero::centimos(m_rowDatos.total);
    const bool hayCambio = Dinero::centimos(m_rowDatos.cambio) != 0;
    // Checked row by row, since a negative amount can hide in a sum that reaches the total: 30.00
    // and -10.00 make 20.00.
    if (std::any_of(m_rowDatos.cobros.cbegin(), m_rowDatos.cobros.cend(), negativo))
        return QStringLiteral("No puede haber importes negativos");
    if (facturando && GBL::rowAV.puedeFacturar == 2)
        return QStringLiteral("Este dispositivo no tiene permiso para facturar");
    if (facturando && GBL::rowAV.puedeFacturar == 1 && efectivo != 0)
        return QStringLiteral("Este dispositivo no puede cobrar en efectivo");
    if (todas <= 0 && total > 0)
        return QStringLiteral("Debe elegir algún método de pago");
    if (todas < total)
        return QStringLiteral("El importe de los cobros es menor que el total.");
    if (m_rowDatos.tipoCambio == kPropina && hayCambio && efectivo != 0)
        return QStringLiteral("No se puede elegir propina cuando el pago es en efectivo.");
    // Change needs some cash: 50.00 in a row that is not cash, on a total of 45.00, is refused as
    // change but passes as a tip.
    if (m_rowDatos.tipoCambio == kCambio && hayCambio && otras != 0 && efectivo == 0)
        return QStringLiteral("No se puede elegir cambio si no se paga nada en efectivo.");
    return {};
}

QString CheckoutController::documentoCheckOut() const
{
    nlohmann::ordered_json documento = nlohmann::ordered_json::array();
    for (const DRowCobro &c : m_rowDatos.cobros) {
        if (Dinero::centimos(c.importe) > 0)
            documento.push_back(CheckOutJson{c.idFpago, 0, Dinero::redondear(c.importe)}.toJson());
    }
    // Added even when the change is 0, so the array has at least this entry. For 20.00 in one row
    // on a total of 15.50 it holds that row with 20.00, then the change type with 4.50.
    documento.push_back(CheckOutJson{0, m_rowDatos.tipoCambio, Dinero::redondear(m_rowDatos.cambio)}.toJson());
    return QString::fromStdString(documento.dump());
}
