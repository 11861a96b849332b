/*
 * Takes a test from the main menu to the order page of a free table through the real pages, and
 * out again. Each move waits for the controllers to finish loading or processing, because the
 * pages work asynchronously.
 */
#include "pantalla_comanda.h"

#include "carta_controller.h"
#include "carta_page.h"
#include "mesas_controller.h"
#include "mesas_page.h"
#include "navegacion.h"
#include "pantalla.h"
#include "pila_paginas.h"
#include "tarjeta_mesa.h"
#include "ventana_principal.h"

#include <QTest>

CartaPage *PantallaComanda::abrirMesaLibre(VentanaPrincipal &ventana, DRowMesa *mesa)
{
    // The returned task is not awaited, since the page has to stay open for the steps below.
    Navegacion::push(QLatin1String(Rutas::kMesas));
    auto *mesas = qobject_cast<MesasPage *>(ventana.pila()->paginaActual());
    if (!mesas || !QTest::qWaitFor([mesas] { return !mesas->controller()->cargando(); }, 10000))
        return nullptr;
    for (auto *t : mesas->findChildren<TarjetaMesa *>()) {
        if (t->mesa().idDocHotel == 0 && t->isVisible()) {
            *mesa = t->mesa();
            QTest::mouseClick(t, Qt::LeftButton);
            break;
        }
    }
    PilaPaginas *pila = ventana.pila();
    // When no table was free nothing was clicked, so this runs its full 10 seconds and the result
    // is nullptr, with *mesa untouched.
    if (!QTest::qWaitFor([pila] { return qobject_cast<CartaPage *>(pila->paginaActual()); }, 10000))
        return nullptr;
    // Laid out at its size before anything is pressed.
    QTest::qWait(0);
    return qobject_cast<CartaPage *>(pila->paginaActual());
}

void PantallaComanda::cerrar(std::unique_ptr<VentanaPrincipal> &ventana)
{
    Pantalla::cerrarVentana(ventana, [](Pagina *pagina) {
        // A timeout leaves only this lambda: the test is marked as failed, but the window is still
        // closed.
        if (auto *carta = qobject_cast<CartaPage *>(pagina))
            QVERIFY(QTest::qWaitFor([carta] { return !carta->controller()->procesando(); }, 10000));
        if (auto *mesas = qobject_cast<MesasPage *>(pagina)) {
            QVERIFY(QTest::qWaitFor(
                [mesas] { return !mesas->controller()->cargando() && !mesas->controller()->procesando(); }, 10000));
        }
    });
}
