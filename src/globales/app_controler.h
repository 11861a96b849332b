#pragma once

#include "conexion.h"
#include "data_clases_gestion.h"
#include "data_clases_zelmora.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>

// Shared state of every page: settings, the service connection, the current
// selections and the record lists last received. Only the interface thread uses it.
class GBL final
{
public:
    GBL() = delete;

    // The settings file; empty means the per-user configuration location.
    static inline QString rutaAjustes;

    static inline std::unique_ptr<QSettings> prefs;
    static inline std::unique_ptr<ConexionWCF> oCn;

    static inline QString urlWCF;
    static inline QString puestoCam;
    static inline QString puesto;
    static inline QString cocinaCam;
    static inline QString idMovil;
    static inline QString versionDatos;
    static inline bool pedirUsuario = false;
    static inline QString nombreUsuario;

    static inline DRowAreaVenta rowAV;
    static inline DRowMesa rowMesaActual;

    static inline QList<DRowAreaVenta> lstAV;
    static inline QList<DRowMesa> lstMesas;
    static inline QList<DRowDoc> lstDocs;
    static inline QList<DRowCarta> lstCarta;
    static inline QList<DRowArtDocActual> lstDocActual;
    static inline QList<DRowArtDocActual> lstDocActualCopia;
    static inline QList<DRowCompuesto> lstCompuestos;
    static inline QList<DRowMenu> lstMenus;
    static inline QList<DRowDividirDoc> lstDividirDoc;
    static inline QList<DRowDatosCheckOut> lstDatosCheckOut;
    static inline QList<DRowComanda> lstZelmora;

    static QCoro::Task<> initPrefs();
    static void setVarsConexion();
    static QCoro::Task<> getIdMovil();

    // A stored preference, "" when missing.
    static QString leerPref(const QString &clave);
    // siFalta only when the key was never written: a value saved empty stays empty.
    static QString leerPref(const QString &clave, const QString &siFalta);
    static bool hayPref(const QString &clave);
    static void escribirPref(const QString &clave, const QString &valor);

    // The service address offered when none is stored: chosen when the program is built for a site.
    static QString servidorPorDefecto();

    // Drops everything, for a clean start (tests, a new settings file).
    static void reiniciar();
};

namespace Claves {
inline const QString kUrlServer = QStringLiteral("url_server");
inline const QString kPuerto = QStringLiteral("puerto");
inline const QString kPuesto = QStringLiteral("puesto");
inline const QString kCocinaCam = QStringLiteral("cocina_cam");
inline const QString kPuestoCam = QStringLiteral("puesto_cam");
inline const QString kColumnas = QStringLiteral("columnas");
inline const QString kTiempo = QStringLiteral("tiempo");
inline const QString kIdMovil = QStringLiteral("idMovil");
// A group: one entry per kitchen key action, its keys separated by spaces.
inline const QString kTeclasCocina = QStringLiteral("teclas_cocina");
} // namespace Claves
