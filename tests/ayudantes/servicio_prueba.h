#pragma once

#include "almacen/almacen.h"
#include "entorno_pruebas.h"
#include "guiones.h"
#include "http/servidor.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The reference service in this process on a free loopback port with a fresh
// database seeded with the demo restaurant, and the client configured against it.
class ServicioPrueba
{
public:
    explicit ServicioPrueba(servicio::OpcionesServidor opciones = {});
    ~ServicioPrueba();

    // Stops the service and starts it again on the same database file and port.
    void reiniciar();
    // Acts as another device: another waiter station and device id.
    void comoDispositivo(const QString &puestoCam, const QString &idMovil);

    servicio::Servidor &servidor() { return *m_servidor; }
    // Every request of this procedure ("prcs=1", "accion=...") waits this long before its answer.
    void retrasar(const char *procedimiento, int ms);
    // The queries that reached the service holding this text, in order.
    QStringList consultas(const char *trozo) const;
    servicio::Almacen &almacen() { return *m_almacen; }
    int puerto() const { return m_puerto; }
    // Invoices an open document whole, paid in cash, through the service's own invoicing:
    // a paid document without a device to invoice it.
    void cerrarCobrado(qint64 documento);
    // Where the service leaves the tickets it prints.
    QString colaImpresion() const;
    // As a waiter: this area with its card, its first table (which must be free) opened
    // for 2 diners, nothing yet in the document. False when a step failed.
    bool abrirPrimeraMesa(const QString &area);

    EntornoPruebas entorno;
    DialogosGuion dialogos;
    PlataformaGuion plataforma;

private:
    void arrancar(int puerto);

    servicio::OpcionesServidor m_opciones;
    QTemporaryDir m_dir;
    std::unique_ptr<servicio::Almacen> m_almacen;
    std::unique_ptr<servicio::Servidor> m_servidor;
    int m_puerto = 0;
};
