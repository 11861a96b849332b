/*
 * Writes the loopback port and the station numbers to the settings file before GBL loads them, so
 * the client under test talks to the scripted server.
 */
#include "conexion_prueba.h"

#include "app_controler.h"

ConexionPrueba::ConexionPrueba()
{
    entorno.guardarAjustes({{"url_server", "127.0.0.1"},
                            {"puerto", QString::number(servidor.puerto())},
                            {"puesto_cam", "89"},
                            {"puesto", "85"},
                            {"cocina_cam", "86"},
                            {"idMovil", "6d94da70-f82b-11f1-9938-bb465be28c1d"}});
    QCoro::waitFor(GBL::initPrefs());
    GBL::rowAV.morlantID = 3;
}

QByteArray ConexionPrueba::prefijoCamarero() const
{
    return "/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=" + GBL::idMovil.toUtf8();
}

QByteArray ConexionPrueba::query(qsizetype n) const
{
    // An index out of range gives an empty result; a path without the waiter's prefix comes back
    // whole.
    const QByteArray ruta = servidor.recibidas.value(n).ruta;
    return ruta.startsWith(prefijoCamarero()) ? ruta.mid(prefijoCamarero().size()) : ruta;
}
