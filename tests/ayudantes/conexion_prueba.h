#pragma once

#include "entorno_pruebas.h"
#include "guiones.h"
#include "servidor_guion.h"

#include "tareas.h"

// A client configured against a scripted server on loopback, with scripted
// dialogs and platform: waiter station 89, kitchen 85, pick-up 86.
struct ConexionPrueba
{
    ConexionPrueba();

    // The query part of the n-th request, after "...?x=89&uuid=<id>".
    QByteArray query(qsizetype n) const;
    QByteArray prefijoCamarero() const;

    EntornoPruebas entorno;
    ServidorGuion servidor;
    DialogosGuion dialogos;
    PlataformaGuion plataforma;
};
