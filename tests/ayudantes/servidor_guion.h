#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One HTTP request as it arrived, byte for byte.
struct PeticionRecibida
{
    QByteArray metodo;
    QByteArray ruta; // path and query, still encoded
    QHash<QByteArray, QByteArray> cabeceras; // names in lower case
    QList<QByteArray> ordenCabeceras;
    QByteArray cuerpo;
};

struct RespuestaGuion
{
    // cortar drops the connection before answering; cortarAlContestar sends the headers and
    // part of the body, then drops it.
    // goteo sends the answer a byte every 300 ms; noHttp answers something that is not HTTP
    // and drops the connection.
    enum class Modo { contestar, noContestar, cortar, cortarAlContestar, goteo, noHttp };
    int estado = 200;
    QByteArray tipo = "application/json; charset=utf-8";
    QByteArray cuerpo = "\"OK\"";
    Modo modo = Modo::contestar;

    static RespuestaGuion json(const QByteArray &cuerpo) { return {200, "application/json; charset=utf-8", cuerpo}; }
    static RespuestaGuion texto(const QByteArray &cuerpo, int estado = 200, const QByteArray &tipo = "text/plain")
    {
        return {estado, tipo, cuerpo};
    }
};

// A small HTTP server inside the test: answers each request as the test says and
// records what arrived, so the exact query and body can be checked.
class ServidorGuion final : public QObject
{
    Q_OBJECT

public:
    explicit ServidorGuion(QObject *parent = nullptr);
    ~ServidorGuion() override;

    quint16 puerto() const;

    QList<PeticionRecibida> recibidas;
    // Answers in turn; once they run out, every request gets "OK".
    QList<RespuestaGuion> guion;
    // Runs as each request arrives, before it is answered.
    std::function<void(const PeticionRecibida &)> alRecibir;

private:
    void leer(QTcpSocket *socket);

    QTcpServer *m_servidor = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pendiente;
    QList<QPointer<QTcpSocket>> m_colgados;
};
