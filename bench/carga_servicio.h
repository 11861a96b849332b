#pragma once

// Load on the reference service over loopback, for the service benchmarks: waiter devices
// each running a step in a loop on a client of their own, kept alive for the whole run,
// every request timed. In a closed loop a device's next step waits for its last answer;
// in an open loop the steps are due at fixed times whatever the answers do, and a request
// is timed from when its step was due, so queueing shows in the percentiles.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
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

// Per-pair ratios of throughput and p99, with their goals.
inline void imprimirRazones(const std::string &que, const std::vector<double> &rendimiento,
                            const char *objetivoRendimiento, const std::vector<double> &p99, const char *objetivoP99)
{
    std::printf("%s, por par (mín / mediana / máx de %zu):\n", que.c_str(), rendimiento.size());
    std::printf("  rendimiento %s (objetivo %s)\n", rango(rendimiento).c_str(), objetivoRendimiento);
    std::printf("  p99         %s (objetivo %s)\n", rango(p99).c_str(), objetivoP99);
}

// The per-pair ratios of a service keeping change ids to one that keeps none, with their goals.
inline void imprimirIdsFrenteASinIds(const std::vector<double> &rendimiento, const std::vector<double> &p99)
{
    imprimirRazones("con ids de cambio frente a sin ellos", rendimiento, ">= 0.95", p99, "<= 1.10");
}

// The p99 of one side over another's, kept finite when the other's rounds to nothing.
inline double razonP99(const Resultado &lado, const Resultado &base)
{
    return percentil(lado.latenciasMs, 0.99) / std::max(0.001, percentil(base.latenciasMs, 0.99));
}

// The order of a pair's phases: every order in turn from pair to pair, so that no phase
// always runs first, or always right after the same one.
inline std::vector<int> ordenDelPar(int par, int fases)
{
    std::vector<int> orden(std::size_t(fases), 0);
    std::iota(orden.begin(), orden.end(), 0);
    for (int i = 0; i < par; ++i)
        std::next_permutation(orden.begin(), orden.end());
    return orden;
}

inline void imprimir(const char *nombre, const Resultado &r)
{
    std::printf("%-28s %8.0f pet/s   p50 %6.2f ms   p99 %6.2f ms   (%lld peticiones, %lld pasos fallidos)\n", nombre,
                r.porSegundo(), percentil(r.latenciasMs, 0.50), percentil(r.latenciasMs, 0.99), r.peticiones, r.fallos);
}

// The clients of a service's devices for a whole run: one each, kept alive and reused from
// request to request and phase to phase, as a device keeps its own.
class Dispositivos
{
public:
    Dispositivos(int puerto, int cuantos)
    {
        for (int i = 0; i < cuantos; ++i) {
            m_clientes.push_back(std::make_unique<httplib::Client>("127.0.0.1", puerto));
            m_clientes.back()->set_keep_alive(true);
            m_clientes.back()->set_read_timeout(30, 0);
        }
    }
    int cuantos() const { return int(m_clientes.size()); }
    httplib::Client &operator[](int i) { return *m_clientes[std::size_t(i)]; }

private:
    std::vector<std::unique_ptr<httplib::Client>> m_clientes;
};

// Times everything a device does, on its client when it has one.
class Medidor
{
public:
    explicit Medidor(httplib::Client *cliente = nullptr) : m_cliente(cliente) {}
    template<class Trabajo>
    auto medir(Trabajo trabajo)
    {
        const auto t0 = std::exchange(m_debida, false) ? m_desde : Reloj::now();
        auto r = trabajo();
        latenciasMs.push_back(std::chrono::duration<double, std::milli>(Reloj::now() - t0).count());
        return r;
    }
    httplib::Result get(const std::string &ruta)
    {
        return medir([&] { return m_cliente->Get(ruta); });
    }
    httplib::Result post(const std::string &ruta, const std::string &cuerpo)
    {
        return medir([&] { return m_cliente->Post(ruta, cuerpo, "text/plain"); });
    }
    // The next measure counts from then: when its step was due, however late it starts.
    void desde(Reloj::time_point debida)
    {
        m_desde = debida;
        m_debida = true;
    }

    std::vector<double> latenciasMs;

private:
    httplib::Client *m_cliente;
    Reloj::time_point m_desde;
    bool m_debida = false;
};

// Runs that many devices for the given time; each calls `paso(medidor, device, round)` in a
// loop, and a step that returns false counts as failed. With `pasosPorSegundo` 0 a device
// steps again once its last step ended; otherwise its steps are due that many times a
// second, the devices spread over the period, and a device behind starts the next at once.
// Every step due before the end is made: a service that cannot keep up lengthens the phase.
template<class Clientes, class Paso>
Resultado cargarCon(int dispositivos, Clientes clienteDe, double pasosPorSegundo, std::chrono::milliseconds duracion,
                    Paso paso)
{
    Resultado total;
    std::mutex mutex;
    const auto inicio = Reloj::now();
    const auto fin = inicio + duracion;
    const std::chrono::duration<double> periodo(pasosPorSegundo > 0 ? 1.0 / pasosPorSegundo : 0.0);
    std::vector<std::thread> hilos;
    for (int i = 0; i < dispositivos; ++i) {
        hilos.emplace_back([&, i] {
            Resultado propio;
            Medidor medidor(clienteDe(i));
            for (long long n = 0;; ++n) {
                if (pasosPorSegundo > 0) {
                    const auto debida = inicio + std::chrono::duration_cast<Reloj::duration>(
                                                     periodo * (double(n) + double(i) / double(dispositivos)));
                    if (debida >= fin)
                        break;
                    std::this_thread::sleep_until(debida);
                    medidor.desde(debida);
                } else if (Reloj::now() >= fin) {
                    break;
                }
                propio.fallos += paso(medidor, i, n) ? 0 : 1;
            }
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

// The devices of a service, each on its own client.
template<class Paso>
Resultado cargar(Dispositivos &dispositivos, double pasosPorSegundo, std::chrono::milliseconds duracion, Paso paso)
{
    return cargarCon(
        dispositivos.cuantos(), [&dispositivos](int i) { return &dispositivos[i]; }, pasosPorSegundo, duracion, paso);
}

// Devices with no client, for a baseline that is no service.
template<class Paso>
Resultado cargar(int dispositivos, double pasosPorSegundo, std::chrono::milliseconds duracion, Paso paso)
{
    return cargarCon(
        dispositivos, [](int) -> httplib::Client * { return nullptr; }, pasosPorSegundo, duracion, paso);
}

// A service benchmark's command line: [segundos] [dispositivos] [--abierto PASOS_POR_SEGUNDO].
struct Argumentos
{
    std::chrono::milliseconds duracion;
    int dispositivos = 50;
    double pasosPorSegundo = 0; // of each device; 0: closed loop
};

// False, having said why, when the command line is not one of those.
inline bool leerArgumentos(int argc, char *argv[], int segundosPorDefecto, Argumentos &a)
{
    a.duracion = std::chrono::seconds(segundosPorDefecto);
    std::vector<const char *> posiciones;
    bool bien = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--abierto") == 0) {
            a.pasosPorSegundo = i + 1 < argc ? std::atof(argv[++i]) : 0;
            bien = bien && a.pasosPorSegundo > 0;
        } else {
            posiciones.push_back(argv[i]);
        }
    }
    if (posiciones.size() > 0)
        a.duracion = std::chrono::seconds(std::max(1, std::atoi(posiciones[0])));
    if (posiciones.size() > 1)
        a.dispositivos = std::atoi(posiciones[1]);
    bien = bien && posiciones.size() <= 2 && a.dispositivos > 0;
    if (!bien)
        std::fprintf(stderr, "uso: %s [segundos] [dispositivos] [--abierto PASOS_POR_SEGUNDO_DE_CADA_UNO]\n", argv[0]);
    return bien;
}

// How the devices were paced, for the heading of the figures.
inline std::string ritmo(const Argumentos &a)
{
    if (a.pasosPorSegundo <= 0)
        return "bucle cerrado (cada dispositivo espera su respuesta)";
    char texto[96];
    std::snprintf(texto, sizeof texto, "bucle abierto, %.2f pasos por segundo cada dispositivo (%.0f en total)",
                  a.pasosPorSegundo, a.pasosPorSegundo * a.dispositivos);
    return texto;
}

// What a service's answer says of the devices' connections: one that closes each after its
// answer has a kept-alive client connect anew for every request.
inline const char *conexiones(const httplib::Result &r)
{
    if (!r)
        return "sin respuesta";
    return r->get_header_value("Connection") == "close"
               ? "el servicio cierra cada conexión tras su respuesta («Connection: close»):"
                 " cada petición conecta de nuevo"
               : "el servicio mantiene las conexiones de los dispositivos";
}

// The tables of an area, in the order the dining room shows them, as the service lists them.
inline std::vector<long long> mesasDelArea(httplib::Client &cliente, const std::string &camarero, long long area)
{
    std::vector<long long> mesas;
    const auto r = cliente.Get(camarero + "&prcs=1&av=" + std::to_string(area));
    const auto j = r && r->status == 200 ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    if (j.is_array())
        for (const auto &m : j)
            mesas.push_back(m.at("ID_Mesa").get<long long>());
    return mesas;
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
