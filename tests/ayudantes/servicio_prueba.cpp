/*
 * Runs the service inside the test process and points the client at it over loopback. The
 * constructor starts the service, writes its port into the client's settings and then has the
 * client load them. The store and the server are built together in arrancar and taken down in the
 * opposite order, because the server holds a reference to the store.
 */
#include "servicio_prueba.h"

#include "app_controler.h"
#include "procedimientos/procedimientos.h"

#include <algorithm>
#include <fstream>

#include <QCoro/QCoroTask>

namespace {

nlohmann::json semillaDemo()
{
    // The path is fixed at build time; parse throws if the file is missing or is not valid JSON.
    std::ifstream fichero(COMANDAS_SEMILLA_DEMO);
    return nlohmann::json::parse(fichero);
}

} // namespace

ServicioPrueba::ServicioPrueba(servicio::OpcionesServidor opciones) : m_opciones(opciones)
{
    // Port 0 lets the system pick a free one. The service must be listening before the settings
    // are written, since they carry the port it got.
    arrancar(0);
    entorno.guardarAjustes({{"url_server", "127.0.0.1"},
                            {"puerto", QString::number(m_puerto)},
                            {"puesto_cam", "89"},
                            {"puesto", "85"},
                            {"cocina_cam", "86"}});
    QCoro::waitFor(GBL::initPrefs());
}

ServicioPrueba::~ServicioPrueba()
{
    m_servidor->parar();
}

void ServicioPrueba::arrancar(int puerto)
{
    m_almacen = std::make_unique<servicio::Almacen>(m_dir.filePath(QStringLiteral("servicio.sqlite")).toStdString(),
                                                    semillaDemo());
    m_servidor = std::make_unique<servicio::Servidor>(*m_almacen, m_opciones);
    m_puerto = m_servidor->enlazar("127.0.0.1", puerto);
    m_servidor->atenderEnHilo();
}

void ServicioPrueba::reiniciar()
{
    m_servidor->parar();
    // The server goes before the store it refers to. Reusing the old port keeps the client's saved
    // settings valid.
    m_servidor.reset();
    m_almacen.reset();
    arrancar(m_puerto);
}

void ServicioPrueba::comoDispositivo(const QString &puestoCam, const QString &idMovil)
{
    // Only the values in memory change, and they stay changed until they are set again.
    GBL::puestoCam = puestoCam;
    GBL::idMovil = idMovil;
}

void ServicioPrueba::retrasar(const char *procedimiento, int ms)
{
    servicio::Fallo lento;
    lento.tipo = servicio::Fallo::Tipo::retraso;
    lento.ms = ms;
    m_servidor->inyectarFallo(procedimiento, lento);
}

void ServicioPrueba::cerrarCobrado(qint64 documento)
{
    // Works straight on the store, without a request from the client.
    servicio::Procedimientos(*m_almacen).cerrarCobrado(documento);
}

QString ServicioPrueba::colaImpresion() const
{
    if (!m_opciones.colaImpresion.empty())
        return QString::fromStdString(m_opciones.colaImpresion.string());
    return m_dir.filePath(QStringLiteral("cola-impresion"));
}

QStringList ServicioPrueba::consultas(const char *trozo) const
{
    QStringList r;
    for (const auto &e : m_servidor->registro()) {
        const QString q = QString::fromStdString(e.query);
        // A plain substring match: "prcs=2" would also find "prcs=25", so callers add the "&" when
        // the number must end there.
        if (q.contains(QLatin1String(trozo)))
            r.append(q);
    }
    return r;
}

bool ServicioPrueba::abrirPrimeraMesa(const QString &area)
{
    if (!QCoro::waitFor(GBL::oCn->getAreasventa()))
        return false;
    const auto av = std::find_if(GBL::lstAV.cbegin(), GBL::lstAV.cend(),
                                 [&area](const DRowAreaVenta &a) { return a.nombre == area; });
    if (av == GBL::lstAV.cend())
        return false;
    GBL::rowAV = *av;
    if (!QCoro::waitFor(GBL::oCn->getCarta()) || !QCoro::waitFor(GBL::oCn->getMesasAndDocs()) || GBL::lstMesas.isEmpty())
        return false;
    GBL::rowMesaActual = GBL::lstMesas.first();
    // A nonzero idDocHotel means the table already has a document, so it is refused rather than
    // joined.
    if (GBL::rowMesaActual.idDocHotel != 0 || !QCoro::waitFor(GBL::oCn->openMesaAndDoc(GBL::rowMesaActual.idMesa, 2)))
        return false;
    GBL::lstDocActualCopia.clear();
    return true;
}
