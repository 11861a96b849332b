/*
 * Keeps the settings and the connection values that the pages share in GBL's static members.
 * initPrefs has to run first: it opens the settings, derives the service address and the
 * connection from them, then fixes the device's id. Without open settings, reads give the fallback
 * and writes are dropped.
 */
#include "app_controler.h"

#include "uuid_v1.h"

namespace {

std::unique_ptr<QSettings> abrirAjustes()
{
    if (!GBL::rutaAjustes.isEmpty())
        return std::make_unique<QSettings>(GBL::rutaAjustes, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("comandas"), QStringLiteral("comandas"));
}

} // namespace

QCoro::Task<> GBL::initPrefs()
{
    prefs = abrirAjustes();
    setVarsConexion();
    co_await getIdMovil();
}

QString GBL::leerPref(const QString &clave)
{
    if (!prefs)
        return {};
    return prefs->value(clave, QString()).toString();
}

QString GBL::leerPref(const QString &clave, const QString &siFalta)
{
    if (!prefs || !prefs->contains(clave))
        return siFalta;
    return prefs->value(clave).toString();
}

bool GBL::hayPref(const QString &clave)
{
    return prefs && prefs->contains(clave);
}

void GBL::escribirPref(const QString &clave, const QString &valor)
{
    if (!prefs)
        return;
    prefs->setValue(clave, valor);
    // Written out at once, so the value survives if the program is killed.
    prefs->sync();
}

void GBL::setVarsConexion()
{
    QString url = leerPref(Claves::kUrlServer);
    // An entry that already holds "http", and so "https" too, is left as it is.
    if (!url.contains(QLatin1String("http")))
        url.prepend(QLatin1String("http://"));
    urlWCF = url + QLatin1Char(':') + leerPref(Claves::kPuerto) + QLatin1String("/WcfServiceLibraryMorlant/");
    puestoCam = leerPref(Claves::kPuestoCam);
    puesto = leerPref(Claves::kPuesto);
    cocinaCam = leerPref(Claves::kCocinaCam);
    // A request still waiting on the old connection finds it gone through its QPointer and ends
    // with an empty list.
    oCn = std::make_unique<ConexionWCF>();
}

QCoro::Task<> GBL::getIdMovil()
{
    idMovil = leerPref(Claves::kIdMovil);
    if (idMovil.isEmpty()) {
        // Reached while no id is stored; later runs read the same one back and send it as uuid.
        idMovil = generarUuidV1().trimmed();
        escribirPref(Claves::kIdMovil, idMovil);
    }
    co_return;
}

QString GBL::servidorPorDefecto()
{
    return QStringLiteral(COMANDAS_SERVIDOR_POR_DEFECTO);
}

void GBL::reiniciar()
{
    // rutaAjustes is kept, so the next initPrefs opens the file it names.
    prefs.reset();
    oCn.reset();
    urlWCF.clear();
    puestoCam.clear();
    puesto.clear();
    cocinaCam.clear();
    idMovil.clear();
    versionDatos.clear();
    pedirUsuario = false;
    nombreUsuario.clear();
    rowAV = {};
    rowMesaActual = {};
    lstAV.clear();
    lstMesas.clear();
    lstDocs.clear();
    lstCarta.clear();
    lstDocActual.clear();
    lstDocActualCopia.clear();
    lstCompuestos.clear();
    lstMenus.clear();
    lstDividirDoc.clear();
    lstDatosCheckOut.clear();
    lstZelmora.clear();
}
