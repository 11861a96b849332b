/*
 * Accepts connections on a loopback port and plays back scripted answers, good or broken. Bytes
 * gather per socket in m_pendiente until a whole request is there; it is then recorded, shown to
 * alRecibir and answered with the next entry of guion. Sockets left open on purpose are kept in
 * m_colgados, so that the destructor can cut them. It all runs on the event loop of the owning
 * thread, so the test must keep that loop turning.
 */
#include "servidor_guion.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

ServidorGuion::ServidorGuion(QObject *parent) : QObject(parent), m_servidor(new QTcpServer(this))
{
    // Port 0 asks the system for a free port; puerto() tells which one it was.
    m_servidor->listen(QHostAddress::LocalHost, 0);
    connect(m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { leer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_pendiente.remove(socket); });
        }
    });
}

ServidorGuion::~ServidorGuion()
{
    for (const auto &socket : std::as_const(m_colgados)) {
        // The list holds QPointers because a client may have hung up already, and its socket then
        // deletes itself.
        if (socket)
            socket->abort();
    }
}

quint16 ServidorGuion::puerto() const
{
    return m_servidor->serverPort();
}

void ServidorGuion::leer(QTcpSocket *socket)
{
    // A request may arrive in several pieces, so this runs again on each one and parses from the
    // start until the request is complete.
    QByteArray &datos = m_pendiente[socket];
    datos += socket->readAll();
    const qsizetype finCabecera = datos.indexOf("\r\n\r\n");
    if (finCabecera < 0)
        return;
    PeticionRecibida peticion;
    const QList<QByteArray> lineas = datos.left(finCabecera).split('\n');
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    peticion.metodo = primera.value(0);
    peticion.ruta = primera.value(1);
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const qsizetype dos = lineas[i].indexOf(':');
        if (dos < 0)
            continue;
        const QByteArray nombre = lineas[i].left(dos).trimmed().toLower();
        peticion.cabeceras.insert(nombre, lineas[i].mid(dos + 1).trimmed());
        peticion.ordenCabeceras.append(lineas[i].left(dos).trimmed());
    }
    const qsizetype largo = peticion.cabeceras.value("content-length", "0").toLongLong();
    // With the blank line found at byte 120 and a Content-Length of 30, the request is complete at
    // 120 + 4 + 30 = 154 bytes. Without that header the length counts as 0.
    if (datos.size() < finCabecera + 4 + largo)
        return;
    peticion.cuerpo = datos.mid(finCabecera + 4, largo);
    // datos refers to this entry and is invalid from here on, so the body is copied out first.
    m_pendiente.remove(socket);
    recibidas.append(peticion);
    if (alRecibir)
        alRecibir(peticion);

    // Taken after alRecibir has run, so that callback can still add the answer to this very
    // request.
    const RespuestaGuion respuesta = guion.isEmpty() ? RespuestaGuion() : guion.takeFirst();
    switch (respuesta.modo) {
    case RespuestaGuion::Modo::noContestar:
        m_colgados.append(socket);
        return;
    case RespuestaGuion::Modo::cortar:
        socket->abort();
        return;
    case RespuestaGuion::Modo::noHttp:
        socket->write("SSH-2.0-OpenSSH_9.2\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
        return;
    case RespuestaGuion::Modo::contestar:
    case RespuestaGuion::Modo::cortarAlContestar:
    case RespuestaGuion::Modo::goteo:
        break;
    }
    // The cut answer announces 100 bytes more than it sends: a 4-byte body goes out with
    // Content-Length 104, so the client can tell that the end is missing.
    const bool corta = respuesta.modo == RespuestaGuion::Modo::cortarAlContestar;
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(respuesta.estado) + " "
                        + (respuesta.estado == 200 ? "OK" : respuesta.estado == 500 ? "Internal Server Error" : "Error")
                        + "\r\nContent-Type: " + respuesta.tipo + "\r\nContent-Length: "
                        + QByteArray::number(respuesta.cuerpo.size() + (corta ? 100 : 0)) + "\r\nConnection: close\r\n\r\n"
                        + respuesta.cuerpo;
    if (respuesta.modo == RespuestaGuion::Modo::goteo) {
        // The timer is a child of the socket, so it dies with it; the shared pointer keeps the
        // unsent bytes alive between ticks.
        auto *gotero = new QTimer(socket);
        auto resto = std::make_shared<QByteArray>(salida);
        connect(gotero, &QTimer::timeout, socket, [socket, gotero, resto] {
            if (resto->isEmpty() || socket->state() != QAbstractSocket::ConnectedState) {
                gotero->stop();
                return;
            }
            socket->write(resto->left(1));
            resto->remove(0, 1);
        });
        gotero->start(300);
        m_colgados.append(socket);
        return;
    }
    socket->write(salida);
    if (corta) {
        // abort() throws away unsent data, so what was written is pushed out first.
        // disconnectFromHost() below needs no flush, as it waits for pending data.
        socket->flush();
        socket->abort();
        return;
    }
    socket->disconnectFromHost();
}
