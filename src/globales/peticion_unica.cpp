/*
 * Sends an HTTP request over its own socket and parses the answer by hand as the bytes arrive.
 * enviar() builds the object and empezar() opens the socket; from then on signals drive the work.
 * conectada() writes the request, while leer() and cerrada() append to m_entrada and call
 * analizar(), a state machine whose state is m_cuerpo and m_longitud. Success, failure and both
 * timers meet in terminar(), which takes effect once and emits terminada() to wake the waiting
 * coroutine.
 */
#include "peticion_unica.h"

#include <QTcpSocket>
#include <QCoroSignal>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <memory>

namespace {

constexpr qsizetype kCabeceraMaxima = 64 * 1024;
const QString kNoEsHttp = QStringLiteral("la respuesta del servicio no es HTTP");

// Builds the Host header's value. QUrl gives an IPv6 host without its brackets, so a colon in the
// name means they have to be put back. The port is written only when it differs from the scheme's
// default: 8080 on http is kept, 443 on https is dropped.
QByteArray anfitrion(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defecto = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defecto)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

PeticionUnica::PeticionUnica(Envio envio) : m_envio(std::move(envio))
{
    m_silencio.setSingleShot(true);
    m_plazo.setSingleShot(true);
    const auto agotado = [this] {
        fallo(QNetworkReply::TimeoutError, QStringLiteral("timeout"));
    };
    connect(&m_silencio, &QTimer::timeout, this, agotado);
    connect(&m_plazo, &QTimer::timeout, this, agotado);
}

QByteArray PeticionUnica::texto(const Envio &e)
{
    QByteArray ruta = e.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // A URL without a path would leave the request line with no target: "?a=1" becomes "/?a=1",
    // and nothing at all becomes "/".
    if (!ruta.startsWith('/'))
        ruta.prepend('/');
    QByteArray t = e.metodo + ' ' + ruta + " HTTP/1.1\r\nHost: " + anfitrion(e.url) + "\r\n";
    for (const auto &[nombre, valor] : e.cabeceras)
        t += nombre.toLatin1() + ": " + valor.toUtf8() + "\r\n";
    // A POST with an empty body still says "Content-Length: 0", so the service knows that no body
    // follows.
    if (!e.cuerpo.isEmpty() || e.metodo == "POST")
        t += "Content-Length: " + QByteArray::number(e.cuerpo.size()) + "\r\n";
    // One request per connection, as every request has a client of its own.
    t += "Connection: close\r\n\r\n";
    return t + e.cuerpo;
}

QCoro::Task<RespuestaHttp> PeticionUnica::enviar(Envio envio)
{
    std::unique_ptr<PeticionUnica> p(new PeticionUnica(std::move(envio)));
    p->empezar();
    // empezar() can fail on the spot, as with an unknown scheme; terminada() has then already been
    // emitted, and waiting for it would never end.
    if (!p->m_terminada)
        co_await qCoro(p.get(), &PeticionUnica::terminada);
    RespuestaHttp respuesta = p->m_respuesta;
    // Deleted later: the answer may have come inside one of its socket's own signals.
    p.release()->deleteLater();
    co_return respuesta;
}

void PeticionUnica::empezar()
{
    const QUrl &url = m_envio.url;
    const bool segura = url.scheme() == QLatin1String("https");
    if (!segura && url.scheme() != QLatin1String("http")) {
        fallo(QNetworkReply::ProtocolUnknownError, QStringLiteral("protocolo desconocido: %1").arg(url.scheme()));
        return;
    }
#if QT_CONFIG(ssl)
    QSslSocket *ssl = segura ? new QSslSocket(this) : nullptr;
    m_socket = ssl ? ssl : new QTcpSocket(this);
    if (ssl)
        connect(ssl, &QSslSocket::encrypted, this, &PeticionUnica::conectada);
#else
    if (segura) {
        fallo(QNetworkReply::ProtocolUnknownError, QStringLiteral("este programa no tiene TLS para https"));
        return;
    }
    m_socket = new QTcpSocket(this);
#endif
    // Over TLS, connected comes before the handshake, so encrypted takes its place above;
    // otherwise the request would be written too early.
    if (!segura)
        connect(m_socket, &QTcpSocket::connected, this, &PeticionUnica::conectada);
    connect(m_socket, &QTcpSocket::readyRead, this, &PeticionUnica::leer);
    connect(m_socket, &QTcpSocket::disconnected, this, &PeticionUnica::cerrada);
    // Each block handed to the network restarts the silence timer, so a long upload that keeps
    // moving is not taken for a stalled one.
    connect(m_socket, &QTcpSocket::bytesWritten, &m_silencio, qOverload<>(&QTimer::start));
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        switch (error) {
        // The other end closing is not yet a failure: it may be what marks the end of the body, so
        // cerrada() decides. The disconnected signal leads there too, and the second call finds
        // m_terminada set.
        case QAbstractSocket::RemoteHostClosedError:
            cerrada();
            break;
        case QAbstractSocket::ConnectionRefusedError:
            fallo(QNetworkReply::ConnectionRefusedError, m_socket->errorString());
            break;
        case QAbstractSocket::HostNotFoundError:
            fallo(QNetworkReply::HostNotFoundError, m_socket->errorString());
            break;
        case QAbstractSocket::SocketTimeoutError:
            fallo(QNetworkReply::TimeoutError, m_socket->errorString());
            break;
        case QAbstractSocket::SslHandshakeFailedError:
            fallo(QNetworkReply::SslHandshakeFailedError, m_socket->errorString());
            break;
        default:
            fallo(QNetworkReply::UnknownNetworkError, m_socket->errorString());
            break;
        }
    });
    // With segundos at 20, silence ends the request after 20,000 ms and the total limit after
    // 40,000 ms. Activity restarts the first timer but leaves the second alone, so a slow trickle
    // of bytes cannot go on forever.
    m_silencio.start(m_envio.segundos * 1000);
    m_plazo.start(2 * m_envio.segundos * 1000);
    // Everything is listened to before connecting: a failure at once is not missed.
#if QT_CONFIG(ssl)
    if (ssl) {
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
        return;
    }
#endif
    m_socket->connectToHost(url.host(), quint16(url.port(80)));
}

void PeticionUnica::conectada()
{
    // From here on the service may get the request, whatever happens next.
    m_respuesta.enviado = true;
    m_silencio.start();
    m_socket->write(texto(m_envio));
}

void PeticionUnica::leer()
{
    if (m_terminada)
        return;
    m_silencio.start();
    const QByteArray llegado = m_socket->readAll();
    m_respuesta.recibidos += llegado.size();
    m_entrada += llegado;
    if (analizar())
        terminar();
}

void PeticionUnica::cerrada()
{
    if (m_terminada)
        return;
    // Bytes may still be waiting in the socket when it closes, so they are taken before the answer
    // is judged complete or cut short.
    const QByteArray llegado = m_socket->readAll();
    m_respuesta.recibidos += llegado.size();
    m_entrada += llegado;
    // analizar() also returns false when it has itself ended the request; m_terminada catches that
    // case, and terminar() then does nothing.
    if (analizar() || m_terminada) {
        terminar();
        return;
    }
    // Without a length or pieces, the close is the only end mark, so whatever the buffer holds is
    // the whole body.
    if (m_cuerpo == Cuerpo::hastaCierre) {
        m_respuesta.cuerpo += m_entrada;
        terminar();
        return;
    }
    // Nothing, a head cut short or a body cut short: no answer to read.
    fallo(QNetworkReply::RemoteHostClosedError, QStringLiteral("remote host closed"));
}

void PeticionUnica::fallo(QNetworkReply::NetworkError error, const QString &descripcion)
{
    if (m_terminada)
        return;
    m_respuesta.error = error;
    m_respuesta.descripcion = descripcion;
    terminar();
}

void PeticionUnica::terminar()
{
    if (m_terminada)
        return;
    // Set before the socket is touched and the signal sent, so that anything called back from here
    // finds the request already finished.
    m_terminada = true;
    m_silencio.stop();
    m_plazo.stop();
    if (m_socket) {
        // abort() can emit disconnected, which would lead back into cerrada(); this object stops
        // listening first.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    emit terminada();
}

bool PeticionUnica::analizar()
{
    // One read can bring the head and part of the body together, so a parsed head goes straight on
    // to the body below instead of waiting for more data.
    if (m_cuerpo == Cuerpo::cabecera && !analizarCabecera())
        return false;
    switch (m_cuerpo) {
    case Cuerpo::cabecera:
        return false;
    case Cuerpo::longitud:
        if (m_entrada.size() < m_longitud)
            return false;
        m_respuesta.cuerpo = m_entrada.left(m_longitud);
        return true;
    case Cuerpo::trozos:
        return analizarTrozos();
    case Cuerpo::hastaCierre:
        // The body stays in m_entrada until the close, so its size can be checked against the
        // limit on every read. Past it the request ends with demasiadoGrande set and cuerpo left
        // empty.
        if (m_entrada.size() > m_envio.maximo) {
            m_respuesta.demasiadoGrande = true;
            return true;
        }
        return false;
    }
    return false;
}

bool PeticionUnica::analizarCabecera()
{
    for (;;) {
        const qsizetype fin = m_entrada.indexOf("\r\n\r\n");
        if (fin < 0) {
            // A head still without its blank line after 64 KiB is given up, which keeps the buffer
            // from growing without end.
            if (m_entrada.size() > kCabeceraMaxima)
                fallo(QNetworkReply::ProtocolFailure, kNoEsHttp);
            return false;
        }
        const QList<QByteArray> lineas = m_entrada.left(fin).split('\n');
        m_entrada.remove(0, fin + 4);
        const QList<QByteArray> estado = lineas.first().trimmed().split(' ');
        bool esNumero = false;
        // "HTTP/1.1 404 Not Found" splits into three or more parts: the code is 404, and the parts
        // from the third on are joined again as "Not Found".
        const int codigo = estado.size() >= 2 ? estado.at(1).toInt(&esNumero) : 0;
        if (!estado.first().startsWith("HTTP/1.") || !esNumero || codigo < 100 || codigo > 999) {
            fallo(QNetworkReply::ProtocolFailure, kNoEsHttp);
            return false;
        }
        // "100 Continue" and its kind come before the answer itself.
        if (codigo < 200)
            continue;
        m_respuesta.estado = codigo;
        m_respuesta.razon = QString::fromLatin1(estado.mid(2).join(' '));
        // 204 and 304 carry no body: m_longitud is still 0, so the answer is complete at once. Any
        // other code is read until the close unless a header below says otherwise.
        m_cuerpo = codigo == 204 || codigo == 304 ? Cuerpo::longitud : Cuerpo::hastaCierre;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray &linea = lineas.at(i);
            const qsizetype dosPuntos = linea.indexOf(':');
            if (dosPuntos <= 0)
                continue;
            const QByteArray nombre = linea.left(dosPuntos).trimmed().toLower();
            const QByteArray valor = linea.mid(dosPuntos + 1).trimmed();
            if (nombre == "content-type") {
                m_respuesta.tipo = QString::fromLatin1(valor);
            } else if (nombre == "transfer-encoding" && valor.toLower().contains("chunked")) {
                // Chunked framing wins over Content-Length whichever header comes first. The -1
                // means that a size line is expected next.
                m_cuerpo = Cuerpo::trozos;
                m_longitud = -1;
            } else if (nombre == "content-length" && m_cuerpo != Cuerpo::trozos) {
                bool ok = false;
                m_longitud = valor.toLongLong(&ok);
                if (!ok || m_longitud < 0) {
                    fallo(QNetworkReply::ProtocolFailure, kNoEsHttp);
                    return false;
                }
                m_cuerpo = Cuerpo::longitud;
            }
        }
        // A declared length over the limit ends the request before its body is awaited. False is
        // returned because terminar() has already run here.
        if (m_cuerpo == Cuerpo::longitud && m_longitud > m_envio.maximo) {
            m_respuesta.demasiadoGrande = true;
            terminar();
            return false;
        }
        if (m_cuerpo == Cuerpo::trozos)
            m_longitud = -1;
        return true;
    }
}

bool PeticionUnica::analizarTrozos()
{
    for (;;) {
        // A negative m_longitud asks for a size line; otherwise the size is known and its data is
        // awaited, perhaps over several reads. "1A;x=1" loses its extension and reads as
        // hexadecimal 26, so 28 bytes must be present, counting the line end after the data.
        if (m_longitud < 0) {
            const qsizetype fin = m_entrada.indexOf("\r\n");
            if (fin < 0)
                return false;
            QByteArray tamano = m_entrada.left(fin);
            tamano.truncate(tamano.indexOf(';') < 0 ? tamano.size() : tamano.indexOf(';'));
            bool ok = false;
            m_longitud = tamano.trimmed().toLongLong(&ok, 16);
            if (!ok || m_longitud < 0) {
                fallo(QNetworkReply::ProtocolFailure, kNoEsHttp);
                return false;
            }
            m_entrada.remove(0, fin + 2);
        }
        if (m_longitud == 0)
            // The last piece; what trails it does not matter to the answer.
            return true;
        if (m_respuesta.cuerpo.size() + m_longitud > m_envio.maximo) {
            m_respuesta.demasiadoGrande = true;
            return true;
        }
        if (m_entrada.size() < m_longitud + 2)
            return false;
        m_respuesta.cuerpo += m_entrada.left(m_longitud);
        m_entrada.remove(0, m_longitud + 2);
        m_longitud = -1;
    }
}
