/*
 * Helpers that drive the client against the in-process service and read back what each side holds.
 * The card, table and kitchen helpers work on the GBL lists left by the last read, so that read
 * has to come first, and a pointer they return lasts only until its list is cleared or replaced.
 * In the fixture, iniciar has to run before cargarSala, which talks to the service it starts.
 */
#include "servicio_comun.h"

#include "app_controler.h"
#include "cocina_reglas.h"
#include "numero_texto.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>

#include <QTest>

const DRowArticuloCarta *primerArticulo(bool (*cumple)(const DRowArticuloCarta &))
{
    for (const auto &g : GBL::lstCarta)
        for (const auto &a : g.articulos)
            if (cumple(a))
                return &a;
    return nullptr;
}

std::string huella(servicio::Almacen &almacen)
{
    // The service works on this same database from its own thread, so the lock is held until the
    // row has been read.
    std::lock_guard<std::mutex> lock(almacen.cerrojo());
    // In SQLite, NULL joined with || gives NULL, and SUM or group_concat over no rows is NULL. The
    // COALESCE calls keep an empty lineas, uds_cocina or documentos from turning the whole text
    // into NULL.
    SQLite::Statement q(almacen.db(),
                        "SELECT (SELECT COUNT(*) FROM documentos) || '/' || (SELECT COUNT(*) FROM lineas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds), 0) FROM lineas) || '/' || (SELECT COUNT(*) FROM sesiones) || '/' ||"
                        " (SELECT group_concat(descripcion, '|') FROM mesas) || '/' ||"
                        " (SELECT COALESCE(SUM(uds_preparadas + uds_en_preparacion), 0) FROM uds_cocina) || '/' ||"
                        " COALESCE((SELECT group_concat(id || ':' || abierto || ':' || estado, '|') FROM documentos), '') || '/' ||"
                        " (SELECT COUNT(*) FROM comentarios)");
    q.executeStep();
    return q.getColumn(0).getString();
}

QString abrirPrimeraMesa(int indice)
{
    GBL::rowAV = GBL::lstAV.first();
    // Copied, so the name returned does not depend on what opening the table does to the list.
    const DRowMesa mesa = GBL::lstMesas.at(indice);
    if (!ok(GBL::oCn->openMesaAndDoc(mesa.idMesa, 2)))
        return {};
    return mesa.mesa;
}

QString textoRecuperacion(const DRowDocRecuperado &d)
{
    // Each arg() fills the lowest-numbered marker left, so the calls below must keep the order of
    // the numbers.
    return QStringLiteral("{ID_Recuperado: %1, ID_Cliente: %2, Ocupantes: %3, NumeroDocDiario: %4, ID_Mesa: %5, "
                          "ID_UsuarioDoc: %6, ID_PuestoDoc: %7, ID_AlmacenDoc: %8, ID_TarifaDoc: %9, "
                          "OpcionesCalculoDoc: %10, TotalImporteDoc: %11}")
        .arg(d.morlantID)
        .arg(d.idCliente)
        .arg(d.ocupantes)
        .arg(d.numeroDocDiario)
        .arg(d.idMesa)
        .arg(d.idUsuario)
        .arg(d.idPuesto)
        .arg(d.idAlmacen)
        .arg(d.idTarifa)
        .arg(d.opcionesCalculo)
        .arg(textoNumero(d.totalImporte));
}

QString urlMarca(const DRowComanda &pedido, const DRowComandaList &linea, double enPreparacion, double preparadas)
{
    return GBL::urlWCF + QStringLiteral("ZelmoraVextra?x=") + GBL::puesto + QStringLiteral("&uuid=") + GBL::idMovil
           + QStringLiteral("&accion=actualizar_comanda&ID_DocHotel=") + QString::number(pedido.idDoc)
           + QStringLiteral("&id=") + linea.idUdsDestino + QStringLiteral("&udsEnPreparacion=")
           + textoNumero(enPreparacion) + QStringLiteral("&udsDestino=") + textoNumero(preparadas)
           + QStringLiteral("&json=");
}

const DRowComanda *pedidoDeMesa(const QString &mesa)
{
    // Orders with impresora 9999 are passed over even when the table matches.
    for (const auto &c : GBL::lstZelmora)
        if (c.mesa == mesa && c.impresora != 9999)
            return &c;
    return nullptr;
}

const DRowComanda *pedidoPorPlato(qint64 plato, const QString &nombre)
{
    for (const auto &c : GBL::lstZelmora) {
        if (c.impresora != CocinaReglas::kPorPlatos || c.plato != plato)
            continue;
        for (const auto &l : c.lstPlatos)
            if (l.nombre == nombre)
                return &c;
    }
    return nullptr;
}

bool tocar(const DRowComanda &pedido, const DRowComandaList &linea, int columna)
{
    // When the rules give no new counts for this tap, nothing is sent and the result is false.
    const auto nuevas = CocinaReglas::marca(pedido, linea, columna, false);
    return nuevas
           && esperar(ConexionWCF::updateComanda(
               CocinaReglas::urlMarca(GBL::urlWCF, GBL::puesto, GBL::idMovil, pedido, linea, *nuevas)));
}

bool suena(const QString &pantalla, bool campana)
{
    const QString movil = GBL::idMovil;
    GBL::idMovil = pantalla;
    // Emptied first, so an order left by an earlier poll cannot answer for this one.
    GBL::lstZelmora.clear();
    const bool leida = ok(GBL::oCn->getComanda(false, campana));
    GBL::idMovil = movil;
    // A failed read would otherwise look the same as a silent screen, so it also fails the running
    // test.
    if (!leida)
        QTest::qFail("la pantalla de cocina no pudo leer los pedidos", __FILE__, __LINE__);
    return leida && !GBL::lstZelmora.isEmpty() && GBL::lstZelmora.first().cambio;
}

void PruebaServicio::iniciar()
{
    s = std::make_unique<ServicioPrueba>();
}

void PruebaServicio::terminar()
{
    s.reset();
}

void PruebaServicio::cargarSala()
{
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    QCOMPARE(GBL::lstAV.size(), 3);
    // The area is chosen before its card and tables are requested. A failed check here leaves only
    // this method, not the test that called it.
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
}
