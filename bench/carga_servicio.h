#pragma once

// Load on the reference service over loopback, for the service benchmarks: waiter devices
// each running a step in a loop on a connection of their own, every request timed.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace carga {

using Reloj = std::chrono::steady_clock;

struct Resultado
{
    std::vector<double> latenciasMs;
    long long peticiones = 0;
    long long fallos = 0;
    double segundos = 0;

    double porSegundo() const { return double(peticiones) / segundos; }
    void acumular(const Resultado &otro)
    {
        latenciasMs.insert(latenciasMs.end(), otro.latenciasMs.begin(), otro.latenciasMs.end());
        peticiones += otro.peticiones;
        fallos += otro.fallos;
        segundos += otro.segundos;
    }
};

inline double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// With an even count, the mean of the two middle values: taking the upper one leaned every
// ratio of an even number of pairs towards its worse side.
inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// "min / median / max" of per-pair ratios, for a line of figures.
inline std::string rango(const std::vector<double> &v)
{
    if (v.empty())
        return "-";
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.3f / %.3f / %.3f", *std::min_element(v.begin(), v.end()), mediana(v),
                  *std::max_element(v.begin(), v.end()));
    return texto;
}

// The per-pair ratios of a service keeping change ids to one that keeps none, with their goals.
inline void imprimirIdsFrenteASinIds(const std::vector<double> &rendimiento, const std::vector<double> &p99)
{
    std::printf("con ids de cambio frente a sin ellos, por par (mín / mediana / máx de %zu):\n", rendimiento.size());
    std::printf("  rendimiento %s (objetivo >= 0.95)\n", rango(rendimiento).c_str());
    std::printf("  p99         %s (objetivo <= 1.10)\n", rango(p99).c_str());
}

inline void imprimir(const char *nombre, const Resultado &r)
{
    std::printf("%-28s %8.0f pet/s   p50 %6.2f ms   p99 %6.2f ms   (%lld peticiones, %lld pasos fallidos)\n", nombre,
                r.porSegundo(), percentil(r.latenciasMs, 0.50), percentil(r.latenciasMs, 0.99), r.peticiones, r.fallos);
}

// Times every request a device makes.
class Medidor
{
public:
    explicit Medidor(httplib::Client &cliente) : m_cliente(cliente) {}
    httplib::Result get(const std::string &ruta)
    {
        return medir([&] { return m_cliente.Get(ruta); });
    }
    httplib::Result post(const std::string &ruta, const std::string &cuerpo)
    {
        return medir([&] { return m_cliente.Post(ruta, cuerpo, "text/plain"); });
    }
    std::vector<double> latenciasMs;

private:
    template<class Peticion>
    httplib::Result medir(Peticion peticion)
    {
        const auto t0 = Reloj::now();
        auto r = peticion();
        latenciasMs.push_back(std::chrono::duration<double, std::milli>(Reloj::now() - t0).count());
        return r;
    }

    httplib::Client &m_cliente;
};

// Runs that many devices for the given time; each calls `paso(medidor, device, round)` in a
// loop with its own client, and a step that returns false counts as failed.
template<class Paso>
Resultado cargar(int puerto, int dispositivos, std::chrono::milliseconds duracion, Paso paso)
{
    Resultado total;
    std::mutex mutex;
    const auto fin = Reloj::now() + duracion;
    std::vector<std::thread> hilos;
    const auto inicio = Reloj::now();
    for (int i = 0; i < dispositivos; ++i) {
        hilos.emplace_back([&, i] {
            httplib::Client cliente("127.0.0.1", puerto);
            cliente.set_keep_alive(false);
            cliente.set_read_timeout(30, 0);
            Resultado propio;
            Medidor medidor(cliente);
            for (long long n = 0; Reloj::now() < fin; ++n)
                propio.fallos += paso(medidor, i, n) ? 0 : 1;
            propio.latenciasMs = std::move(medidor.latenciasMs);
            propio.peticiones = static_cast<long long>(propio.latenciasMs.size());
            std::lock_guard<std::mutex> lock(mutex);
            total.acumular(propio);
        });
    }
    for (auto &h : hilos)
        h.join();
    total.segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
    return total;
}

// The waiter endpoint of device i: a station and a device id of its own.
inline std::string camarero(int i)
{
    return "/WcfServiceLibraryMorlant/Quorvel?x=" + std::to_string(100 + i) + "&uuid=banco-" + std::to_string(i);
}

inline bool esOk(const httplib::Result &r)
{
    return r && r->status == 200 && r->body == "\"OK\"";
}

} // namespace carga
