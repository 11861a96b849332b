#pragma once

// How the operations turn an answer list into records; shared by their sources.
#include "conexion.h"
#include "lector_json.h"

template<class F>
bool ConexionWCF::mapear(F &&mapeo)
{
    try {
        mapeo();
        return true;
    } catch (const ErrorFormato &e) {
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
        destino = std::move(leidos);
    });
}

