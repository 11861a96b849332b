// Changes done once: the id a device sends with each change, and the answer kept for it.
#include "procedimientos/procedimientos.h"

#include "base/tiempo.h"
#include "peticion/cuerpo_post.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace servicio {

namespace {

// What devices send ids with: everything that changes the data, printing included.
constexpr std::array<std::int64_t, 11> kConId = {2, 5, 7, 8, 9, 16, 21, 22, 27, 28, 29};
constexpr std::array<long long, 5> kConIdPorPost = {11, 13, 14, 18, 20};

std::string claveImpresion(const Dispositivo &d, const IdCambio &id)
{
    return d.puesto + '\n' + d.uuid + '\n' + id.id;
}

// A short, stable digest of a request (FNV-1a, 64 bits): the same on every build and
// after a restart, as the rows it is kept in.
std::string huellaDe(const std::string &peticion)
{
    std::uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : peticion) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(h));
    return texto;
}

} // namespace

IdCambio Procedimientos::idCambio(const Parametros &p, std::int64_t prcs) const
{
    if (std::find(kConId.begin(), kConId.end(), prcs) == kConId.end())
        return {};
    return idEnQuery(p);
}

IdCambio Procedimientos::idEnQuery(const Parametros &p) const
{
    if (!m_idsDeCambio || !p.tiene("idCambio"))
        return {};
    std::string id = p.texto("idCambio");
    if (!esIdCambio(id))
        throw ErrorServicio("«idCambio» debe tener de 1 a 64 letras, cifras o guiones");
    // The station and the device are the id's own key.
    return {std::move(id), huellaDe(p.todosMenos({"x", "uuid", "idCambio"}))};
}

IdCambio Procedimientos::idCambio(const CuerpoPost &c) const
{
    if (!m_idsDeCambio || c.idCambio.empty()
        || std::find(kConIdPorPost.begin(), kConIdPorPost.end(), c.prcs) == kConIdPorPost.end())
        return {};
    CuerpoPost sinId = c;
    sinId.idCambio.clear();
    return {c.idCambio, huellaDe(escribirCuerpoPost(sinId))};
}

std::optional<Json> Procedimientos::yaHecho(const Dispositivo &d, const IdCambio &id)
{
    if (id.vacio())
        return std::nullopt;
    const std::optional<CambiosHechos::Hecho> hecho = m_cambios.hecho(d.puesto, d.uuid, id.id);
    if (!hecho)
        return std::nullopt;
    // Answering another request's answer would tell the device a change was made that it
    // never asked for, and leave undone the one it did.
    if (!hecho->huella.empty() && hecho->huella != id.huella)
        throw ErrorServicio("El id de cambio «" + id.id
                            + "» ya se usó para otro cambio de este dispositivo: no se ha hecho nada. Cada cambio"
                              " nuevo debe llevar un id nuevo");
    return Json::parse(hecho->respuesta);
}

void Procedimientos::recordar(const Dispositivo &d, const IdCambio &id, const Json &respuesta)
{
    if (id.vacio())
        return;
    Almacen::Escritura t(m_almacen);
    m_cambios.guardar(d.puesto, d.uuid, id.id,
                      {respuesta.dump(-1, ' ', false, Json::error_handler_t::replace), id.huella}, ahora());
    t.commit();
}

bool Procedimientos::imprimiendo(const Dispositivo &d, const IdCambio &id) const
{
    return !id.vacio() && m_imprimiendo.count(claveImpresion(d, id)) > 0;
}

void Procedimientos::esperarImpresion(const Dispositivo &d, const IdCambio &id)
{
    std::unique_lock<std::mutex> lock(m_almacen.cerrojo());
    m_impresionTerminada.wait(lock, [&] { return !imprimiendo(d, id); });
}

Procedimientos::ImpresionEnCurso::ImpresionEnCurso(Procedimientos &p, const Dispositivo &d, const IdCambio &id)
    : m_procedimientos(p)
{
    if (id.vacio())
        return;
    m_clave = claveImpresion(d, id);
    p.m_imprimiendo.insert(m_clave);
}

Procedimientos::ImpresionEnCurso::~ImpresionEnCurso()
{
    if (m_clave.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_procedimientos.m_almacen.cerrojo());
        m_procedimientos.m_imprimiendo.erase(m_clave);
    }
    m_procedimientos.m_impresionTerminada.notify_all();
}

} // namespace servicio
