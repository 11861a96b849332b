/*
 * Keeps one text per setting in memory and moves it between the form and the preference store.
 * Opening the page replaces the initial texts with the stored ones; typing changes only the memory
 * copy, and only when the field's rule accepts the text. The two tests share one path: check the
 * whole form, write every field, read the tested role's station back, then call the service. A
 * single table, indexed by field, supplies the key, defaults and rule for these steps.
 */
#include "config_controller.h"

#include "app_controler.h"
#include "dialogos.h"
#include "utils.h"

#include <QPointer>

namespace {

using Campo = ConfigController::Campo;

// What a field takes while it is being typed.
enum class Regla { cualquiera, numeroOVacio, numero };

struct Definicion
{
    QString clave;
    QString inicial;
    // Offered when the key has never been saved; only shown until the user saves.
    QString siFalta;
    Regla regla;
};

// The enum value is the index, so the rows must stay in the order of Campo. The table is built on
// the first call, and the default server is asked for only then.
const Definicion &definicion(Campo campo)
{
    static const Definicion definiciones[] = {
        {Claves::kUrlServer, QString(), GBL::servidorPorDefecto(), Regla::cualquiera},
        {Claves::kPuerto, QStringLiteral("8000"), QStringLiteral("8000"), Regla::numeroOVacio},
        {Claves::kPuesto, QString(), QStringLiteral("85"), Regla::numeroOVacio},
        // The waiter station is never left empty by typing: deleting keeps its last digit.
        {Claves::kPuestoCam, QString(), QStringLiteral("89"), Regla::numero},
        {Claves::kCocinaCam, QString(), QStringLiteral("85"), Regla::numeroOVacio},
        {Claves::kColumnas, QStringLiteral("3"), QStringLiteral("3"), Regla::numero},
        {Claves::kTiempo, QStringLiteral("60"), QStringLiteral("60"), Regla::numero},
    };
    return definiciones[static_cast<int>(campo)];
}

// Surrounding spaces are tolerated: " 3 " passes, while "", "0", "-2", "3.5" and a number too big
// for an int fail.
bool enteroPositivo(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0;
}

} // namespace

ConfigController::ConfigController(QObject *parent) : Controlador(parent)
{
    for (Campo campo : kCampos)
        m_valores[static_cast<int>(campo)] = definicion(campo).inicial;
}

QString ConfigController::valor(Campo campo) const
{
    return m_valores[static_cast<int>(campo)];
}

bool ConfigController::acepta(Campo campo, const QString &texto)
{
    switch (definicion(campo).regla) {
    case Regla::cualquiera:
        return true;
    case Regla::numeroOVacio:
        return texto.isEmpty() || Utils::isNumeric(texto);
    case Regla::numero:
        return Utils::isNumeric(texto);
    }
    return false;
}

// A refused text leaves the earlier value in place, so valor() can differ from what the field
// shows.
void ConfigController::onChanged(Campo campo, const QString &texto)
{
    if (acepta(campo, texto))
        m_valores[static_cast<int>(campo)] = texto;
}

void ConfigController::onInit()
{
    readConfig();
}

void ConfigController::onReady()
{
    update();
}

QCoro::Task<> ConfigController::readConfig()
{
    // The controller may be destroyed while the coroutine waits; self is tested before members are
    // touched again.
    QPointer<ConfigController> self(this);
    m_cargando = true;
    update();
    co_await GBL::initPrefs();
    if (!self)
        co_return;
    for (Campo campo : kCampos)
        m_valores[static_cast<int>(campo)] = GBL::leerPref(definicion(campo).clave, definicion(campo).siFalta);
    m_cargando = false;
    update();
}

QString ConfigController::checkConfig() const
{
    if (valor(Campo::url).isEmpty())
        return kDatosIncorrectos;
    // One of the two roles must be set.
    if (valor(Campo::puesto).isEmpty() && valor(Campo::puestoCam).isEmpty())
        return kDatosIncorrectos;
    // The port only has to be filled in, but columns and time must be above zero: "0" columns is
    // refused even though it is a number.
    if (!valor(Campo::puerto).isEmpty() && enteroPositivo(valor(Campo::columnas))
        && enteroPositivo(valor(Campo::tiempo)))
        return {};
    return kDatosIncorrectos;
}

void ConfigController::saveConfig()
{
    // The store gets trimmed texts, while m_valores keeps them as they were typed.
    for (Campo campo : kCampos)
        GBL::escribirPref(definicion(campo).clave, valor(campo).trimmed());
    GBL::setVarsConexion();
}

QCoro::Task<> ConfigController::testConexionCam()
{
    return guardarYProbar(Rol::camarero);
}

QCoro::Task<> ConfigController::testConexionZelmora()
{
    return guardarYProbar(Rol::zelmora);
}

QCoro::Task<> ConfigController::guardarYProbar(Rol rol)
{
    // A second tap while a test runs would save and test again over it.
    if (m_probando)
        co_return;
    if (const QString error = checkConfig(); !error.isEmpty()) {
        Dialogos::okMessage(QStringLiteral("Error"), error);
        co_return;
    }
    saveConfig();

    const Campo campoPuesto = rol == Rol::camarero ? Campo::puestoCam : Campo::puesto;
    // Read without the siFalta suggestion, so a proposed number cannot pass for a saved one.
    // checkConfig() accepts either station: with puesto "85" and puestoCam empty, the kitchen test
    // goes on and the waiter test stops at kSinPuesto.
    const QString puesto = GBL::leerPref(definicion(campoPuesto).clave);
    m_valores[static_cast<int>(campoPuesto)] = puesto;
    emit valorLeido(campoPuesto);
    if (puesto.isEmpty()) {
        Dialogos::okMessage(QStringLiteral("Error"), kSinPuesto);
        co_return;
    }

    QPointer<ConfigController> self(this);
    // Set after the early returns, so a refused form does not leave the page marked as testing.
    // Nothing is awaited between the check at the top and this line, so two tests cannot both get
    // past it.
    m_probando = true;
    update();
    // A failure has already been shown by the connection's error display.
    bool ok = false;
    if (rol == Rol::camarero)
        ok = co_await GBL::oCn->getAreasventa();
    else
        ok = co_await GBL::oCn->getComanda(false, false, 2);
    if (!self)
        co_return;
    // Not awaited: the testing state ends without waiting for the user to close the message.
    if (ok)
        Dialogos::okMessage(QStringLiteral("Info"), kConexionRealizada);
    m_probando = false;
    update();
}
