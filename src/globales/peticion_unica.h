#pragma once

#include "respuesta_http.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QCoro/QCoroTask>

class QTcpSocket;

// One HTTP/1.1 request on a connection of its own, sent at most once: Qt's stack sends a
// request again by itself when its connection closes before the answer, which a service that
// cannot tell a copy from a new change would carry out twice. Knows whether any byte of the
// request left, so that a failure tells "certainly not done" from "maybe done".
class PeticionUnica final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeticionUnica)

public:
    struct Envio
    {
        QUrl url;
        QByteArray metodo = "GET";
        ListaCabeceras cabeceras;
        QByteArray cuerpo;
        // Silence allowed, connecting included; the whole request ends by twice as long.
        int segundos = 20;
        qint64 maximo = 32 * 1024 * 1024; // an answer past this is not read
    };

    static QCoro::Task<RespuestaHttp> enviar(Envio envio);

    // The bytes of the request as they go out.
    static QByteArray texto(const Envio &envio);

signals:
    void terminada();

private:
    explicit PeticionUnica(Envio envio);
    void empezar();
    void conectada();
    void leer();
    void cerrada();
    void fallo(QNetworkReply::NetworkError error, const QString &descripcion);
    void terminar();
    // Reads what the buffer holds of the answer; true once it is whole.
    bool analizar();
    bool analizarCabecera();
    bool analizarTrozos();

    Envio m_envio;
    QTcpSocket *m_socket = nullptr;
    QTimer m_silencio;
    QTimer m_plazo;
    RespuestaHttp m_respuesta;
    bool m_terminada = false;
    QByteArray m_entrada;
    // The answer's framing once its head is read.
    enum class Cuerpo { cabecera, longitud, trozos, hastaCierre };
    Cuerpo m_cuerpo = Cuerpo::cabecera;
    qint64 m_longitud = 0;
};
