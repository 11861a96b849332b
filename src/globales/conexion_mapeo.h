/*
 * Turns an answer's JSON list into typed records: consultaLista fetches it, leerEn builds the new
 * list aside, and mapear makes an ErrorFormato the pending error, which consultaLista then shows.
 */
#pragma once

// How the operations turn an answer list into records; shared by their sources.
#include "conexion.h"
#include "lector_json.h"

#include <QPointer>

template<class F>
bool ConexionWCF::mapear(F &&mapeo)
{
    try {
        mapeo();
        return true;
    } catch (const ErrorFormato &e) {
        // The first error stays; a later format error does not cover it.
        if (error.isEmpty())
            error = kRespuestaNoValida + e.mensaje();
        return false;
    }
}

template<class R>
bool ConexionWCF::leerEn(const nlohmann::json &lista, QList<R> &destino)
{
    return mapear([&] {
        QList<R> leidos;
        leidos.reserve(qsizetype(lista.size()));
        for (const nlohmann::json &elemento : lista)
            leidos.append(R::fromJson(elemento));
        // Reached only when each element was readable. An empty list gets here too and empties
        // destino.
        destino = std::move(leidos);
    });
}


template<class R>
QCoro::Task<bool> ConexionWCF::consultaLista(QString nombre, QString query, QList<R> *destino, int seconds,
                                             int tipoPrograma)
{
    QPointer<ConexionWCF> self(this);
    proceso = nombre;
    const nlohmann::json lista = co_await getJsonWCF(query, QStringLiteral("GET"), {}, seconds, tipoPrograma);
    if (!self)
        co_return false;
    leerEn(lista, *destino);
    co_return !co_await showError();
}
