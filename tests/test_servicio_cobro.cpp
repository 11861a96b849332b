// Billing against the reference service: checkout data, the lines offered for splitting,
// invoices whole and in part with their refusals, numbering under devices invoicing at once,
// an invoice that fails half-way, and the customer's bill. Requests go through the client's
// own operations and records, so what is checked is what the client reads.
#include "app_controler.h"
#include "cuerpo_post.h"
#include "pedidos_prueba.h"
#include "servicio_prueba.h"

#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <QDate>
#include <QDir>
#include <QTest>
#include <QCoro/QCoroTask>

#include <future>

namespace {

template<class T>
T esperar(QCoro::Task<T> &&tarea)
{
    return QCoro::waitFor(std::move(tarea));
}

bool ok(QCoro::Task<bool> &&tarea)
{
    return esperar(std::move(tarea));
}

constexpr qint64 kEfectivo = 1;
constexpr qint64 kTarjeta = 2;
constexpr qint64 kCambio = 1;
constexpr qint64 kPropina = 3;

struct PagoPrueba
{
    qint64 forma = 0;
    double importe = 0;
};

// The checkout document as the checkout page posts it: the payments, then the leftover.
QString documentoCobro(const QList<PagoPrueba> &pagos, qint64 tipoCambio = kCambio, double cambio = 0.0)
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

// ---- The split page, as the client works it ----

double aDosDecimales(double valor)
{
    return QString::number(valor, 'f', 2).toDouble();
}

// The row of that name; for a unit of a compound or a menu, "name#unit".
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
            const qint64 grupo = filas[i].esMenu ? f.idArticuloMenu : f.idArticuloCompuesto;
            if (grupo == filas[i].idArticulo && f.nombre.startsWith(unidad + QLatin1Char(':')))
                return k;
        }
    }
    return -1;
}

// A tap on a row's origin: a compound or a menu moves whole, any other row one unit or what is left.
void tocarOrigen(const QString &nombre)
{
    const qsizetype i = filaDividir(nombre);
    QVERIFY2(i >= 0, qPrintable(nombre));
    auto &filas = GBL::lstDividirDoc;
    const DRowDividirDoc fila = filas[i];
    if (fila.esCompuesto || fila.esMenu) {
        for (DRowDividirDoc &f : filas) {
            if ((fila.esMenu ? f.idArticuloMenu : f.idArticuloCompuesto) == fila.idArticulo && f.udsOrigen > 0) {
                f.udsDestino = f.udsOrigen;
                f.udsOrigen = 0;
            }
        }
        return;
    }
    const double m = std::min(1.0, fila.udsOrigen);
    filas[i].udsDestino += m;
    filas[i].udsOrigen -= m;
}

double totalDestino()
{
    double total = 0;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc)) {
        if (f.udsDestino <= 0)
            continue;
        const bool gratis = (f.numeroCompuesto > 0 || f.numeroMenu > 0) && f.udsRegalo > 0;
        const double p = gratis ? 0 : f.precioLinea;
        const double q = gratis ? 0 : f.precioPadre;
        const double c = std::max(0.0, f.uds - (f.udsTotal - (f.udsOrigen + f.udsDestino)));
        const double d = f.udsDestino > c ? c : (f.peso > 0 ? f.peso : f.udsDestino);
        total += d * aDosDecimales(p) + d * q;
    }
    return aDosDecimales(total);
}

QString jsonDividir()
{
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc)) {
        if (f.udsDestino <= 0)
            continue;
        j.push_back({{"ID_Articulo", f.idArticulo},
                     {"ID_ArticuloCompuesto", f.idArticuloCompuesto},
                     {"NumeroCompuesto", f.numeroCompuesto},
                     {"ID_ArticuloMenu", f.idArticuloMenu},
                     {"NumeroMenu", f.numeroMenu},
                     {"UdsTotal", f.peso > 0 ? f.peso : f.udsDestino},
                     {"UdsRegalo", f.peso > 0 && f.udsRegalo > 0 ? f.peso : f.udsRegalo},
                     {"Peso", f.peso}});
    }
    return QString::fromStdString(j.dump());
}

// ---- What the service keeps ----

struct FacturaGuardada
{
    QString serie;
    qint64 numero = 0;
    qint64 total = 0;
    qint64 tipoCambio = 0;
    qint64 cambio = 0;
    bool parcial = false;
    bool anulada = false;
    QStringList cobros; // "Efectivo 20.00"
};

// A line of a ticket with its amount at the right end.
QString alineada(const QString &texto, const QString &importe)
{
    return texto + QString(42 - texto.size() - importe.size(), QLatin1Char(' ')) + importe + QLatin1Char('\n');
}

QString euros(qint64 centimos)
{
    return QString::number(double(centimos) / 100.0, 'f', 2);
}

} // namespace

class TestServicioCobro final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void datosDeCobroPorTipo_data();
    void datosDeCobroPorTipo();
    void datosDeCobroParciales_data();
    void datosDeCobroParciales();
    void lineasParaDividir();
    void facturaCompletaLiberaLaMesa();
    void cobrosAceptados_data();
    void cobrosAceptados();
    void cobrosRechazados_data();
    void cobrosRechazados();
    void partesSumanElTodo_data();
    void partesSumanElTodo();
    void divisionesRechazadas_data();
    void divisionesRechazadas();
    void lineasFacturadasSeQuedan();
    void dosDispositivosFacturanALaVez();
    void facturaQueFallaNoDejaNada();
    void cuentaImpresa();
    void cuentaParcialYCuentaQueNoSeImprime();
    void recuperarAnulaLaFactura();

private:
    // Opens a table of an area (0 Comedor, 1 Terraza, 2 Barra) on this device.
    void abrir(int area, int mesa);
    void pedir(const QString &nombre, int veces = 1);
    void pesar(const QString &nombre, double kilos);
    // The line of that name in the document just read.
    qint64 linea(const QString &nombre);
    // Entrecots of the compound table, two units.
    void dosEntrecots();
    // Two set menus of the day: a salad and meatballs, a gazpacho and chicken.
    void dosMenus();
    // Croquetas ×3, cañas ×3 of which one invited, fish weighed twice, two entrecots and two menus.
    void documentoVariado();
    DRowDatosCheckOut datos(qint64 tipo = 0);
    QList<FacturaGuardada> facturas();
    // Everything a refused or failed invoice must leave as it was.
    std::string huella();
    void ejecutarSql(const std::string &sql);
    QString ultimoError() const;
    void sinAvisos() const;

    std::unique_ptr<ServicioPrueba> s;
};

void TestServicioCobro::init()
{
    s = std::make_unique<ServicioPrueba>();
    QVERIFY(ok(GBL::oCn->getAreasventa()));
    GBL::rowAV = GBL::lstAV.first();
    QVERIFY(ok(GBL::oCn->getCarta()));
}

void TestServicioCobro::cleanup()
{
    s.reset();
}

void TestServicioCobro::abrir(int area, int mesa)
{
    GBL::rowAV = GBL::lstAV.at(area);
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    GBL::rowMesaActual = GBL::lstMesas.at(mesa);
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(GBL::rowMesaActual.idMesa, 2)));
}

void TestServicioCobro::pedir(const QString &nombre, int veces)
{
    const DRowArticuloCarta *a = articulo(nombre);
    QVERIFY2(a, qPrintable(nombre));
    for (int i = 0; i < veces; ++i)
        QVERIFY(ok(GBL::oCn->addUpdArticulo(a->idArticulo, a->platoDefecto)));
}

void TestServicioCobro::pesar(const QString &nombre, double kilos)
{
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=8&id_articulo=%1&uds=%2").arg(articulo(nombre)->idArticulo).arg(kilos))));
}

qint64 TestServicioCobro::linea(const QString &nombre)
{
    for (const DRowArtDocActual &l : std::as_const(GBL::lstDocActual))
        if (l.nombre == nombre)
            return l.morlantID;
    return 0;
}

void TestServicioCobro::dosEntrecots()
{
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    anadirColumna();
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
}

void TestServicioCobro::dosMenus()
{
    const qint64 menu = articulo(QStringLiteral("Menú del día"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    anadirUnidadMenu();
    elegirPlato(QStringLiteral("Ensalada mixta"), 0);
    elegirPlato(QStringLiteral("Albóndigas en salsa"), 0);
    elegirPlato(QStringLiteral("Gazpacho andaluz"), 1);
    elegirPlato(QStringLiteral("Pollo de corral al ajillo"), 1);
    QVERIFY(ok(GBL::oCn->saveMenu(true, menu, textoMenu())));
}

void TestServicioCobro::documentoVariado()
{
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"), 3);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    // 17.316 and 22.516: each rounds up on its own, both together down.
    pesar(QStringLiteral("Pescado del día (kg)"), 0.333);
    pesar(QStringLiteral("Pescado del día (kg)"), 0.433);
    dosEntrecots();
    dosMenus();
}

DRowDatosCheckOut TestServicioCobro::datos(qint64 tipo)
{
    if (!ok(GBL::oCn->getDatosCheckOut(false, 0, tipo)) || GBL::lstDatosCheckOut.isEmpty())
        return {};
    return GBL::lstDatosCheckOut.first();
}

QList<FacturaGuardada> TestServicioCobro::facturas()
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    SQLite::Statement q(s->almacen().db(),
                        "SELECT id, serie, numero, total, tipo_cambio, cambio, parcial, anulada FROM facturas ORDER BY id");
    SQLite::Statement c(s->almacen().db(), "SELECT nombre, importe FROM factura_cobros WHERE factura = ? ORDER BY rowid");
    QList<FacturaGuardada> lista;
    while (q.executeStep()) {
        FacturaGuardada f{QString::fromStdString(q.getColumn(1).getString()), q.getColumn(2).getInt64(),
                          q.getColumn(3).getInt64(),  q.getColumn(4).getInt64(),
                          q.getColumn(5).getInt64(),  q.getColumn(6).getInt() != 0,
                          q.getColumn(7).getInt() != 0, {}};
        c.bind(1, q.getColumn(0).getInt64());
        while (c.executeStep())
            f.cobros << QString::fromStdString(c.getColumn(0).getString()) + QLatin1Char(' ') + euros(c.getColumn(1).getInt64());
        c.reset();
        lista << f;
    }
    return lista;
}

std::string TestServicioCobro::huella()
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

void TestServicioCobro::ejecutarSql(const std::string &sql)
{
    std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
    s->almacen().db().exec(sql);
}

QString TestServicioCobro::ultimoError() const
{
    return s->dialogos.vistos.isEmpty() ? QString() : s->dialogos.vistos.last().texto.section(QStringLiteral("\n\n"), 0, 0);
}

void TestServicioCobro::sinAvisos() const
{
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(s->dialogos.vistos.value(0).texto));
}

void TestServicioCobro::datosDeCobroPorTipo_data()
{
    QTest::addColumn<qint64>("pedido");
    QTest::addColumn<qint64>("tipo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("serie");
    QTest::newRow("el del servicio") << qint64(0) << qint64(4) << QStringLiteral("Factura simplificada") << serie("T");
    QTest::newRow("factura") << qint64(1) << qint64(1) << QStringLiteral("Factura") << serie("F");
    QTest::newRow("albarán") << qint64(3) << qint64(3) << QStringLiteral("Albaran") << serie("A");
    QTest::newRow("factura simplificada") << qint64(4) << qint64(4) << QStringLiteral("Factura simplificada")
                                          << serie("T");
}

void TestServicioCobro::datosDeCobroPorTipo()
{
    QFETCH(qint64, pedido);
    QFETCH(qint64, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, serie);
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    const DRowDatosCheckOut d = datos(pedido);
    QCOMPARE(d.tipoDoc, tipo);
    QCOMPARE(d.tipoStr, nombre);
    QCOMPARE(d.serie, serie);
    QCOMPARE(d.numero, qint64(1));
    QCOMPARE(d.fecha, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(d.total, 19.5);
    QCOMPARE(d.diferencia, 0.0);
    QCOMPARE(d.tipoCambio, kCambio);
    QCOMPARE(d.cambio, 0.0);
    QStringList cobros;
    for (const DRowCobro &c : d.cobros) {
        cobros << QStringLiteral("%1 %2%3").arg(c.idFpago).arg(c.nombre, c.esEfectivo ? QStringLiteral(" (efectivo)") : QString());
        QCOMPARE(c.importe, 0.0);
    }
    QCOMPARE(cobros, QStringList({"1 Efectivo (efectivo)", "2 Tarjeta", "3 Bizum", "4 Vale"}));
    // Reading the number does not take it.
    QCOMPARE(datos(pedido).numero, qint64(1));
    sinAvisos();
}

void TestServicioCobro::datosDeCobroParciales_data()
{
    QTest::addColumn<QByteArray>("consulta");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("diferencia");
    QTest::addColumn<QString>("error");
    // The document holds 19.50.
    QTest::newRow("una parte") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=8.5") << "8.50" << 11.0 << "";
    QTest::newRow("lo que queda entero") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=19.5") << "19.50" << 0.0 << "";
    QTest::newRow("una suma en coma flotante") << QByteArray("&TipoDoc=3&prcs=12&Parcial=1&Total=0.30000000000000004")
                                               << "0.30" << 19.2 << "";
    QTest::newRow("sin parcial el total no cuenta") << QByteArray("&TipoDoc=0&prcs=12&Total=1.0") << "19.50" << 0.0 << "";
    QTest::newRow("más de lo que queda") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=19.51") << "" << 0.0
                                         << "El total parcial (19.51) es mayor que lo que queda por cobrar (19.50)";
    QTest::newRow("negativo") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1&Total=-1.0") << "" << 0.0
                              << "El total parcial no puede ser negativo";
    QTest::newRow("sin total") << QByteArray("&TipoDoc=0&prcs=12&Parcial=1") << "" << 0.0
                               << "Falta el parámetro «Total»";
    QTest::newRow("tipo desconocido") << QByteArray("&TipoDoc=2&prcs=12") << "" << 0.0
                                      << "Tipo de documento desconocido: 2 (1 Factura, 3 Albaran, 4 Factura simplificada)";
}

void TestServicioCobro::datosDeCobroParciales()
{
    QFETCH(QByteArray, consulta);
    QFETCH(QString, total);
    QFETCH(double, diferencia);
    QFETCH(QString, error);
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString()
                               + consulta.toStdString());
    QVERIFY(r);
    const auto j = nlohmann::json::parse(r->body);
    if (!error.isEmpty()) {
        QVERIFY2(j.is_object(), r->body.c_str());
        QCOMPARE(QString::fromStdString(j.at("error").get<std::string>()), error);
        return;
    }
    QVERIFY2(j.is_array() && j.size() == 1, r->body.c_str());
    QCOMPARE(QString::fromStdString(j[0].at("Total").get<std::string>()), total);
    QCOMPARE(j[0].at("Diferencia").get<double>(), diferencia);
    // Every key the client reads, and their forms.
    const DRowDatosCheckOut d = DRowDatosCheckOut::fromJson(j[0]);
    QCOMPARE(d.cobros.size(), 4);
}

void TestServicioCobro::lineasParaDividir()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"), 3);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    pesar(QStringLiteral("Chuletón de vaca (kg)"), 0.755);
    dosEntrecots();
    dosMenus();
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    const qint64 entrecot = linea(QStringLiteral("Entrecot a la brasa"));
    const qint64 menu = linea(QStringLiteral("Menú del día"));

    // The answer as it goes on the wire: every key the client reads, in its form.
    httplib::Client cliente("127.0.0.1", s->puerto());
    const auto r = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toStdString() + "&prcs=15");
    QVERIFY(r);
    const auto filas = nlohmann::ordered_json::parse(r->body);
    QVERIFY2(filas.is_array() && !filas.empty(), r->body.c_str());
    std::vector<std::string> claves;
    for (auto it = filas[0].begin(); it != filas[0].end(); ++it)
        claves.push_back(it.key());
    QCOMPARE(claves, (std::vector<std::string>{"ID_Articulo", "ID_ArticuloCompuesto", "ID_ArticuloMenu", "Nombre",
                                               "UdsTotal", "UdsOrigen", "UdsDestino", "Peso", "Uds", "UdsRegalo",
                                               "PrecioLinea", "EsCompuesto", "NumeroCompuesto", "EsMenu", "NumeroMenu",
                                               "PrecioPadre", "ImporteLinea"}));

    // "name | total origin destination weight units gift | price parent's price | compound menu".
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    QStringList vistas;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc)) {
        QString grupo;
        if (f.esCompuesto || f.esMenu)
            grupo = f.esCompuesto ? QStringLiteral("compuesto") : QStringLiteral("menú");
        else if (f.idArticuloCompuesto > 0)
            grupo = QStringLiteral("unidad %1 de %2").arg(f.numeroCompuesto).arg(f.idArticuloCompuesto == entrecot ? "entrecot" : "?");
        else if (f.idArticuloMenu > 0)
            grupo = QStringLiteral("unidad %1 de %2").arg(f.numeroMenu).arg(f.idArticuloMenu == menu ? "menú" : "?");
        vistas << QStringLiteral("%1 | %2 %3 %4 %5 %6 %7 | %8 %9 | %10")
                      .arg(f.nombre)
                      .arg(f.udsTotal)
                      .arg(f.udsOrigen)
                      .arg(f.udsDestino)
                      .arg(f.peso)
                      .arg(f.uds)
                      .arg(f.udsRegalo)
                      .arg(f.precioLinea)
                      .arg(f.precioPadre)
                      .arg(grupo);
    }
    QCOMPARE(vistas, QStringList({
                         "Croquetas de jamón | 3 3 0 0 3 0 | 8.5 0 | ",
                         // The invited one is counted on top: the client charges it last.
                         "Caña | 4 3 0 0 3 1 | 2.5 0 | ",
                         "Chuletón de vaca (kg) 0.755 | 1 1 0 0.755 1 0 | 48 0 | ",
                         "Entrecot a la brasa | 2 2 0 0 2 0 | 22 0 | compuesto",
                         "1: Al punto, Patatas fritas | 1 1 0 0 1 0 | 0 22 | unidad 1 de entrecot",
                         "2: Poco hecho, Patatas fritas | 1 1 0 0 1 0 | 0 22 | unidad 2 de entrecot",
                         "Menú del día | 2 2 0 0 2 0 | 14.5 0 | menú",
                         "1: Ensalada mixta, Albóndigas en salsa | 1 1 0 0 1 0 | 0 14.5 | unidad 1 de menú",
                         "2: Gazpacho andaluz, Pollo de corral al ajillo | 1 1 0 0 1 0 | 0 14.5 | unidad 2 de menú",
                     }));
    // A unit is named by one of its parts: every row has an id of its own.
    QSet<qint64> ids;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc))
        ids.insert(f.idArticulo);
    QCOMPARE(ids.size(), GBL::lstDividirDoc.size());

    // An invited unit of a compound is its last one, and costs nothing.
    ejecutarSql("UPDATE lineas SET uds_regalo = 1 WHERE id = " + std::to_string(entrecot));
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    QCOMPARE(GBL::lstDividirDoc.at(filaDividir(QStringLiteral("Entrecot a la brasa#1"))).udsRegalo, 0.0);
    QCOMPARE(GBL::lstDividirDoc.at(filaDividir(QStringLiteral("Entrecot a la brasa#2"))).udsRegalo, 1.0);
    tocarOrigen(QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(totalDestino(), 22.0);
    sinAvisos();
}

void TestServicioCobro::facturaCompletaLiberaLaMesa()
{
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    abrir(0, 0);
    const DRowMesa mesa = GBL::rowMesaActual;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    QCOMPARE(datos().total, 19.5);
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, 20.0}}, kCambio, 0.5), QString(), 0)));
    // The order page may read its document once more, and the tables page leaves it: no errors.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(GBL::lstDocActual.isEmpty());
    esperar(GBL::oCn->closeDoc());
    // Leaving again, as after an answer lost on the way, is no error either.
    esperar(GBL::oCn->closeDoc());
    sinAvisos();

    // The table is free and the paid document is offered for recovery with what it was invoiced for.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    const auto libre = std::find_if(GBL::lstMesas.cbegin(), GBL::lstMesas.cend(),
                                    [&mesa](const DRowMesa &m) { return m.idMesa == mesa.idMesa; });
    QCOMPARE(libre->idDocHotel, qint64(0));
    QCOMPARE(libre->color, QStringLiteral("green"));
    QVERIFY(GBL::lstDocs.isEmpty());
    const QList<DRowDocRecuperado> pagados = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(pagados.size(), 1);
    QCOMPARE(pagados.first().totalImporte, 19.5);
    QCOMPARE(pagados.first().numeroDocDiario, qint64(1));

    // Numbered per series: the next of its series, another series from 1.
    abrir(0, 1);
    pedir(QStringLiteral("Caña"));
    QCOMPARE(datos().numero, qint64(2));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 2.5}}), QString(), 4)));
    abrir(0, 2);
    pedir(QStringLiteral("Caña"));
    QCOMPARE(datos(1).numero, qint64(1));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 2.5}}), QString(), 1)));
    QStringList numeros;
    for (const FacturaGuardada &f : facturas())
        numeros << QStringLiteral("%1/%2 %3 %4").arg(f.serie).arg(f.numero).arg(euros(f.total), f.cobros.join(", "));
    QCOMPARE(numeros, QStringList({serie("T") + "/1 19.50 Efectivo 20.00", serie("T") + "/2 2.50 Tarjeta 2.50",
                                   serie("F") + "/1 2.50 Tarjeta 2.50"}));
    const FacturaGuardada primera = facturas().first();
    QCOMPARE(primera.cambio, qint64(50));
    QCOMPARE(primera.tipoCambio, kCambio);
    QVERIFY(!primera.parcial);
    sinAvisos();
}

void TestServicioCobro::cobrosAceptados_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<QString>("guardado");
    // The document holds 19.50.
    QTest::newRow("justo") << documentoCobro({{kTarjeta, 19.5}}) << qint64(0) << "Tarjeta 19.50; cambio 0.00";
    QTest::newRow("un céntimo de más, devuelto") << documentoCobro({{kEfectivo, 19.51}}, kCambio, 0.01) << qint64(0)
                                                 << "Efectivo 19.51; cambio 0.01";
    QTest::newRow("propina con tarjeta") << documentoCobro({{kTarjeta, 25.0}}, kPropina, 5.5) << qint64(0)
                                         << "Tarjeta 25.00; propina 5.50";
    QTest::newRow("efectivo y tarjeta con cambio") << documentoCobro({{kEfectivo, 10.0}, {kTarjeta, 10.0}}, kCambio, 0.5)
                                                   << qint64(0) << "Efectivo 10.00, Tarjeta 10.00; cambio 0.50";
    QTest::newRow("sumas que en coma flotante no cuadran") << documentoCobro({{kEfectivo, 0.1}, {3, 0.2}, {kTarjeta, 19.2}})
                                                           << qint64(0) << "Efectivo 0.10, Bizum 0.20, Tarjeta 19.20; cambio 0.00";
    QTest::newRow("sin efectivo donde no se cobra en efectivo") << documentoCobro({{kTarjeta, 19.5}}) << qint64(1)
                                                                << "Tarjeta 19.50; cambio 0.00";
}

void TestServicioCobro::cobrosAceptados()
{
    QFETCH(QString, documento);
    QFETCH(qint64, puedeFacturar);
    QFETCH(QString, guardado);
    ejecutarSql("UPDATE areas SET puede_facturar = " + std::to_string(puedeFacturar) + " WHERE id = 1");
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    QVERIFY(ok(GBL::oCn->checkOut(documento, QString(), 0)));
    sinAvisos();
    const FacturaGuardada f = facturas().value(0);
    QCOMPARE(f.total, qint64(1950));
    QCOMPARE(f.cobros.join(", ") + (f.tipoCambio == kPropina ? "; propina " : "; cambio ") + euros(f.cambio), guardado);
}

void TestServicioCobro::cobrosRechazados_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<qint64>("puedeFacturar");
    QTest::addColumn<QString>("error");
    // The document holds 19.50.
    QTest::newRow("un céntimo de menos") << documentoCobro({{kTarjeta, 19.49}}) << qint64(0)
                                         << "El importe de los cobros es menor que el total.";
    QTest::newRow("un céntimo de menos entre dos") << documentoCobro({{kEfectivo, 9.75}, {kTarjeta, 9.74}}) << qint64(0)
                                                   << "El importe de los cobros es menor que el total.";
    QTest::newRow("importe negativo") << documentoCobro({{kEfectivo, -1.0}, {kTarjeta, 20.5}}) << qint64(0)
                                      << "No puede haber importes negativos";
    QTest::newRow("cambio negativo") << documentoCobro({{kEfectivo, 19.5}}, kCambio, -0.5) << qint64(0)
                                     << "No puede haber importes negativos";
    QTest::newRow("sin cobros") << documentoCobro({}) << qint64(0) << "Debe elegir algún método de pago";
    QTest::newRow("propina en efectivo") << documentoCobro({{kEfectivo, 25.0}}, kPropina, 5.5) << qint64(0)
                                         << "No se puede elegir propina cuando el pago es en efectivo.";
    QTest::newRow("cambio sin efectivo") << documentoCobro({{kTarjeta, 25.0}}, kCambio, 5.5) << qint64(0)
                                         << "No se puede elegir cambio si no se paga nada en efectivo.";
    QTest::newRow("cambio que no es lo que sobra") << documentoCobro({{kEfectivo, 20.0}}, kCambio, 1.0) << qint64(0)
                                                   << "Lo que sobra de los cobros es 0.50, no 1.00: el total del documento "
                                                      "es 19.50. Vuelva a abrir el cobro";
    QTest::newRow("cambio mayor que el efectivo") << documentoCobro({{kEfectivo, 1.0}, {kTarjeta, 20.0}}, kCambio, 1.5)
                                                  << qint64(0)
                                                  << "El cambio (1.50) no puede ser mayor que lo pagado en efectivo (1.00)";
    QTest::newRow("forma de pago desconocida") << documentoCobro({{99, 19.5}}) << qint64(0) << "La forma de pago 99 no existe";
    QTest::newRow("forma de pago dos veces") << documentoCobro({{kTarjeta, 10.0}, {kTarjeta, 9.5}}) << qint64(0)
                                             << "La forma de pago 2 aparece dos veces en el documento de cobro";
    QTest::newRow("fracciones de céntimo") << documentoCobro({{kTarjeta, 19.505}}) << qint64(0)
                                           << "Fila 1 del documento de cobro: «importe» debe ser un importe con dos "
                                              "decimales como mucho";
    QTest::newRow("dos entradas de cambio") << QStringLiteral("[{\"id_fpago\":0,\"tipoCambio\":1,\"importe\":0.0},"
                                                              "{\"id_fpago\":0,\"tipoCambio\":1,\"importe\":0.0}]")
                                            << qint64(0)
                                            << "El documento de cobro tiene más de una entrada de cambio («id_fpago» 0)";
    QTest::newRow("importe en texto") << QStringLiteral("[{\"id_fpago\":2,\"tipoCambio\":0,\"importe\":\"19.50\"}]")
                                      << qint64(0) << "Fila 1 del documento de cobro: «importe» debe ser un número";
    QTest::newRow("no es JSON") << QStringLiteral("Tarjeta 19.50") << qint64(0) << "El documento de cobro no es JSON válido";
    QTest::newRow("área que no factura") << documentoCobro({{kTarjeta, 19.5}}) << qint64(2)
                                         << "Este dispositivo no tiene permiso para facturar";
    QTest::newRow("área que no cobra en efectivo") << documentoCobro({{kEfectivo, 5.0}, {kTarjeta, 14.5}}) << qint64(1)
                                                   << "Este dispositivo no puede cobrar en efectivo";
}

void TestServicioCobro::cobrosRechazados()
{
    QFETCH(QString, documento);
    QFETCH(qint64, puedeFacturar);
    QFETCH(QString, error);
    ejecutarSql("UPDATE areas SET puede_facturar = " + std::to_string(puedeFacturar) + " WHERE id = 1");
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"));
    const std::string antes = huella();
    QVERIFY(!ok(GBL::oCn->checkOut(documento, QString(), 0)));
    QVERIFY2(ultimoError().startsWith(error), qPrintable(ultimoError()));
    QCOMPARE(huella(), antes);
    // Nothing was taken: the next invoice still gets the first number.
    QCOMPARE(datos().numero, qint64(1));
}

void TestServicioCobro::partesSumanElTodo_data()
{
    QTest::addColumn<QStringList>("toques");
    QTest::addColumn<double>("parte");
    QTest::newRow("una unidad de una línea") << QStringList{"Croquetas de jamón"} << 8.5;
    QTest::newRow("una línea entera") << QStringList{"Croquetas de jamón", "Croquetas de jamón", "Croquetas de jamón"}
                                      << 25.5;
    QTest::newRow("la invitada va la última") << QStringList{"Caña", "Caña"} << 5.0;
    QTest::newRow("con la invitada") << QStringList{"Caña", "Caña", "Caña"} << 5.0;
    QTest::newRow("un plato al peso") << QStringList{"Pescado del día (kg) 0.333"} << 17.32;
    QTest::newRow("dos al peso se redondean juntos")
        << QStringList{"Pescado del día (kg) 0.333", "Pescado del día (kg) 0.433"} << 39.83;
    QTest::newRow("una unidad de un compuesto") << QStringList{"Entrecot a la brasa#2"} << 22.0;
    QTest::newRow("un compuesto entero") << QStringList{"Entrecot a la brasa"} << 44.0;
    QTest::newRow("una unidad de un menú") << QStringList{"Menú del día#1"} << 14.5;
    QTest::newRow("de todo un poco") << QStringList{"Menú del día", "Croquetas de jamón", "Caña", "Entrecot a la brasa#1",
                                                    "Pescado del día (kg) 0.433"}
                                     << 84.52;
}

void TestServicioCobro::partesSumanElTodo()
{
    QFETCH(QStringList, toques);
    QFETCH(double, parte);
    abrir(0, 0);
    documentoVariado();
    // 25.50 + 5.00 + 17.316 + 22.516 + 44.00 + 29.00, rounded once.
    const DRowDatosCheckOut entero = datos();
    QCOMPARE(entero.total, 143.33);

    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    for (const QString &t : std::as_const(toques))
        tocarOrigen(t);
    // What the split page shows is what the checkout is asked for and what is invoiced.
    QCOMPARE(totalDestino(), parte);
    QVERIFY(ok(GBL::oCn->getDatosCheckOut(true, parte, 0)));
    QCOMPARE(GBL::lstDatosCheckOut.first().total, parte);
    QCOMPARE(GBL::lstDatosCheckOut.first().diferencia, aDosDecimales(entero.total - parte));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, parte}}), jsonDividir(), 0)));

    // The rest stays open, offered again for splitting without what was billed.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(!GBL::lstDocActual.isEmpty());
    const double resto = datos().total;
    QCOMPARE(qRound64(resto * 100) + qRound64(parte * 100), qRound64(entero.total * 100));
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    double quedan = 0;
    for (const DRowDividirDoc &f : std::as_const(GBL::lstDividirDoc))
        quedan += f.esCompuesto || f.esMenu ? 0 : f.udsOrigen;
    // 3 croquetas, 3 cañas, 2 fish, 2 entrecot and 2 menu units were there to move.
    double movidas = 0;
    for (const QString &t : std::as_const(toques))
        movidas += t == QStringLiteral("Entrecot a la brasa") || t == QStringLiteral("Menú del día") ? 2 : 1;
    QCOMPARE(quedan, 12 - movidas);

    // The rest invoiced whole: the two invoices add up to the cent to the whole document.
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, resto}}), QString(), 0)));
    qint64 suma = 0;
    for (const FacturaGuardada &f : facturas())
        suma += f.total;
    QCOMPARE(suma, qRound64(entero.total * 100));
    QCOMPARE(facturas().size(), 2);
    QVERIFY(facturas().first().parcial);
    QCOMPARE(facturas().at(1).numero, facturas().at(0).numero + 1);
    sinAvisos();
}

void TestServicioCobro::divisionesRechazadas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("más unidades de las que quedan") << "más" << "De «Croquetas de jamón» quedan 3 unidades por facturar, no 4";
    QTest::newRow("una línea que no está") << "ajena" << "La división no corresponde al documento tal como está ahora (no "
                                                         "queda nada por facturar de su fila 999999)";
    QTest::newRow("un peso que cambió") << "peso" << "La división no corresponde al documento tal como está ahora "
                                                     "(«Pescado del día (kg) 0.333» ha cambiado)";
    QTest::newRow("media unidad de un compuesto") << "media unidad" << "Cada unidad de «Entrecot a la brasa» se factura entera";
    QTest::newRow("la fila de un compuesto") << "cabecera" << "«Entrecot a la brasa» se factura por unidades: elija cuáles";
    QTest::newRow("dos veces una línea") << "dos veces" << "«Croquetas de jamón» aparece dos veces en la división";
    QTest::newRow("todo el documento") << "todo" << "No se pueden seleccionar todos los artículos";
    QTest::newRow("nada") << "nada" << "No se han seleccionado unidades";
    QTest::newRow("con la cuenta impresa") << "impresa"
                                           << "No se puede 'facturar parcialmente' si la factura ha sido impresa o "
                                              "recuperada.\n\nDebe anular el documento previamente.";
}

void TestServicioCobro::divisionesRechazadas()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    auto &filas = GBL::lstDividirDoc;
    DRowDividirDoc &croquetas = filas[filaDividir(QStringLiteral("Croquetas de jamón"))];
    croquetas.udsDestino = 1;
    if (caso == "más") {
        croquetas.udsDestino = 4;
    } else if (caso == "ajena") {
        croquetas.idArticulo = 999999;
    } else if (caso == "peso") {
        tocarOrigen(QStringLiteral("Pescado del día (kg) 0.333"));
        filas[filaDividir(QStringLiteral("Pescado del día (kg) 0.333"))].peso = 0.334;
    } else if (caso == "media unidad") {
        filas[filaDividir(QStringLiteral("Entrecot a la brasa#1"))].udsDestino = 0.5;
    } else if (caso == "cabecera") {
        filas[filaDividir(QStringLiteral("Entrecot a la brasa"))].udsDestino = 1;
    } else if (caso == "dos veces") {
        filas.append(croquetas);
    } else if (caso == "todo") {
        for (DRowDividirDoc &f : filas)
            if (!f.esCompuesto && !f.esMenu)
                f.udsDestino = f.udsOrigen;
    } else if (caso == "nada") {
        croquetas.udsDestino = 0;
    } else if (caso == "impresa") {
        QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 143.33}}), QString(), 0)));
    }
    const std::string antes = huella();
    QVERIFY(!ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 150.0}}, kPropina, 150.0 - totalDestino()), jsonDividir(), 0)));
    QVERIFY2(s->dialogos.vistos.last().texto.startsWith(error), qPrintable(s->dialogos.vistos.last().texto));
    QCOMPARE(huella(), antes);
}

void TestServicioCobro::lineasFacturadasSeQuedan()
{
    abrir(0, 0);
    pedir(QStringLiteral("Croquetas de jamón"), 3);
    pedir(QStringLiteral("Caña"));
    dosEntrecots();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Croquetas de jamón"));
    tocarOrigen(QStringLiteral("Entrecot a la brasa#1"));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 30.5}}), jsonDividir(), 0)));

    // The ticket shows what is left to pay, and a line's units are what is left of it.
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 3);
    const DRowArtDocActual croquetas = GBL::lstDocActual.first();
    QCOMPARE(croquetas.uds, 2.0);
    QCOMPARE(croquetas.importe, 17.0);
    QCOMPARE(croquetas.udsPlato1, 2);
    QCOMPARE(GBL::lstDocActual.at(2).uds, 1.0);
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=1.0").arg(croquetas.morlantID))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);

    // A compound with a unit invoiced keeps its units as they are.
    const qint64 entrecot = linea(QStringLiteral("Entrecot a la brasa"));
    QVERIFY(!ok(GBL::oCn->getCompuestos(false, entrecot, 0)));
    QCOMPARE(ultimoError(), QStringLiteral("Ya se facturaron unidades de «Entrecot a la brasa»: su ficha ya no se puede cambiar"));
    QVERIFY(!ok(GBL::oCn->borrarArticulo(entrecot)));
    QCOMPARE(ultimoError(), QStringLiteral("Ya se facturaron unidades de «Entrecot a la brasa»: no se puede borrar"));
    s->dialogos.vistos.clear();

    // Deleting a line takes away only what was not invoiced.
    QVERIFY(ok(GBL::oCn->borrarArticulo(croquetas.morlantID)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    {
        std::lock_guard<std::mutex> lock(s->almacen().cerrojo());
        SQLite::Statement q(s->almacen().db(), "SELECT uds, facturadas FROM lineas WHERE id = ?");
        q.bind(1, std::int64_t(croquetas.morlantID));
        QVERIFY(q.executeStep());
        QCOMPARE(q.getColumn(0).getDouble(), 1.0);
        QCOMPARE(q.getColumn(1).getDouble(), 1.0);
    }

    // With the rest invoiced the document closes; the invoices hold the croqueta, one entrecot
    // and then the caña and the other entrecot.
    QCOMPARE(datos().total, 24.5);
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 24.5}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QVERIFY(GBL::lstDocs.isEmpty());
    QCOMPARE(esperar(GBL::oCn->getDocsRecuperar()).value(0).totalImporte, 55.0);
    sinAvisos();
}

void TestServicioCobro::dosDispositivosFacturanALaVez()
{
    constexpr int kDispositivos = 4;
    constexpr int kRondas = 3;
    httplib::Client preparar("127.0.0.1", s->puerto());
    const auto camarero = [](int i) { return "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=simultaneo-" + std::to_string(i); };
    const auto esOk = [](const httplib::Result &r) { return r && r->status == 200 && r->body == "\"OK\""; };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        for (int i = 0; i < kDispositivos; ++i) {
            QVERIFY(esOk(preparar.Get(camarero(i) + "&prcs=2&av=1&comensales=2&id_mesa=" + std::to_string(101 + i))));
            QVERIFY(esOk(preparar.Get(camarero(i) + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1")));
        }
        // Every device invoices at the same moment.
        std::promise<void> salida;
        const std::shared_future<void> todos = salida.get_future().share();
        std::vector<std::future<bool>> respuestas;
        for (int i = 0; i < kDispositivos; ++i) {
            respuestas.push_back(std::async(std::launch::async, [&, i] {
                servicio::CuerpoPost c;
                c.x = "89";
                c.uuid = "simultaneo-" + std::to_string(i);
                c.prcs = 13;
                c.jsonCheckOut = documentoCobro({{kTarjeta, 8.5}}).toStdString();
                httplib::Client cliente("127.0.0.1", s->puerto());
                todos.wait();
                return esOk(cliente.Post("/WcfServiceLibraryMorlant/QuorvelPost", servicio::escribirCuerpoPost(c),
                                         "text/plain"));
            }));
        }
        salida.set_value();
        for (auto &r : respuestas)
            QVERIFY(r.get());
    }
    // One series, every number once and none skipped.
    QList<qint64> numeros;
    for (const FacturaGuardada &f : facturas()) {
        QCOMPARE(f.serie, serie("T"));
        numeros << f.numero;
    }
    std::sort(numeros.begin(), numeros.end());
    QList<qint64> esperados;
    for (int n = 1; n <= kDispositivos * kRondas; ++n)
        esperados << n;
    QCOMPARE(numeros, esperados);
}

void TestServicioCobro::facturaQueFallaNoDejaNada()
{
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Croquetas de jamón"));
    tocarOrigen(QStringLiteral("Menú del día#2"));
    const QString division = jsonDividir();
    // The disk gives up once the invoice, its lines and the document's are written.
    ejecutarSql("CREATE TRIGGER falla BEFORE INSERT ON factura_cobros BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const std::string antes = huella();
    for (const QString &d : {division, QString()}) {
        const double total = d.isEmpty() ? 143.33 : 23.0;
        const qsizetype vistos = s->dialogos.vistos.size();
        QVERIFY(!ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, total}}), d, 0)));
        QCOMPARE(s->dialogos.vistos.size(), vistos + 1);
        QCOMPARE(huella(), antes);
    }
    // Once it works again, the numbers start where they would have.
    ejecutarSql("DROP TRIGGER falla");
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 23.0}}), division, 0)));
    QCOMPARE(facturas().size(), 1);
    QCOMPARE(facturas().first().numero, qint64(1));
}

void TestServicioCobro::cuentaImpresa()
{
    QVERIFY(ok(GBL::oCn->cambiarDeUsuario(QStringLiteral("1234"))));
    abrir(0, 0);
    const QString mesa = GBL::rowMesaActual.mesa;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    pedir(QStringLiteral("Caña"), 2);
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds_reg=1.0").arg(linea(QStringLiteral("Caña"))))));
    dosMenus();
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kEfectivo, 50.0}}, kCambio, 1.5), QString(), 0)));

    // The table shows the bill printed; the document stays open and can be invoiced.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(3));
    QCOMPARE(GBL::lstMesas.first().color, QStringLiteral("yellow"));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 3);

    const QStringList ficheros = QDir(s->colaImpresion()).entryList({QStringLiteral("*-cuenta.txt")}, QDir::Files);
    QCOMPARE(ficheros.size(), 1);
    QFile f(QDir(s->colaImpresion()).filePath(ficheros.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const QString &l : texto.split(QLatin1Char('\n')))
        QVERIFY2(l.size() <= 42, qPrintable(l));
    const QString regla = QString(42, QLatin1Char('='));
    const QString guiones = QString(42, QLatin1Char('-'));
    const QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QVERIFY2(texto.startsWith(regla + QStringLiteral("\nCUENTA\nMesa: %1 (Comedor)\nComensales: 2\nCamarero: Marta\nFecha: %2 ")
                                          .arg(mesa, fecha)),
             qPrintable(texto));
    const QString lineas = QStringLiteral("\nFactura simplificada, serie ") + serie("T") + QLatin1Char('\n') + guiones
                           + QLatin1Char('\n') + alineada(QStringLiteral("2 x Croquetas de jamón"), QStringLiteral("17.00"))
                           + alineada(QStringLiteral("2 x Caña"), QStringLiteral("2.50"))
                           + QStringLiteral("    Invitación: 1\n")
                           + alineada(QStringLiteral("2 x Menú del día"), QStringLiteral("29.00"))
                           + QStringLiteral("    1: Ensalada mixta, Albóndigas en salsa\n"
                                            "    2: Gazpacho andaluz, Pollo de corral\n"
                                            "    al ajillo\n")
                           + guiones + QLatin1Char('\n') + alineada(QStringLiteral("TOTAL"), QStringLiteral("48.50"))
                           + alineada(QStringLiteral("Base imponible"), QStringLiteral("44.09"))
                           + alineada(QStringLiteral("IVA 10% (incluido)"), QStringLiteral("4.41")) + guiones
                           + QLatin1Char('\n') + alineada(QStringLiteral("Efectivo"), QStringLiteral("50.00"))
                           + alineada(QStringLiteral("Cambio"), QStringLiteral("1.50")) + regla + QLatin1Char('\n');
    QVERIFY2(texto.endsWith(lineas), qPrintable(texto));

    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kEfectivo, 50.0}}, kCambio, 1.5), QString(), 0)));
    QCOMPARE(facturas().size(), 1);
    sinAvisos();
}

void TestServicioCobro::cuentaParcialYCuentaQueNoSeImprime()
{
    abrir(0, 0);
    documentoVariado();
    QVERIFY(ok(GBL::oCn->getDividirDoc()));
    tocarOrigen(QStringLiteral("Pescado del día (kg) 0.333"));
    tocarOrigen(QStringLiteral("Pescado del día (kg) 0.433"));
    tocarOrigen(QStringLiteral("Entrecot a la brasa#2"));
    const QString division = jsonDividir();
    QVERIFY(ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 65.0}}, kPropina, 3.17), division, 1)));
    // One diner's share does not mark the table: the rest can still be split.
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(1));
    const QStringList ficheros = QDir(s->colaImpresion()).entryList({QStringLiteral("*-cuenta.txt")}, QDir::Files);
    QCOMPARE(ficheros.size(), 1);
    QFile f(QDir(s->colaImpresion()).filePath(ficheros.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // Each weighed plate rounds on its own; the total, once, as the split page showed it.
    QVERIFY2(texto.contains(QStringLiteral("\nCUENTA PARCIAL\n")), qPrintable(texto));
    const QString guiones = QString(42, QLatin1Char('-'));
    QVERIFY2(texto.contains(QStringLiteral("\nFactura, serie ") + serie("F") + QLatin1Char('\n') + guiones + QLatin1Char('\n')
                            + alineada(QStringLiteral("1 x Pescado del día (kg) 0.333"), QStringLiteral("17.32"))
                            + alineada(QStringLiteral("1 x Pescado del día (kg) 0.433"), QStringLiteral("22.52"))
                            + alineada(QStringLiteral("1 x Entrecot a la brasa"), QStringLiteral("22.00"))
                            + QStringLiteral("    2: Poco hecho, Patatas fritas\n") + guiones + QLatin1Char('\n')
                            + alineada(QStringLiteral("Redondeo"), QStringLiteral("-0.01"))
                            + alineada(QStringLiteral("TOTAL"), QStringLiteral("61.83"))),
             qPrintable(texto));
    QVERIFY2(texto.contains(alineada(QStringLiteral("Tarjeta"), QStringLiteral("65.00"))
                            + alineada(QStringLiteral("Propina"), QStringLiteral("3.17"))),
             qPrintable(texto));

    // A spool that cannot be written: the waiter is told, and the table is not marked.
    QDir(s->colaImpresion()).removeRecursively();
    QFile estorbo(s->colaImpresion());
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    QVERIFY(!ok(GBL::oCn->imprimirCheckOut(documentoCobro({{kTarjeta, 143.33}}), QString(), 0)));
    QVERIFY2(ultimoError().startsWith(QStringLiteral("No se pudo imprimir la cuenta: ")), qPrintable(ultimoError()));
    QVERIFY(ok(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().estadoMesa, qint64(1));
}

void TestServicioCobro::recuperarAnulaLaFactura()
{
    abrir(0, 0);
    const qint64 mesa = GBL::rowMesaActual.idMesa;
    pedir(QStringLiteral("Croquetas de jamón"), 2);
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 17.0}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    const QList<DRowDocRecuperado> pagados = esperar(GBL::oCn->getDocsRecuperar());
    QCOMPARE(pagados.size(), 1);
    DocRecJson peticion;
    peticion.doc = pagados.first();
    QVERIFY(ok(GBL::oCn->recuperarDoc(peticion.texto())));

    // Back on its table with its lines to pay again; its invoice is void and keeps its number.
    QVERIFY(ok(GBL::oCn->openMesaAndDoc(mesa, 0)));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    pedir(QStringLiteral("Croquetas de jamón"));
    QCOMPARE(datos().total, 25.5);
    QCOMPARE(datos().numero, qint64(2));
    QVERIFY(ok(GBL::oCn->checkOut(documentoCobro({{kTarjeta, 25.5}}), QString(), 0)));
    esperar(GBL::oCn->closeDoc());
    const QList<FacturaGuardada> lista = facturas();
    QCOMPARE(lista.size(), 2);
    QVERIFY(lista.at(0).anulada);
    QVERIFY(!lista.at(1).anulada);
    QCOMPARE(lista.at(1).numero, qint64(2));
    QCOMPARE(esperar(GBL::oCn->getDocsRecuperar()).value(0).totalImporte, 25.5);
    sinAvisos();
}

QTEST_GUILESS_MAIN(TestServicioCobro)
#include "test_servicio_cobro.moc"
