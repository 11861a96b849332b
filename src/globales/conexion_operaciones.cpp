// The service operations of the waiter's side: sign-in, tables and documents, lines.
#include "conexion.h"
#include "conexion_mapeo.h"

#include "app_controler.h"
#include "dialogos.h"
#include "lector_json.h"
#include "numero_texto.h"

#include <QPointer>
#include <QUrl>

using Json = nlohmann::json;

namespace {

// Free text must pass through here before it joins a query, or an "&" in it would start a new
// parameter: "a&b" becomes "a%26b". The encoded bytes are plain ASCII, so fromLatin1 loses
// nothing.
QString cod(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

QString accionDe(bool nuevo)
{
    return nuevo ? QStringLiteral("NUEVO") : QStringLiteral("MODIFICAR");
}

} // namespace

// For reads whose list does not matter, just whether they went well. A query that changes data
// belongs in cambio, which marks the request as a change.
QCoro::Task<bool> ConexionWCF::consulta(QString nombre, QString query, int seconds)
{
    QPointer<ConexionWCF> self(this);
    proceso = nombre;
    co_await getJsonWCF(query, QStringLiteral("GET"), {}, seconds);
    if (!self)
        co_return false;
    co_return !co_await showError();
}

// The id goes into the query and into the request's flag together, since only a change the service
// can recognise may be sent once more. With id "abc", "&prcs=5" becomes "&prcs=5&idCambio=abc";
// with none, the query is left alone and the flag is false.
QCoro::Task<bool> ConexionWCF::cambio(QString nombre, QString query, QString idCambio)
{
    QPointer<ConexionWCF> self(this);
    proceso = nombre;
    if (!idCambio.isEmpty())
        query += QStringLiteral("&idCambio=") + idCambio;
    const Peticion peticion = Peticion::cambioGet(query, !idCambio.isEmpty());
    co_await pedir(peticion);
    if (!self)
        co_return false;
    co_return !co_await showError();
}

QCoro::Task<bool> ConexionWCF::cambio(QString nombre, QString query)
{
    // Each call draws its own id, so adding the same article twice is two changes and not a repeat
    // of one.
    co_return co_await cambio(nombre, query, nuevoIdCambio());
}

void ConexionWCF::leerDocActual(const Json &lista)
{
    // A failed request gives an empty list, which leerEn would read as a document without lines.
    // The pending error tells the two apart, so callers must get here before showError clears it.
    if (!error.isEmpty())
        return;
    // Only a list read whole stands for what the service holds.
    if (leerEn(lista, GBL::lstDocActual))
        docPorLeer = false;
}

QCoro::Task<bool> ConexionWCF::getVersionDatos()
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("getVersionDatos");
    // Both are reset before asking: if no usable answer comes, no version stays from an earlier
    // service and changes go out without ids until the service says again that it keeps them.
    GBL::versionDatos.clear();
    idsDeCambio = false;
    const Json lista = co_await getJsonWCF(QStringLiteral("&prcs=23"), QStringLiteral("GET"), {}, 15);
    if (!self)
        co_return false;
    if (!lista.empty()) {
        mapear([&] {
            const Json &primero = LectorJson::objeto(lista.front());
            const QString version = primero.contains("version") && !primero.at("version").is_null()
                                        ? LectorJson::textoDeValor(primero.at("version"))
                                        : QString();
            const bool pedir = LectorJson::booleano(primero, "pedirUsuario");
            const QString nombre = pedir ? LectorJson::texto(primero, "nombreUsuario") : QString();
            const bool ids = LectorJson::booleano(primero, "idsDeCambio");
            // The assignments start only after every field has been read. A field of the wrong
            // form throws before this point, so the globals and idsDeCambio are never left half
            // updated.
            GBL::versionDatos = version;
            GBL::pedirUsuario = pedir;
            idsDeCambio = ids;
            if (pedir)
                GBL::nombreUsuario = nombre;
        });
    }
    co_return !co_await showError();
}

// A sign-in can fail in two ways: through the pending error, shown by showError, or through an
// "error" text in the first element, kept in a local and shown in a dialog of its own. Either one
// gives false.
QCoro::Task<bool> ConexionWCF::cambiarDeUsuario(QString psw)
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("cambiarDeUsuario");
    const Json lista = co_await getJsonWCF(QStringLiteral("&prcs=25&psw=") + cod(psw), QStringLiteral("GET"), {}, 5);
    if (!self)
        co_return false;
    QString errorLogin;
    if (!lista.empty()) {
        mapear([&] {
            const Json &primero = LectorJson::objeto(lista.front());
            errorLogin = primero.contains("error") && !primero.at("error").is_null()
                             ? LectorJson::textoDeValor(primero.at("error"))
                             : QString();
            // The user's name is replaced only when getVersionDatos found that the service asks
            // for a user.
            if (GBL::pedirUsuario)
                GBL::nombreUsuario = LectorJson::texto(primero, "nombreUsuario");
        });
    }
    // From here on only locals are used, so `self` needs no further check after these waits.
    const bool mostrado = co_await showError();
    if (mostrado)
        co_return false;
    if (!errorLogin.isEmpty()) {
        co_await Dialogos::okMessage(QStringLiteral("Error"), errorLogin);
        co_return false;
    }
    co_return true;
}

// Asks the same operation as getVersionDatos but drops the list, so the version and idsDeCambio
// stay as they were. The time limit is 5 seconds instead of 15.
QCoro::Task<bool> ConexionWCF::contesta()
{
    QPointer<ConexionWCF> self(this);
    co_await getJsonWCF(QStringLiteral("&prcs=23"), QStringLiteral("GET"), QString(), 5);
    if (!self)
        co_return false;
    const bool contestada = error.isEmpty();
    // The error is cleared by hand because showError is not called here; left in place, it would
    // be shown by the next operation as its own.
    error.clear();
    co_return contestada;
}

QCoro::Task<bool> ConexionWCF::reloadConfig()
{
    co_return co_await consulta(QStringLiteral("reloadConfig"), QStringLiteral("&prcs=24"));
}

QCoro::Task<bool> ConexionWCF::getAreasventa()
{
    co_return co_await consultaLista(QStringLiteral("getAreasventa"), QStringLiteral("&prcs=0"), &GBL::lstAV, 15);
}

QCoro::Task<bool> ConexionWCF::getCarta()
{
    co_return co_await consultaLista(QStringLiteral("getCarta"), QStringLiteral("&prcs=4&av=%1").arg(GBL::rowAV.morlantID),
                                     &GBL::lstCarta);
}

// Two requests under one recorded name. The documents are asked for only once the tables came
// without error, so a failure of the first leaves lstDocs untouched.
QCoro::Task<bool> ConexionWCF::getMesasAndDocs()
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("getMesasAndDocs");
    const Json mesas = co_await getJsonWCF(QStringLiteral("&prcs=1&av=%1").arg(GBL::rowAV.morlantID));
    if (!self)
        co_return false;
    leerEn(mesas, GBL::lstMesas);
    if (co_await showError())
        co_return false;
    // showError is a wait as well, and the connection may have been replaced during it, so `self`
    // is checked again before the second request.
    if (!self)
        co_return false;
    const Json docs = co_await getJsonWCF(QStringLiteral("&prcs=3&av=%1").arg(GBL::rowAV.morlantID));
    if (!self)
        co_return false;
    leerEn(docs, GBL::lstDocs);
    co_return !co_await showError();
}

// Opens the table as a change and then reads its lines. A false may therefore mean that the table
// was opened but its lines were not read.
QCoro::Task<bool> ConexionWCF::openMesaAndDoc(qint64 idMesa, qint64 comensales)
{
    QPointer<ConexionWCF> self(this);
    const bool abierta = co_await cambio(
        QStringLiteral("openMesaAndDoc"),
        QStringLiteral("&prcs=2&av=%1&id_mesa=%2&comensales=%3").arg(GBL::rowAV.morlantID).arg(idMesa).arg(comensales));
    if (!abierta || !self)
        co_return false;
    co_return co_await getDocHotelActual();
}

QCoro::Task<bool> ConexionWCF::getDocHotelActual()
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("getDocHotelActual");
    const Json lista = co_await getJsonWCF(QStringLiteral("&prcs=6"));
    if (!self)
        co_return false;
    // Before showError, for the same reason as in guardarDocActual: the pending error decides
    // whether the shown lines are kept.
    leerDocActual(lista);
    co_return !co_await showError();
}

QCoro::Task<> ConexionWCF::closeDoc()
{
    // The result is dropped because cambio has already shown any error; the caller cannot tell
    // whether the document was closed.
    co_await cambio(QStringLiteral("getCloseDoc"), QStringLiteral("&prcs=5"));
}

QCoro::Task<bool> ConexionWCF::anularDocumento()
{
    co_return co_await cambio(QStringLiteral("anularDocumento"), QStringLiteral("&prcs=16"));
}

QCoro::Task<> ConexionWCF::describirMesa(QString nombre)
{
    co_await cambio(QStringLiteral("describirMesa"), QStringLiteral("&prcs=28&nombre=") + cod(nombre));
}

QCoro::Task<> ConexionWCF::cambiarComensales(qint64 comensales)
{
    co_await cambio(QStringLiteral("cambiarComensales"), QStringLiteral("&prcs=21&comensales=%1").arg(comensales));
}

QCoro::Task<bool> ConexionWCF::imprimirComanda()
{
    co_return co_await cambio(QStringLiteral("imprimirComanda"), QStringLiteral("&prcs=27"));
}

QCoro::Task<bool> ConexionWCF::enviarComentarioCocina(QString msg, bool imprimir)
{
    // Both texts go in through one arg call, which fills the two places at once. With chained
    // calls, a "%20" in the encoded message could be taken for a place marker and be overwritten.
    const bool ok = co_await cambio(QStringLiteral("enviarComentarioCocina"),
                                      QStringLiteral("&prcs=29&msg=%1&imprimir=%2")
                                          .arg(cod(msg), imprimir ? QStringLiteral("1") : QStringLiteral("0")));
    co_return !ok;
}

// `leidos` is written only after a good read and is not touched on failure, so the caller must set
// it to false first and keep it alive until the coroutine ends. The documents go to a local list
// and not to a global one.
QCoro::Task<QList<DRowDocRecuperado>> ConexionWCF::getDocsRecuperar(bool *leidos)
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("getDocsRecuperar");
    const Json lista = co_await getJsonWCF(QStringLiteral("&prcs=17"));
    if (!self)
        co_return {};
    QList<DRowDocRecuperado> docs;
    leerEn(lista, docs);
    if (co_await showError())
        co_return {};
    if (leidos)
        *leidos = true;
    co_return docs;
}

QCoro::Task<bool> ConexionWCF::addUpdArticulo(qint64 idArticulo, qint64 platoCocina)
{
    // Article 12 with kitchen dish 2 gives
    // "&prcs=7&accion=NUEVO&id_articulo=12&flag_invitar=0&plato_cocina=2". The document's lines
    // are not read again here.
    co_return co_await cambio(
        QStringLiteral("addUpdArticulo"),
        QStringLiteral("&prcs=7&accion=NUEVO&id_articulo=%1&flag_invitar=0&plato_cocina=%2").arg(idArticulo).arg(platoCocina));
}

QCoro::Task<bool> ConexionWCF::borrarArticulo(qint64 idLinea)
{
    // The parameter is called id_articulo, but it carries the line's id, as in cambiarNombreArt;
    // addUpdArticulo sends the article's id under the same name.
    co_return co_await cambio(QStringLiteral("borrarArticulo"), QStringLiteral("&prcs=9&id_articulo=%1").arg(idLinea));
}

QCoro::Task<> ConexionWCF::cambiarNombreArt(qint64 idLinea, QString nombre)
{
    // The encoded name is joined after arg has run, so its percent signs are not searched for
    // place markers.
    co_await cambio(QStringLiteral("cambiarNombreArt"),
                      QStringLiteral("&prcs=22&id_articulo=%1&nombre=").arg(idLinea) + cod(nombre));
}

// The result is the service's answer and not a sign of success: false also stands for a failed
// request or an empty list. Any error has been shown by the time it returns.
QCoro::Task<bool> ConexionWCF::gestionaSoloFijos(qint64 idArticulo)
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("gestionaSoloFijos");
    const Json lista = co_await getJsonWCF(QStringLiteral("&prcs=26&id_articulo=%1").arg(idArticulo));
    if (!self)
        co_return false;
    bool soloFijos = false;
    if (!lista.empty()) {
        mapear([&] {
            const Json &primero = LectorJson::objeto(lista.front());
            const auto it = primero.find("GestionaSoloFijosServicio");
            const QString valor = it == primero.end() || it->is_null() ? QStringLiteral("false")
                                                                        : LectorJson::textoDeValor(*it);
            // Compared as lower-case text, so "True" and "true" count alike. A missing or null
            // field was already turned into "false" above.
            soloFijos = valor.toLower() == QLatin1String("true");
        });
    }
    co_await showError();
    co_return soloFijos;
}

QCoro::Task<bool> ConexionWCF::getCompuestos(bool nuevo, qint64 idArticulo, qint64 platoCocina)
{
    // For a new article 40 and kitchen dish 1 the query is
    // "&prcs=10&accion=NUEVO&id_articulo=40&plato_cocina=1"; for one being changed, accion is
    // MODIFICAR.
    co_return co_await consultaLista(QStringLiteral("getCompuestos"),
                                     QStringLiteral("&prcs=10&accion=%1&id_articulo=%2&plato_cocina=%3")
                                         .arg(accionDe(nuevo))
                                         .arg(idArticulo)
                                         .arg(platoCocina),
                                     &GBL::lstCompuestos);
}

QCoro::Task<bool> ConexionWCF::getMenu(bool nuevo, qint64 idArticulo)
{
    // The same NUEVO or MODIFICAR choice as getCompuestos, without a kitchen dish; the answer
    // replaces lstMenus.
    co_return co_await consultaLista(QStringLiteral("getMenu"),
                                     QStringLiteral("&prcs=19&accion=%1&id_articulo=%2").arg(accionDe(nuevo)).arg(idArticulo),
                                     &GBL::lstMenus);
}

QCoro::Task<bool> ConexionWCF::updArtCalculadora(QString query, QString idCambio)
{
    // The caller's query is passed on as it comes, with just the id added, so it must already hold
    // its parameters in encoded form.
    co_return co_await cambio(QStringLiteral("updArtCalculadora"), query, idCambio);
}

QCoro::Task<bool> ConexionWCF::updArtCalculadora(QString query)
{
    // For a change that will not be repeated; a page that may send it again needs the overload
    // above, with an id it keeps.
    co_return co_await updArtCalculadora(query, nuevoIdCambio());
}
