#include "conexion.h"

#include "app_controler.h"
#include "dialogos.h"
#include "peticion_unica.h"
#include "plataforma.h"
#include "temas.h"
#include "utils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>
#include <QCoro/QCoroNetworkReply>

using Json = nlohmann::json;

namespace {

constexpr qsizetype kLargoMaximoError = 500;
constexpr qsizetype kHtmlMaximo = 64 * 1024;
constexpr qint64 kRespuestaMaxima = 32 * 1024 * 1024;
const QColor kVerde = QColor::fromRgba(0xFF81C784);
const QColor kAzul = QColor::fromRgba(0xFF64B5F6);

void ponerCabeceras(QNetworkRequest &peticion, const ListaCabeceras &cabeceras)
{
    for (const auto &[nombre, valor] : cabeceras)
        peticion.setRawHeader(nombre.toLatin1(), valor.toUtf8());
}

bool esTiempoAgotado(const RespuestaHttp &r)
{
    // The transfer time-out aborts the reply; we never cancel one ourselves.
    return r.error == QNetworkReply::TimeoutError || r.error == QNetworkReply::OperationCanceledError;
}

// What went wrong, in words a waiter can pass on.
QString descripcionFallo(const RespuestaHttp &r, const QUrl &url, int seconds)
{
    if (esTiempoAgotado(r))
        return QStringLiteral("timeout: el servicio no contestó en %1 s").arg(seconds);
    switch (r.error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("conexión rechazada: el servicio no escucha en %1").arg(url.authority());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("no se encuentra el servidor %1").arg(url.host());
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("el servicio cerró la conexión sin contestar");
    case QNetworkReply::NoError:
        break;
    default:
        if (r.estado == 0)
            return r.descripcion;
        break;
    }
    return QStringLiteral("el servicio contestó con el estado %1 %2").arg(r.estado).arg(r.razon).trimmed();
}

// A connection that closed before any byte of the answer, or an answer that is not HTTP: what
// a stack that resends would send again.
bool sinRespuesta(const RespuestaHttp &r)
{
    return (r.error == QNetworkReply::RemoteHostClosedError && r.recibidos == 0)
           || r.error == QNetworkReply::ProtocolFailure;
}

// The service answers JSON, a bare text, or an HTML page from whatever sits in front of it.
Json decodificar(const QByteArray &cuerpo, const QString &tipo)
{
    if (tipo.contains(QLatin1String("json"), Qt::CaseInsensitive)) {
        if (cuerpo.trimmed().isEmpty())
            return nullptr;
        try {
            return Json::parse(cuerpo.constData(), cuerpo.constData() + cuerpo.size());
        } catch (const Json::exception &e) {
            throw std::runtime_error(QStringLiteral("La respuesta del servicio no es JSON válido (%1)")
                                         .arg(QString::fromUtf8(e.what()))
                                         .toStdString());
        }
    }
    return cuerpo.toStdString();
}

QString textoHtml(const QString &html)
{
    QTextDocument documento;
    documento.setHtml(html);
    return documento.toPlainText().trimmed();
}

QString ocultarClave(QString url)
{
    static const QRegularExpression psw(QStringLiteral("([?&]psw=)([^&]*)"));
    QRegularExpressionMatch m;
    qsizetype desde = 0;
    while ((m = psw.match(url, desde)).hasMatch()) {
        url.replace(m.capturedStart(2), m.capturedLength(2), QString(m.capturedLength(2), QLatin1Char('*')));
        desde = m.capturedEnd(2);
    }
    return url;
}

} // namespace

QString DRowPost::toJson() const
{
    auto cita = [](const QString &texto) { return QLatin1Char('\'') + texto + QLatin1Char('\''); };
    const QList<QPair<QString, QString>> entradas{
        {QStringLiteral("x"), GBL::puestoCam},
        {QStringLiteral("idArticulo"), QString::number(idArticulo)},
        {QStringLiteral("av"), QString::number(av)},
        {QStringLiteral("tipoDoc"), QString::number(tipoDoc)},
        {QStringLiteral("uuid"), cita(uuid)},
        {QStringLiteral("prcs"), QString::number(prcs)},
        {QStringLiteral("accion"), cita(accion)},
        {QStringLiteral("modo"), cita(modo)},
        {QStringLiteral("json"), cita(json)},
        {QStringLiteral("jsonDivDoc"), cita(jsonDivDoc)},
        {QStringLiteral("jsonCheckOut"), cita(jsonCheckOut)},
    };
    QStringList partes;
    for (const auto &[clave, valor] : entradas)
        partes.append(clave + QLatin1String(": ") + valor);
    if (!idCambio.isEmpty())
        partes.append(QStringLiteral("idCambio: ") + cita(idCambio));
    return QLatin1Char('{') + partes.join(QLatin1String(", ")) + QLatin1Char('}');
}

QString ConexionWCF::nuevoIdCambio() const
{
    return idsDeCambio ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
}

ConexionWCF::ConexionWCF(QObject *parent)
    : QObject(parent)
    , headersGet{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                 {QStringLiteral("Accept"), QStringLiteral("application/json")},
                 {QStringLiteral("Access-Control_Allow_Origin"), QStringLiteral("*")},
                 {QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("GET, HEAD")}}
    , headersPost{{QStringLiteral("Content-Type"), QStringLiteral("text/plain")},
                  {QStringLiteral("Accept"), QStringLiteral("application/json")},
                  {QStringLiteral("Access-Control_Allow_Origin"), QStringLiteral("*")},
                  {QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("GET, HEAD")}}
{
}

void ConexionWCF::limitar(QNetworkRequest &peticion, int seconds)
{
    peticion.setTransferTimeout(seconds * 1000);
    // Any status but 2xx is a failure: a redirect is not followed to a page that says 200.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

void ConexionWCF::ponerPlazo(QNetworkReply *reply, int seconds)
{
    // The transfer time-out only measures silence: a service that drips a byte at a time
    // is cut at twice the time-out.
    QTimer::singleShot(std::chrono::seconds(2 * seconds), reply, [reply] { reply->abort(); });
}

QString ConexionWCF::endpoint(int tipoPrograma) const
{
    switch (tipoPrograma) {
    case 1:
        return GBL::urlWCF + QLatin1String("Quorvel?x=") + GBL::puestoCam + QLatin1String("&uuid=") + GBL::idMovil;
    case 2:
        return GBL::urlWCF + QLatin1String("ZelmoraVextra?x=") + GBL::puesto + QLatin1String("&uuid=") + GBL::idMovil;
    case 3:
        return GBL::urlWCF + QLatin1String("ZelmoraVextra?x=") + GBL::cocinaCam;
    default:
        return {};
    }
}

QCoro::Task<RespuestaHttp> ConexionWCF::pedirConQt(QNetworkRequest peticion, bool post, QByteArray cuerpo, int seconds)
{
    // A fresh client per request; deleted later, never under its own signal.
    auto *red = new QNetworkAccessManager;
    QNetworkReply *reply = post ? red->post(peticion, cuerpo) : red->get(peticion);
    RespuestaHttp r;
    bool salio = false;
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&salio] { salio = true; });
    // An answer past any sane size is not read at all.
    ponerPlazo(reply, seconds);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &r](qint64 recibidos, qint64 total) {
        if (recibidos > kRespuestaMaxima || total > kRespuestaMaxima) {
            r.demasiadoGrande = true;
            reply->abort();
        }
    });
    co_await reply;
    QObject::disconnect(reply, &QNetworkReply::downloadProgress, reply, nullptr);
    QObject::disconnect(reply, &QNetworkReply::requestSent, reply, nullptr);
    r.error = reply->error();
    r.estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.razon = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.tipo = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    r.descripcion = reply->errorString();
    // Refused or unresolved, the last attempt never reached the service; an earlier one of
    // the stack's own may have.
    r.enviado = salio || (r.error != QNetworkReply::ConnectionRefusedError && r.error != QNetworkReply::HostNotFoundError);
    if (r.contestada())
        r.cuerpo = reply->readAll();
    reply->deleteLater();
    red->deleteLater();
    co_return r;
}

QCoro::Task<Json> ConexionWCF::getJsonWCF(QString query, QString metodo, QString postBody, int seconds,
                                          int tipoPrograma, CuerpoConocido *conocido)
{
    const bool post = metodo == QLatin1String("POST");
    // A POST always changes something: it goes out once. Built before the await (g++ 12).
    const Peticion p{query, post, postBody, seconds, tipoPrograma, post, false};
    co_return co_await pedir(p, conocido);
}

QCoro::Task<Json> ConexionWCF::pedir(Peticion p, CuerpoConocido *conocido)
{
    QPointer<ConexionWCF> self(this);
    url = p.query;
    error.clear();
    incierto = false;
    Json respuesta = Json::array();
    if (conocido)
        conocido->repetido = false;

    const bool hayRed = co_await Utils::checkConnectivity();
    if (!self)
        co_return respuesta;
    if (!hayRed) {
        error = kSinRed;
        co_return respuesta;
    }

    const QUrl destino(p.post ? GBL::urlWCF + QLatin1String("QuorvelPost") : endpoint(p.tipoPrograma) + p.query);
    const ListaCabeceras &cabeceras = p.post ? headersPost : headersGet;
    RespuestaHttp r;
    if (p.cambio) {
        const PeticionUnica::Envio envio{destino, p.post ? "POST" : "GET", cabeceras, p.cuerpo.toUtf8(), p.seconds,
                                         kRespuestaMaxima};
        r = co_await PeticionUnica::enviar(envio);
        // With its id a copy is answered from the first time: sent once more, as a stack that
        // resends would. Whatever the copy meets, the first may have been carried out.
        if (p.conId && r.enviado && sinRespuesta(r)) {
            const RespuestaHttp copia = co_await PeticionUnica::enviar(envio);
            if (copia.contestada() || copia.estado != 0)
                r = copia;
            r.enviado = true;
        }
    } else {
        QNetworkRequest peticion(destino);
        limitar(peticion, p.seconds);
        ponerCabeceras(peticion, cabeceras);
        r = co_await pedirConQt(peticion, p.post, p.cuerpo.toUtf8(), p.seconds);
    }
    // The known answer lives in this connection: gone with it while the answer travelled.
    if (!self)
        conocido = nullptr;

    QString fallo;
    Json valor;
    if (r.demasiadoGrande) {
        fallo = QStringLiteral("La respuesta del servicio pasa de %1 MB: no se lee").arg(kRespuestaMaxima / (1024 * 1024));
    } else if (!r.contestada()) {
        fallo = descripcionFallo(r, destino, p.seconds).toLower();
        if (esTiempoAgotado(r) || fallo.contains(QLatin1String("timeout")) || fallo.contains(QLatin1String("took longer")))
            fallo = QStringLiteral("Error de tiempo de espera.\n") + fallo;
    } else if (conocido && !conocido->bytes.isEmpty() && r.cuerpo == conocido->bytes) {
        conocido->repetido = true;
    } else {
        try {
            valor = decodificar(r.cuerpo, r.tipo);
            // Only bytes that were read stand for their records: a failure waits below, and
            // another request meanwhile must not take unread bytes for the last ones read.
            if (conocido)
                conocido->bytes = r.cuerpo;
        } catch (const std::exception &e) {
            fallo = QString::fromUtf8(e.what());
        }
    }
    if (!self)
        co_return respuesta;

    if (!fallo.isEmpty()) {
        error = fallo;
        incierto = r.enviado;
        // What the screens show of the document may now be short of what the service holds.
        const bool dudoso = p.cambio && incierto;
        if (dudoso)
            docPorLeer = true;
        const bool sigueRed = co_await Utils::checkConnectivity();
        if (!self)
            co_return respuesta;
        if (!sigueRed)
            error = kDesconectadoTras;
        if (dudoso)
            error += QStringLiteral("\n\n") + kPuedeHecho;
        co_return respuesta;
    }

    if (conocido && conocido->repetido)
        co_return respuesta;
    respuesta = interpretar(std::move(valor), &error);
    co_return respuesta;
}

QCoro::Task<Json> ConexionWCF::getJsonPostWCF(QString body)
{
    co_return co_await getJsonWCF(QString(), QStringLiteral("POST"), body, 20);
}

Json ConexionWCF::interpretar(Json valor, QString *error)
{
    Json respuesta = Json::array();
    if (valor.is_null()) {
        // Nothing to read: success.
    } else if (valor.is_string()) {
        const QString texto = QString::fromStdString(valor.get<std::string>());
        if (texto != QLatin1String("OK"))
            *error = texto;
    } else if (valor.is_object()) {
        const auto textoDe = [&valor](const char *clave) {
            const auto it = valor.find(clave);
            if (it == valor.end() || it->is_null())
                return QString();
            return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
        };
        // A list or an object is never written out: one nested deep enough would take the stack.
        for (const char *clave : {"error", "info"}) {
            const auto it = valor.find(clave);
            if (it != valor.end() && (it->is_array() || it->is_object())) {
                *error = kRespuestaNoValida + QStringLiteral("«%1» no es un texto").arg(QLatin1String(clave));
                return respuesta;
            }
        }
        const QString errorServicio = textoDe("error");
        const QString info = textoDe("info");
        if (!errorServicio.isEmpty())
            *error = errorServicio;
        else if (!info.isEmpty())
            *error = QStringLiteral("INFO: ") + info;
        else
            respuesta.push_back(std::move(valor));
    } else if (valor.is_array()) {
        respuesta = std::move(valor);
    } else {
        *error = kRespuestaNoValida + QString::fromStdString(valor.dump());
    }
    return respuesta;
}

QString ConexionWCF::textoDeError(const QString &error)
{
    // What is shown is cut to a few hundred characters: a huge page is cut before it is
    // converted, far enough out that an ordinary page shows the same.
    QString texto = error.left(kHtmlMaximo);
    if (texto.contains(QLatin1Char('<'))) {
        if (texto.contains(QLatin1String("BODY"))) {
            texto = textoHtml(texto);
        } else {
            for (const char *etiqueta : {"P", "p"}) {
                texto.replace(QStringLiteral("<%1>").arg(QLatin1String(etiqueta)), QString());
                texto.replace(QStringLiteral("</%1>").arg(QLatin1String(etiqueta)), QStringLiteral("\n"));
            }
            for (const char *etiqueta : {"<B>", "</B>", "<b>", "</b>"})
                texto.replace(QLatin1String(etiqueta), QStringLiteral("'"));
        }
    }
    texto.truncate(kLargoMaximoError);
    return texto;
}

QCoro::Task<bool> ConexionWCF::showError()
{
    if (error.isEmpty())
        co_return false;

    QString texto = textoDeError(error);
    QColor fondo = Temas::kRojo;
    if (texto.startsWith(QLatin1String("INFO:"), Qt::CaseInsensitive)) {
        texto = texto.mid(5).trimmed();
        fondo = kVerde;
    } else if (texto.toUpper().contains(QLatin1String("NO SE PUDO IMPRIMIR"))) {
        fondo = kAzul;
    } else {
        const QString wifi = Plataforma::actual() ? Plataforma::actual()->nombreWifi() : QString();
        if (!wifi.isEmpty())
            texto += QStringLiteral("\n\nWifi: ") + wifi;
        texto += QStringLiteral("\n\nProceso: ") + proceso;
        texto += QStringLiteral("\n\nURL: ") + ocultarClave(url);
    }
    // Cleared before the dialog so a request started meanwhile keeps its own error.
    error.clear();
    co_await Dialogos::okMessage(QString(), texto, fondo, Qt::white);
    co_return true;
}
