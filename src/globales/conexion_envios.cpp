// The service operations that post documents, billing and the kitchen.
#include "conexion.h"
#include "conexion_mapeo.h"

#include "app_controler.h"
#include "numero_texto.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QCoro/QCoroNetworkReply>

using Json = nlohmann::json;

namespace {

// The operation number, the device's id and the change's id are set here; the other fields keep
// DRowPost's zeros and empty texts, so a caller fills in just what its operation uses. An empty
// idCambio is allowed and makes the post travel as a change without an id.
DRowPost nuevoPost(qint64 prcs, QString idCambio)
{
    DRowPost post;
    post.prcs = prcs;
    post.uuid = GBL::idMovil;
    post.idCambio = std::move(idCambio);
    return post;
}

// A compound's choice, whichever way it was made.
DRowPost postCompuesto(const QString &modo, qint64 idArticulo, const QString &json, QString idCambio)
{
    // Both ways of choosing share operation 11, and `modo` is what tells them apart: MODO_BOTONES
    // or MODO_TABLA.
    DRowPost post = nuevoPost(11, std::move(idCambio));
    post.modo = modo;
    post.idArticulo = idArticulo;
    post.json = json;
    return post;
}

// Invoicing and printing the bill carry the same document.
DRowPost postCobro(qint64 prcs, const QString &jsonCheckOut, const QString &jsonDivDoc, qint64 tipoDoc,
                   QString idCambio)
{
    DRowPost post = nuevoPost(prcs, std::move(idCambio));
    post.tipoDoc = tipoDoc;
    post.jsonDivDoc = jsonDivDoc;
    post.jsonCheckOut = jsonCheckOut;
    return post;
}

} // namespace

// Sends a change whose answer list is not used: success is judged by the pending error alone,
// which showError shows and clears. The parameters are taken by value because the coroutine goes
// on after the caller's own texts may be gone.
QCoro::Task<bool> ConexionWCF::enviar(QString nombre, DRowPost post)
{
    // The connection may be replaced during the wait. `self` turns null when the object is
    // destroyed, and after that no member may be touched, so it is checked before showError.
    QPointer<ConexionWCF> self(this);
    proceso = nombre;
    // The body is fixed here, before the wait, since toJson takes the waiter station at the moment
    // of the call. The second argument allows one more sending after an unanswered close, so it is
    // true just when the post carries an id.
    const Peticion peticion = Peticion::cambioPost(post.toJson(), !post.idCambio.isEmpty());
    co_await pedir(peticion);
    if (!self)
        co_return false;
    co_return !co_await showError();
}

// Like enviar, but the answer brings the document's lines as they stand after the change, and
// these replace the shown ones.
QCoro::Task<bool> ConexionWCF::guardarDocActual(QString nombre, DRowPost post)
{
    QPointer<ConexionWCF> self(this);
    proceso = nombre;
    const Peticion peticion = Peticion::cambioPost(post.toJson(), !post.idCambio.isEmpty());
    const Json lista = co_await pedir(peticion);
    if (!self)
        co_return false;
    // Must come before showError: leerDocActual looks at the pending error to decide whether to
    // keep the old lines, and showError clears it.
    leerDocActual(lista);
    co_return !co_await showError();
}

QCoro::Task<bool> ConexionWCF::recuperarDoc(QString json)
{
    DRowPost post = nuevoPost(18, nuevoIdCambio());
    // Of the posts built here, this is the one that names the sales area; the others leave `av` at
    // 0.
    post.av = GBL::rowAV.morlantID;
    post.json = json;
    co_return co_await enviar(QStringLiteral("recuperarDoc"), post);
}

QCoro::Task<bool> ConexionWCF::saveCompuestosBotones(qint64 idArticulo, QString json, QString idCambio)
{
    co_return co_await guardarDocActual(QStringLiteral("saveCompuestosBotones"),
                                        postCompuesto(QStringLiteral("MODO_BOTONES"), idArticulo, json, idCambio));
}

QCoro::Task<bool> ConexionWCF::saveCompuestosBotones(qint64 idArticulo, QString json)
{
    // A new id is drawn on each call, so calling this twice makes two separate changes. To repeat
    // one after a lost answer, use the overload with an id and pass the same one again.
    co_return co_await saveCompuestosBotones(idArticulo, json, nuevoIdCambio());
}

QCoro::Task<bool> ConexionWCF::saveCompuestosTabla(qint64 idArticulo, QString json, QString idCambio)
{
    co_return co_await guardarDocActual(QStringLiteral("saveCompuestosTabla"),
                                        postCompuesto(QStringLiteral("MODO_TABLA"), idArticulo, json, idCambio));
}

QCoro::Task<bool> ConexionWCF::saveCompuestosTabla(qint64 idArticulo, QString json)
{
    co_return co_await saveCompuestosTabla(idArticulo, json, nuevoIdCambio());
}

QCoro::Task<bool> ConexionWCF::saveMenu(bool nuevo, qint64 idArticulo, QString json)
{
    co_return co_await saveMenu(nuevo, idArticulo, json, nuevoIdCambio());
}

QCoro::Task<bool> ConexionWCF::saveMenu(bool nuevo, qint64 idArticulo, QString json, QString idCambio)
{
    DRowPost post = nuevoPost(20, idCambio);
    post.accion = nuevo ? QStringLiteral("NUEVO") : QStringLiteral("MODIFICAR");
    post.idArticulo = idArticulo;
    post.json = json;
    co_return co_await guardarDocActual(QStringLiteral("saveMenu"), post);
}

QCoro::Task<bool> ConexionWCF::getDatosCheckOut(bool parcial, double total, qint64 nTipoDoc)
{
    // With nTipoDoc 3 and no partial payment the query is "&TipoDoc=3&prcs=12". `total` is sent
    // only for a partial payment and is ignored otherwise.
    QString query = QStringLiteral("&TipoDoc=%1&prcs=12").arg(nTipoDoc);
    if (parcial)
        query += QStringLiteral("&Parcial=1&Total=") + textoNumero(total);
    co_return co_await consultaLista(QStringLiteral("getDatosCheckOut"), query, &GBL::lstDatosCheckOut);
}

QCoro::Task<bool> ConexionWCF::getDividirDoc()
{
    co_return co_await consultaLista(QStringLiteral("getDividirDoc"), QStringLiteral("&prcs=15"), &GBL::lstDividirDoc);
}

QCoro::Task<bool> ConexionWCF::checkOut(QString jsonCheckOut, QString jsonDivDoc, qint64 tipoDoc, QString idCambio)
{
    // An empty idCambio is passed on as it is, with no new id drawn in its place, so a caller that
    // wants to retry must bring its own id and keep it.
    co_return co_await enviar(QStringLiteral("checkOut"), postCobro(13, jsonCheckOut, jsonDivDoc, tipoDoc, idCambio));
}

QCoro::Task<bool> ConexionWCF::imprimirCheckOut(QString jsonCheckOut, QString jsonDivDoc, qint64 tipoDoc,
                                                QString idCambio)
{
    co_return co_await enviar(QStringLiteral("imprimirCheckOut"),
                              postCobro(14, jsonCheckOut, jsonDivDoc, tipoDoc, idCambio));
}

QCoro::Task<bool> ConexionWCF::getComanda(bool soloPendiente, bool chkSonido, int tipoPrograma)
{
    QPointer<ConexionWCF> self(this);
    proceso = QStringLiteral("getComanda");
    const QString query = QStringLiteral("&accion=GetComandaVextra&soloPendiente=%1&chkSonido=%2")
                              .arg(soloPendiente ? 1 : 0)
                              .arg(chkSonido ? 1 : 0);
    // Most polls bring what the last one did: reading it again would be most of their cost.
    const QString peticion = endpoint(tipoPrograma) + query;
    // The kept bytes belong to one request. A different filter, bell setting or endpoint starts
    // afresh, so that an equal answer to another question is not taken for a repeat. The key is
    // built without the poll's id, because a changing id would make the kept answer useless.
    if (m_comandaLeida.peticion != peticion)
        m_comandaLeida = {peticion, {}, {}};
    // The pick-up view has no device id for the service to keep the poll's id under.
    const bool conMarca = chkSonido && tipoPrograma == 2;
    const QString id = conMarca ? m_idSondeo.para(peticion, *this) : QString();
    // The id may be empty, and then the query goes out unchanged.
    const QString conId = id.isEmpty() ? query : query + QStringLiteral("&idCambio=") + id;
    // The address of the kept body is handed over, so the call can compare the new bytes with it,
    // set `repetido` and keep the bytes of a different answer. That body is a member, hence the
    // check of `self` before it is looked at again.
    const Json lista =
        co_await getJsonWCF(conId, QStringLiteral("GET"), QString(), 20, tipoPrograma, &m_comandaLeida.cuerpo);
    if (!self)
        co_return false;
    // Until an answer is read, the next poll is this one again.
    if (conMarca)
        m_idSondeo.respondido(!error.isEmpty());
    comandaRepetida = m_comandaLeida.cuerpo.repetido;
    if (comandaRepetida) {
        // A repeated answer comes back as an empty list, so reading it would wipe the screen; the
        // records of the earlier reading are put back instead.
        GBL::lstZelmora = m_comandaLeida.comandas;
    } else {
        leerEn(lista, GBL::lstZelmora);
        // Only an answer read without error may stand for the next one.
        if (error.isEmpty())
            m_comandaLeida.comandas = GBL::lstZelmora;
        else
            m_comandaLeida.cuerpo.bytes.clear();
    }
    co_return !co_await showError();
}

// Static and with a network manager of its own, so it neither needs a living connection nor leaves
// a pending error; the result is the only sign of failure.
QCoro::Task<bool> ConexionWCF::updateComanda(QString url)
{
    auto *red = new QNetworkAccessManager;
    QNetworkRequest peticion{QUrl(url)};
    // A kitchen screen must never hang on a mark: bounded like every other request.
    limitar(peticion, 20);
    QNetworkReply *reply = red->get(peticion);
    ponerPlazo(reply, 20);
    co_await reply;
    const int estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both tests are needed. Redirects are not followed, so a 302 can arrive without a network
    // error and is turned down by its status; a reply with no status at all gives 0 and fails too.
    const bool ok = reply->error() == QNetworkReply::NoError && estado >= 200 && estado <= 299;
    // Deletion is left to the event loop because this code may be resumed from one of the reply's
    // own signals. The status and error are read before it.
    reply->deleteLater();
    red->deleteLater();
    co_return ok;
}
