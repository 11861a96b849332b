// Changes done once: the id a device sends with each change, and the answer kept for it.
#include "procedimientos/procedimientos.h"

#include "base/tiempo.h"
#include "peticion/cuerpo_post.h"

#include <array>
#include <algorithm>

namespace servicio {

namespace {

// What devices send ids with: everything that changes the data, printing included.
constexpr std::array<std::int64_t, 11> kConId = {2, 5, 7, 8, 9, 16, 21, 22, 27, 28, 29};
constexpr std::array<long long, 5> kConIdPorPost = {11, 13, 14, 18, 20};

std::string claveImpresion(const Dispositivo &d, const std::string &id)
{
    return d.puesto + '\n' + d.uuid + '\n' + id;
}

} // namespace

std::string Procedimientos::idCambio(const Parametros &p, std::int64_t prcs) const
{
    if (!m_idsDeCambio || !p.tiene("idCambio") || std::find(kConId.begin(), kConId.end(), prcs) == kConId.end())
        return {};
    std::string id = p.texto("idCambio");
    if (!esIdCambio(id))
        throw ErrorServicio("«idCambio» debe tener de 1 a 64 letras, cifras o guiones");
    return id;
}

std::string Procedimientos::idCambio(const CuerpoPost &c) const
{
    if (!m_idsDeCambio || std::find(kConIdPorPost.begin(), kConIdPorPost.end(), c.prcs) == kConIdPorPost.end())
        return {};
    return c.idCambio;
}

std::optional<Json> Procedimientos::yaHecho(const Dispositivo &d, const std::string &id)
{
    if (id.empty())
        return std::nullopt;
    const std::optional<std::string> respuesta = m_cambios.respuesta(d.puesto, d.uuid, id);
    if (!respuesta)
        return std::nullopt;
    return Json::parse(*respuesta);
}

void Procedimientos::recordar(const Dispositivo &d, const std::string &id, const Json &respuesta)
{
    if (id.empty())
        return;
    Almacen::Escritura t(m_almacen);
    m_cambios.guardar(d.puesto, d.uuid, id, respuesta.dump(-1, ' ', false, Json::error_handler_t::replace), ahora());
    t.commit();
}

Procedimientos::ImpresionEnCurso::ImpresionEnCurso(Procedimientos &p, const Dispositivo &d, const std::string &id)
    : m_procedimientos(p)
{
    if (id.empty())
        return;
    if (!p.m_imprimiendo.insert(claveImpresion(d, id)).second)
        throw ErrorServicio("Este cambio ya se está haciendo: espere a que termine y vuelva a leer el documento");
    m_clave = claveImpresion(d, id);
}

Procedimientos::ImpresionEnCurso::~ImpresionEnCurso()
{
    if (m_clave.empty())
        return;
    std::lock_guard<std::mutex> lock(m_procedimientos.m_almacen.cerrojo());
    m_procedimientos.m_imprimiendo.erase(m_clave);
}

} // namespace servicio
