/*
 * Drives the kitchen tests from both ends: it orders through GBL::oCn as a waiter's device, reads
 * from the service's request log what the kitchen sent, and presses icons and cells on the real
 * widgets. Dishes and tables come from GBL::lstCarta and GBL::lstMesas, so both lists must be
 * loaded before an order is placed.
 */
#include "cocina_prueba.h"

#include "app_controler.h"
#include "conexion.h"
#include "mesa_widget.h"
#include "servicio_prueba.h"
#include "tareas.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace CocinaPrueba {

// Returns the first match in menu order; 0 means not found, which pedir treats as a failed step.
qint64 idArticulo(const QString &nombre)
{
    for (const auto &g : GBL::lstCarta) {
        for (const auto &a : g.articulos) {
            if (a.nombre == nombre)
                return a.idArticulo;
        }
    }
    return 0;
}

bool pedir(ServicioPrueba &servicio, int mesa, const QStringList &platos)
{
    const DRowMesa fila = GBL::lstMesas.at(mesa);
    // The device name follows the table's index, so index 3 orders as "camarero-3".
    servicio.comoDispositivo(QStringLiteral("89"), QStringLiteral("camarero-%1").arg(mesa));
    if (!ok(GBL::oCn->openMesaAndDoc(fila.idMesa, 2)))
        return false;
    for (const QString &p : platos) {
        // An unknown dish stops here before any request is sent for it.
        if (!idArticulo(p) || !ok(GBL::oCn->addUpdArticulo(idArticulo(p), 1)))
            return false;
    }
    QCoro::waitFor(GBL::oCn->closeDoc());
    return true;
}

QStringList marcasEnviadas(servicio::Servidor &servidor)
{
    QStringList marcas;
    for (const auto &e : servidor.registro()) {
        const QString q = QString::fromStdString(e.query);
        if (!q.contains(QLatin1String("accion=actualizar_comanda")))
            continue;
        // Takes what lies between "clave=" and the next '&': from
        // "udsEnPreparacion=1&udsDestino=2", the key udsDestino gives "2".
        const auto valor = [&q](const QString &clave) {
            const qsizetype i = q.indexOf(clave + QLatin1Char('='));
            return q.mid(i + clave.size() + 1).section(QLatin1Char('&'), 0, 0);
        };
        marcas.append(valor(QStringLiteral("udsEnPreparacion")) + QLatin1Char('/') + valor(QStringLiteral("udsDestino")));
    }
    return marcas;
}

void envejecer(ServicioPrueba &servicio)
{
    std::lock_guard<std::mutex> lock(servicio.almacen().cerrojo());
    // 330 seconds leave half a minute before the age reaches six minutes.
    servicio.almacen().db().exec("UPDATE uds_cocina SET cambio_camarero = strftime('%s','now') - 330");
}

MesaWidget *tarjeta(QWidget *pagina, const QString &mesa, qint64 impresora)
{
    for (auto *t : pagina->findChildren<MesaWidget *>()) {
        // Waits only for a card whose table and printer match; one still hidden or 200 pixels wide
        // or less after 5 seconds is passed over.
        if (t->comanda().mesa == mesa && t->comanda().impresora == impresora
            && QTest::qWaitFor([t] { return t->isVisible() && t->width() > 200; }, 5000))
            return t;
    }
    return nullptr;
}

void pulsarIcono(QWidget *pagina, const QString &nombre)
{
    for (auto *b : pagina->findChildren<QAbstractButton *>()) {
        if (b->accessibleName() == nombre)
            QTest::mouseClick(b, Qt::LeftButton);
    }
}

void pulsarCelda(TarjetaCocina *t, int fila, int columna, bool larga)
{
    const QPoint centro = t->rectCelda(fila, columna).center();
    // QVERIFY leaves only this function: the calling test is marked as failed but carries on.
    QVERIFY(!t->rectCelda(fila, columna).isEmpty());
    if (!larga) {
        QTest::mouseClick(t, Qt::LeftButton, {}, centro);
        return;
    }
    QTest::mousePress(t, Qt::LeftButton, {}, centro);
    // Outlasts the platform's press-and-hold interval by 150 ms, so the hold is recognised before
    // the release.
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    QTest::mouseRelease(t, Qt::LeftButton, {}, centro);
}

} // namespace CocinaPrueba
