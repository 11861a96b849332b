#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

// Header lists keep their order: the service sees them exactly as listed.
using ListaCabeceras = QList<QPair<QString, QString>>;

// What came back of one request, whichever way it travelled.
struct RespuestaHttp
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int estado = 0;
    QString razon;
    QString tipo; // the answer's content type
    QByteArray cuerpo;
    // The transport's own words for a failure that has none of ours.
    QString descripcion;
    bool demasiadoGrande = false;
    // Bytes of the answer that arrived, whole or not.
    qint64 recibidos = 0;
    // Some byte of the request, on some attempt, may have reached the service: it may have
    // carried it out even though no answer came.
    bool enviado = false;

    bool contestada() const { return error == QNetworkReply::NoError && estado >= 200 && estado <= 299 && !demasiadoGrande; }
};
