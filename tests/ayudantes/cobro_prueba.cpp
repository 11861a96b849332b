/*
 * Drives the client through ordering, splitting and checkout against a test service, then reads
 * that service's database to see what was stored. iniciar() comes first, as it creates the service
 * and loads the areas and the menu; abrir() then picks the table that orders go to, and terminar()
 * destroys the service. The client's state is in the GBL globals, so each helper reads the lists
 * left by earlier requests. A failed QVERIFY leaves only the helper it is in, not the test that
 * called it.
 */
#include "cobro_prueba.h"

#include "app_controler.h"
#include "pedidos_prueba.h"
#include "tareas.h"

#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QTest>

// One entry per payment, then a closing entry with form 0 that carries the change and its type.
// That entry is written even without payments or change, so two payments give three entries.
QString documentoCobro(const QList<PagoPrueba> &pagos, qint64 tipoCambio, double cambio)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const PagoPrueba &p : pagos)
        j.push_back({{"id_fpago", p.forma}, {"tipoCambio", 0}, {"importe", p.importe}});
    j.push_back({{"id_fpago", 0}, {"tipoCambio", tipoCambio}, {"importe", cambio}});
    return QString::fromStdString(j.dump());
}

QString serie(const char *prefijo)
{
    return QLatin1String(prefijo) + QString::number(QDate::currentDate().year());
}

// Finds a row of the split list by name, or a unit of a group by "heading#unit"; returns -1 if
// there is none. "Menú del día#2" first finds the heading "Menú del día", then a row of that group
// whose name starts with "2:". The colon keeps unit 1 from matching "10:".
qsizetype filaDividir(const QString &nombre)
{
    const QString cabecera = nombre.section(QLatin1Char('#'), 0, 0);
    const QString unidad = nombre.section(QLatin1Char('#'), 1);
    const auto &filas = GBL::lstDividirDoc;
    for (qsizetype i = 0; i < filas.size(); ++i) {
        if (filas[i].nombre != cabecera)
            continue;
        if (unidad.isEmpty())
            return i;
        for (qsizetype k = 0; k < filas.size(); ++k) {
            const DRowDividirDoc &f = filas[k];
            // Rows of a set menu and rows of a compound refer to their heading through different
            // fields.
            const qint64 grupo = filas[i].esMenu ? f.idArticuloMenu : f.idArticuloCompuesto;
            if (grupo == filas[i].idArticulo && f.nombre.startsWith(unidad + QLatin1Char(':')))
                return k;
        }
    }
    return -1;
}

// A ticket line of 42 characters with the amount at the right: a text of 10 and an amount of 5 get
// 27 spaces between them. A pair longer than 42 gets none.
QString alineada(const QString &texto, const QString &importe)
{
    return texto + QString(42 - texto.size() - importe.size(), QLatin1Char(' ')) + importe + QLatin1Char('\n');
}

// 1732 gives "17.32", with two decimals and a point whatever the locale.
QString euros(qint64 centimos)
{
    return QString::number(double(centimos) / 100.0, 'f', 2);
}

void PruebaCobro::iniciar()
{
    s = std::make_unique<ServicioPrueba>();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
}

void PruebaCobro::tocarOrigen(const QString &nombre)
{
    const qsizetype i = filaDividir(nombre);
    QVERIFY2(i >= 0, qPrintable(nombre));
    m_division.clickOrigen(int(i));
}

double PruebaCobro::totalDestino()
{
    // Calculated again first, so the total includes the rows touched since the last call.
    m_division.calcDivision();
    return m_division.total();
}

QString PruebaCobro::jsonDividir() const
{
    return m_division.getJsonDividir();
}

void PruebaCobro::terminar()
{
    s.reset();
}

// Both arguments are positions in the loaded lists, not ids. The area is set before its tables are
// requested, and lstMesas is read only after that request.
void PruebaCobro::abrir(int area, int mesa)
{
    GBL::rowAV = GBL::lstAV.at(area);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    GBL::rowMesaActual = GBL::lstMesas.at(mesa);
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(GBL::rowMesaActual.idMesa, 2)));
}

void PruebaCobro::pedir(const QString &nombre, int veces)
{
    const DRowArticuloCarta *a = articulo(nombre);
    QVERIFY2(a, qPrintable(nombre));
    // One request per unit, as repeated taps would send, rather than one request with a quantity.
    for (int i = 0; i < veces; ++i)
        QVERIFY(ok(GBL::oCn->addUpdArticulo(a->idArticulo, a->platoDefecto)));
}

void PruebaCobro::pesar(const QString &nombre, double kilos)
{
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=8&id_articulo=%1&uds=%2").arg(articulo(nombre)->idArticulo).arg(kilos))));
}

// The first line with this name in the client's copy of the document, or 0 if there is none.
qint64 PruebaCobro::linea(const QString &nombre)
{
    for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual))
        if (l.nombre == nombre)
            return l.morlantID;
    return 0;
}

void PruebaCobro::dosEntrecots()
{
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    // The second column has to exist before index 1 can be chosen; column 0 keeps what it came
    // with.
    anadirColumna();
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
}

void PruebaCobro::dosMenus()
{
    const qint64 menu = articulo(QStringLiteral("Menú del día"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    // Adds the second unit before dishes are chosen for it: the last argument below is the unit,
    // counted from 0.
    anadirUnidadMenu();
    elegirPlato(QStringLiteral("Ensalada mixta"), 0);
    elegirPlato(QStringLiteral("Albóndigas en salsa"), 0);
    elegirPlato(QStringLiteral("Gazpacho andaluz"), 1);
    elegirPlato(QStringLiteral("Pollo de corral al ajillo"), 1);
    QVERIFY(ok(GBL::oCn->saveMenu(true, menu, textoMenu())));
}

void PruebaCobro::documentoVariado()
{
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"), 3);
    // linea() below searches the client's copy of the document, so it is requested after the
    // orders.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    // 17.316 and 22.516: each rounds up on its own, both together down.
    pesar(QStringLiteral("Pescado del día (kg)"), 0.333);
    // At 52.00 a kilo the two weighings cost 17.32 and 22.52, 39.84 in all, while 0.766 kg billed
    // at once costs 39.83. Splitting them shows that cent.
    pesar(QStringLiteral("Pescado del día (kg)"), 0.433);
    dosEntrecots();
    dosMenus();
}

// A failed request and an empty answer both give a default row, so a caller sees empty data rather
// than a crash.
DRowDatosCheckOut PruebaCobro::datos(qint64 tipo)
{
    if (!ok(GBL::oCn->getDatosCheckOut(false, 0, tipo)) || GBL::lstDatosCheckOut.isEmpty())
        return {};
    return GBL::lstDatosCheckOut.first();
}

QList<FacturaGuardada> PruebaCobro::facturas()
{
    // The service uses the same database, so its mutex is held while both statements run. It is
    // not recursive: a caller must not hold it already.
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(),
                        "SELECT id, serie, numero, total, tipo_cambio, cambio, parcial, anulada FROM facturas ORDER BY id");
    SQLite::Statement c(s->almacen().db(), "SELECT nombre, importe FROM factura_cobros WHERE factura = ? ORDER BY rowid");
    QList<FacturaGuardada> lista;
    while (q.executeStep()) {
        // The columns follow the order of the SELECT. The id in column 0 is not kept; it only
        // looks up the invoice's payments.
        FacturaGuardada f{QString::fromStdString(q.getColumn(1).getString()), q.getColumn(2).getInt64(),
                          q.getColumn(3).getInt64(),  q.getColumn(4).getInt64(),
                          q.getColumn(5).getInt64(),  q.getColumn(6).getInt() != 0,
                          q.getColumn(7).getInt() != 0, {}};
        c.bind(1, q.getColumn(0).getInt64());
        while (c.executeStep())
            f.cobros << QString::fromStdString(c.getColumn(0).getString()) + QLatin1Char(' ') + euros(c.getColumn(1).getInt64());
        // SQLite refuses a new bind on a statement that has been stepped until it is reset, so the
        // next invoice depends on this.
        c.reset();
        lista << f;
    }
    return lista;
}

// Condenses the billing state into one string, to compare before and after an operation that
// should change nothing. It covers the counts of invoices, their lines and payments, the billed
// units, and the state of documents and sessions; a "-" marks an unset value. Amounts are not part
// of it, so use facturas() for those.
std::string PruebaCobro::huella()
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(),
                        "SELECT (SELECT COUNT(*) FROM facturas) || '/' || (SELECT COUNT(*) FROM factura_lineas) || '/' ||"
                        " (SELECT COUNT(*) FROM factura_cobros) || '/' ||"
                        " (SELECT COALESCE(SUM(facturadas + regalo_facturado), 0) FROM lineas) || '/' ||"
                        " (SELECT group_concat(id || ':' || abierto || ':' || estado || ':' || COALESCE(cerrado, '-'), '|')"
                        " FROM documentos) || '/' ||"
                        " (SELECT group_concat(puesto || ':' || COALESCE(documento, '-') || ':' || COALESCE(anulado, '-'), '|')"
                        " FROM sesiones)");
    q.executeStep();
    return q.getColumn(0).getString();
}

// Changes the service's data behind the client's back; the GBL lists keep their old values until
// the next request.
void PruebaCobro::ejecutarSql(const std::string &sql)
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    s->almacen().db().exec(sql);
}

QString PruebaCobro::ultimoError() const
{
    // Only the part before the first blank line of the latest dialog, or an empty text if none was
    // shown.
    return s->dialogos.vistos.isEmpty() ? QString() : s->dialogos.vistos.last().texto.section(QStringLiteral("\n\n"), 0, 0);
}

void PruebaCobro::sinAvisos() const
{
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}
