#pragma once

#include "data_clases_gestion.h"
#include "data_clases_zelmora.h"
#include "enums.h"
#include "id_reintento.h"
#include "respuesta_http.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

class QNetworkReply;
class QNetworkRequest;

// The body of every POST. Not strict JSON: bare keys and single-quoted texts,
// which is what the service reads.
struct DRowPost
{
    qint64 prcs = 0;
    qint64 av = 0;
    QString accion;
    QString modo;
    qint64 idArticulo = 0;
    qint64 tipoDoc = 0;
    QString json;
    QString jsonDivDoc;
    QString jsonCheckOut;
    QString uuid;
    // The change's own id, written last when there is one.
    QString idCambio;

    // The body text; "x" is the waiter station at the moment of the call.
    QString toJson() const;
};

// The one connection to the management service. Every service operation is a
// method; each records its name and query so the error display can name them.
// A new one replaces it whenever the settings change, possibly while a request is
// in flight: that request then ends quietly.
class ConexionWCF final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConexionWCF)

public:
    explicit ConexionWCF(QObject *parent = nullptr);

    QString error;
    QString proceso;
    QString url;
    ListaCabeceras headersGet;
    ListaCabeceras headersPost;
    // The last request left but its outcome is unknown (no answer, a cut connection, an
    // answer that could not be read): the service may have carried it out.
    bool incierto = false;
    // A change may have been made since the open document was last read: what a page shows
    // of it may be short of what the service holds until it is read again.
    bool docPorLeer = false;
    // The service said (in its version answer) that it does a change sent with an id once,
    // however many times it arrives: changes then carry one.
    bool idsDeCambio = false;
    // The last kitchen poll brought, byte for byte, what the one before it brought and read:
    // it was not read again, and the list is what that reading gave.
    bool comandaRepetida = false;

    // The bytes of the last answer read, so that the same bytes again are not read twice.
    struct CuerpoConocido
    {
        QByteArray bytes;
        bool repetido = false; // the answer was those bytes: nothing was read
    };

    // A new change's id; empty when the service does not keep them.
    QString nuevoIdCambio() const;

    // The answer list: always a JSON array, empty after any failure. With `conocido`, an answer
    // of the same bytes is not read (an empty list, `repetido` set); another one's bytes are kept.
    QCoro::Task<nlohmann::json> getJsonWCF(QString query, QString metodo = QStringLiteral("GET"),
                                           QString postBody = {}, int seconds = 20, int tipoPrograma = 1,
                                           CuerpoConocido *conocido = nullptr);
    QCoro::Task<nlohmann::json> getJsonPostWCF(QString body);
    // Shows and clears the pending error; true when there was one.
    QCoro::Task<bool> showError();
    // Whether the service answers at all, asked quietly: no error is left to show.
    QCoro::Task<bool> contesta();
    // What an answer read as JSON means: its list, or *error set from its "error" or "info".
    static nlohmann::json interpretar(nlohmann::json valor, QString *error);
    // An error as the waiter reads it: tags of the service turned to text, cut short.
    static QString textoDeError(const QString &error);

    // Sign-in and set-up
    QCoro::Task<bool> getVersionDatos();
    QCoro::Task<bool> cambiarDeUsuario(QString psw);
    QCoro::Task<bool> reloadConfig();
    QCoro::Task<bool> getAreasventa();
    QCoro::Task<bool> getCarta();
    QCoro::Task<bool> getMesasAndDocs();

    // Tables and documents
    QCoro::Task<bool> openMesaAndDoc(qint64 idMesa, qint64 comensales);
    QCoro::Task<bool> getDocHotelActual();
    QCoro::Task<> closeDoc();
    QCoro::Task<bool> anularDocumento();
    QCoro::Task<> describirMesa(QString nombre);
    QCoro::Task<> cambiarComensales(qint64 comensales);
    QCoro::Task<bool> imprimirComanda();
    // True when an error was shown.
    QCoro::Task<bool> enviarComentarioCocina(QString msg, bool imprimir);
    // `leidos`, when given, says whether the list was read (an empty list may be either).
    QCoro::Task<QList<DRowDocRecuperado>> getDocsRecuperar(bool *leidos = nullptr);
    QCoro::Task<bool> recuperarDoc(QString json);

    // Lines of the current document
    QCoro::Task<bool> addUpdArticulo(qint64 idArticulo, qint64 platoCocina);
    QCoro::Task<bool> borrarArticulo(qint64 idLinea);
    QCoro::Task<> cambiarNombreArt(qint64 idLinea, QString nombre);
    QCoro::Task<bool> gestionaSoloFijos(qint64 idArticulo);
    QCoro::Task<bool> getCompuestos(bool nuevo, qint64 idArticulo, qint64 platoCocina);
    QCoro::Task<bool> getMenu(bool nuevo, qint64 idArticulo);
    // Changes a page may send again unchanged after a lost answer take the page's id for it
    // (IdReintento); without one, a new id.
    QCoro::Task<bool> updArtCalculadora(QString query);
    QCoro::Task<bool> updArtCalculadora(QString query, QString idCambio);
    QCoro::Task<bool> saveCompuestosBotones(qint64 idArticulo, QString json);
    QCoro::Task<bool> saveCompuestosBotones(qint64 idArticulo, QString json, QString idCambio);
    QCoro::Task<bool> saveCompuestosTabla(qint64 idArticulo, QString json);
    QCoro::Task<bool> saveCompuestosTabla(qint64 idArticulo, QString json, QString idCambio);
    QCoro::Task<bool> saveMenu(bool nuevo, qint64 idArticulo, QString json);
    QCoro::Task<bool> saveMenu(bool nuevo, qint64 idArticulo, QString json, QString idCambio);

    // Billing
    QCoro::Task<bool> getDatosCheckOut(bool parcial, double total, qint64 nTipoDoc = 0);
    QCoro::Task<bool> getDividirDoc();
    // `idCambio` is the caller's (none: sent without one): a retry of the same post after a lost
    // answer sends it again.
    QCoro::Task<bool> checkOut(QString jsonCheckOut, QString jsonDivDoc, qint64 tipoDoc, QString idCambio = {});
    QCoro::Task<bool> imprimirCheckOut(QString jsonCheckOut, QString jsonDivDoc, qint64 tipoDoc,
                                       QString idCambio = {});

    // Kitchen
    QCoro::Task<bool> getComanda(bool soloPendiente, bool chkSonido, int tipoPrograma = 2);
    // A bare GET: nothing is shown, and false means the caller must not go on.
    static QCoro::Task<bool> updateComanda(QString url);

    static inline const QString kSinRed = QStringLiteral("No hay conexión de Red, WiFi o de internet");
    static inline const QString kDesconectadoTras = QStringLiteral(
        "Después de una cosulta el dispositivo se desconectó de la Red, WiFi o de internet");
    static inline const QString kRespuestaNoValida = QStringLiteral("Respuesta no válida del servicio: ");
    // Said after the failure of a change that may have reached the service all the same.
    static inline const QString kPuedeHecho = QStringLiteral(
        "El cambio puede haberse hecho aunque su respuesta no llegó: la pantalla se pondrá al día en cuanto el"
        " servicio conteste.");

private:
    struct Peticion
    {
        QString query; // of a GET
        bool post = false;
        QString cuerpo; // of a POST
        int seconds = 20;
        int tipoPrograma = 1;
        // A change goes out at most once per attempt (Qt's stack may send a request again by
        // itself); with its id it is sent once more after a connection that closed unanswered.
        bool cambio = false;
        bool conId = false;

        static Peticion cambioGet(QString query, bool conId) { return {std::move(query), false, {}, 20, 1, true, conId}; }
        static Peticion cambioPost(QString cuerpo, bool conId) { return {{}, true, std::move(cuerpo), 20, 1, true, conId}; }
    };
    QCoro::Task<nlohmann::json> pedir(Peticion p, CuerpoConocido *conocido = nullptr);
    // Reads go through Qt's stack, which may send them again by itself.
    static QCoro::Task<RespuestaHttp> pedirConQt(QNetworkRequest peticion, bool post, QByteArray cuerpo, int seconds);
    // Every request: its time-out, no redirects, and a deadline for the whole answer.
    static void limitar(QNetworkRequest &peticion, int seconds);
    static void ponerPlazo(QNetworkReply *reply, int seconds);
    QString endpoint(int tipoPrograma) const;
    // Runs a record mapping; an answer of the wrong form becomes the pending error.
    template<class F>
    bool mapear(F &&mapeo);
    // Reads every element with R::fromJson into destino, which keeps its content if one is unreadable.
    template<class R>
    bool leerEn(const nlohmann::json &lista, QList<R> &destino);
    QCoro::Task<bool> consulta(QString nombre, QString query, int seconds = 20);
    // A GET that changes the service's data, with its id when the service keeps them.
    QCoro::Task<bool> cambio(QString nombre, QString query, QString idCambio);
    QCoro::Task<bool> cambio(QString nombre, QString query);
    // A GET whose answer list replaces *destino (kept as it was when unreadable).
    template<class R>
    QCoro::Task<bool> consultaLista(QString nombre, QString query, QList<R> *destino, int seconds = 20,
                                    int tipoPrograma = 1);
    // The current document's lines, replaced only by an answer that came: a failed read leaves
    // what is shown, which the service may still hold.
    void leerDocActual(const nlohmann::json &lista);
    QCoro::Task<bool> enviar(QString nombre, DRowPost post);
    QCoro::Task<bool> guardarDocActual(QString nombre, DRowPost post);

    // The last kitchen answer read without error: the request, its bytes and its records.
    struct ComandaLeida
    {
        QString peticion;
        CuerpoConocido cuerpo;
        QList<DRowComanda> comandas;
    };
    ComandaLeida m_comandaLeida;
    // A poll that asks for the bell moves the screen's mark: one whose answer was lost is
    // sent again with its id, so that the service rings for it as the first time.
    IdReintento m_idSondeo;
};
