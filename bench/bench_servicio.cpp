// Load on the reference service, run as its own process, over loopback: waiter devices
// (50 unless told) adding and changing lines while 5 kitchen stations poll every second,
// beside the same devices asking only for the data version (which touches no document),
// the phases alternating in the same run. The lines run twice a pair: on a service that
// keeps change ids, every change carrying one, and on one that does not; the order of a
// pair's three phases changes from pair to pair. Each device keeps one client for the whole
// run. Ends by checking, from the database files once the services have stopped, that every
// unit acknowledged with success is there and that every line holds a price no later
// acknowledged change could have replaced; then fills a store of change ids with two
// simulated days of 50 devices to show what it holds and that it stays bounded.
//
//   bench_servicio [segundos] [dispositivos] [--abierto PASOS_POR_SEGUNDO]
//
// --abierto: an open loop, each device's steps due that many times a second whatever the
// answers do, each request timed from when its step was due.
#include "almacen/almacen.h"
#include "almacen/cambios_hechos.h"
#include "carga_servicio.h"
#include "servicio_banco.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace carga;

constexpr int kCocinas = 5;
// The simulated days of the store of change ids: a restaurant's devices, whatever the load.
constexpr int kDispositivosDelDia = 50;

// Every change of price asked for, by line. Each asks for a price of its own, so the
// final one tells which change won.
class CambiosPrecio
{
public:
    struct Cambio
    {
        double precio;
        Reloj::time_point inicio;
        Reloj::time_point fin; // the answer; the end of time when none came
    };

    double siguientePrecio() { return 1.0 + double(++m_contador) * 0.01; }
    void anotar(long long linea, Cambio cambio, bool confirmado)
    {
        if (!confirmado)
            cambio.fin = Reloj::time_point::max();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cambios[linea].push_back(cambio);
        m_confirmados += confirmado ? 1 : 0;
    }
    long long confirmados() const { return m_confirmados; }
    std::size_t lineas() const { return m_cambios.size(); }

    // A change acknowledged before another one was even asked for can no longer be the
    // last: the price kept must be one of those that can. Lines never changed are skipped.
    bool valido(long long linea, double precio) const
    {
        const auto it = m_cambios.find(linea);
        if (it == m_cambios.end())
            return true;
        Reloj::time_point ultimoInicio = Reloj::time_point::min();
        for (const Cambio &c : it->second)
            if (c.fin != Reloj::time_point::max())
                ultimoInicio = std::max(ultimoInicio, c.inicio);
        return std::any_of(it->second.begin(), it->second.end(), [&](const Cambio &c) {
            return c.fin >= ultimoInicio && std::abs(c.precio - precio) < 0.001;
        });
    }

private:
    std::mutex m_mutex;
    std::atomic<long long> m_contador{0};
    long long m_confirmados = 0;
    std::map<long long, std::vector<Cambio>> m_cambios;
};

// One service of the run, its devices' clients, and what its devices were told.
struct Servicio : ServicioBanco
{
    Servicio(const std::filesystem::path &dir, const char *nombre, bool ids, int dispositivos)
        : ServicioBanco(dir, nombre, ids), camareros(puerto(), dispositivos), cocinas(puerto(), kCocinas)
    {
    }

    Dispositivos camareros;
    Dispositivos cocinas;
    std::atomic<long long> anadidas{0};
    CambiosPrecio precios;
    Resultado lineas;
};

// Every device opens a table of the dining room (some share one, as waiters do).
bool abrirMesas(Servicio &s)
{
    const std::vector<long long> mesas = mesasDelArea(s.camareros[0], camarero(0), 1);
    for (int i = 0; i < s.camareros.cuantos() && !mesas.empty(); ++i) {
        const auto r = s.camareros[i].Get(s.cambio(camarero(i) + "&prcs=2&av=1&comensales=2&id_mesa="
                                                   + std::to_string(mesas[std::size_t(i) % mesas.size()])));
        if (!esOk(r)) {
            std::fprintf(stderr, "no se pudo abrir la mesa del dispositivo %d\n", i);
            return false;
        }
    }
    return !mesas.empty();
}

// The kitchen stations poll every second while this lives.
class Sondeos
{
public:
    explicit Sondeos(Dispositivos &cocinas)
    {
        for (int k = 0; k < cocinas.cuantos(); ++k) {
            m_hilos.emplace_back([this, &c = cocinas[k], k] {
                const std::string puesto = k % 2 == 0 ? "85" : "86";
                std::unique_lock<std::mutex> lock(m_mutex);
                while (!m_acabar) {
                    lock.unlock();
                    c.Get("/WcfServiceLibraryMorlant/ZelmoraVextra?x=" + puesto + "&uuid=cocina-" + std::to_string(k)
                          + "&accion=GetComandaVextra&soloPendiente=0&chkSonido=1");
                    lock.lock();
                    m_parar.wait_for(lock, std::chrono::seconds(1), [this] { return m_acabar; });
                }
            });
        }
    }
    ~Sondeos()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_acabar = true;
        }
        m_parar.notify_all();
        for (auto &h : m_hilos)
            h.join();
    }
    Sondeos(const Sondeos &) = delete;
    Sondeos &operator=(const Sondeos &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_parar;
    bool m_acabar = false;
    std::vector<std::thread> m_hilos;
};

// The devices add lines and change prices while the kitchens poll.
Resultado lineasYCocinas(Servicio &s, double pasosPorSegundo, std::chrono::milliseconds fase)
{
    Sondeos sondeos(s.cocinas);
    return cargar(s.camareros, pasosPorSegundo, fase, [&s](Medidor &c, int i, long long n) {
        if (n % 5 == 4) {
            // A change of price on the device's first line: touches the document, not its units.
            const auto lineas = c.get(camarero(i) + "&prcs=6");
            if (!lineas || lineas->status != 200)
                return false;
            const auto j = nlohmann::json::parse(lineas->body, nullptr, false);
            if (!j.is_array() || j.empty())
                return true;
            const long long linea = j.front().at("morlantID").get<long long>();
            const double precio = s.precios.siguientePrecio();
            char texto[32];
            std::snprintf(texto, sizeof texto, "%.2f", precio);
            const auto inicio = Reloj::now();
            const bool ok = esOk(c.get(s.cambio(camarero(i) + "&prcs=7&accion=MODIFICAR&precio=" + texto
                                                + "&id_articulo=" + std::to_string(linea))));
            s.precios.anotar(linea, {precio, inicio, Reloj::now()}, ok);
            return ok;
        }
        const bool ok =
            esOk(c.get(s.cambio(camarero(i) + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1")));
        if (ok)
            ++s.anadidas;
        return ok;
    });
}

// Counted from the file once the service is gone: what a restart would find.
bool comprobar(const Servicio &s, const char *nombre)
{
    double unidades = 0;
    long long preciosPerdidos = 0;
    SQLite::Database db(s.fichero(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
    q.executeStep();
    unidades = q.getColumn(0).getDouble();
    SQLite::Statement p(db, "SELECT id, precio FROM lineas");
    while (p.executeStep())
        preciosPerdidos += s.precios.valido(p.getColumn(0).getInt64(), p.getColumn(1).getDouble()) ? 0 : 1;
    std::printf("%s: unidades confirmadas %lld, en la base de datos %.0f: %s\n", nombre, s.anadidas.load(), unidades,
                double(s.anadidas.load()) == unidades ? "no se perdió nada" : "¡PÉRDIDA O EXCESO!");
    std::printf("%s: cambios de precio confirmados %lld en %zu líneas: %s\n", nombre, s.precios.confirmados(),
                s.precios.lineas(), preciosPerdidos == 0 ? "ningún precio perdido" : "¡PRECIO PERDIDO!");
    return double(s.anadidas.load()) == unidades && preciosPerdidos == 0;
}

// Two days of 50 devices: each change a device makes in a day kept with its answer, most a
// bare "OK", one in ten a document's lines. Printed after each day: the store holds about a
// day, however long the service runs.
void simularDias(const std::filesystem::path &dir)
{
    constexpr long long kCambiosPorDia = 2000; // a busy waiter's day: one change every 20 s for 11 h
    constexpr std::int64_t kDia = 24 * 3600;
    std::string lineas = "[";
    for (int i = 0; i < 8; ++i)
        lineas += std::string(i ? "," : "") + R"({"morlantID":1234567,"Nombre":"Croquetas de jamón",)"
                  R"("TipoLinea":1,"Uds":2.0,"UdsRegalo":0.0,"Precio":8.5,"Importe":17.0})";
    lineas += "]";
    std::ifstream semilla(COMANDAS_SEMILLA_DEMO);
    servicio::Almacen almacen((dir / "ids.sqlite").string(), nlohmann::json::parse(semilla));
    servicio::CambiosHechos cambios(almacen);
    const std::int64_t inicio = 1'800'000'000;
    for (int dia = 1; dia <= 2; ++dia) {
        for (long long n = 0; n < kCambiosPorDia; ++n) {
            std::lock_guard<std::mutex> lock(almacen.cerrojo());
            servicio::Almacen::Escritura t(almacen);
            for (int d = 0; d < kDispositivosDelDia; ++d) {
                const std::int64_t momento = inicio + (dia - 1) * kDia + n * kDia / kCambiosPorDia;
                // What the request asked for is kept as a 64-bit digest in hexadecimal.
                cambios.guardar(std::to_string(100 + d), "banco-" + std::to_string(d),
                                "dia" + std::to_string(dia) + "-" + std::to_string(n),
                                {n % 10 == 9 ? lineas : "\"OK\"", "0123456789abcdef"}, momento);
            }
            t.commit();
        }
        std::lock_guard<std::mutex> lock(almacen.cerrojo());
        const servicio::CambiosHechos::Tamano t = cambios.tamano();
        std::printf("ids de cambio tras el día %d de %d dispositivos (%lld cambios cada uno): %lld filas, %.1f MB\n", dia,
                    kDispositivosDelDia, kCambiosPorDia, (long long)t.filas, double(t.bytes) / 1e6);
    }
}

// The store of change ids in a service's file: rows, and bytes as CambiosHechos::tamano counts them.
std::pair<long long, long long> idsGuardados(const std::string &fichero)
{
    SQLite::Database db(fichero, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*), COALESCE(SUM(length(CAST(puesto AS BLOB)) + length(CAST(uuid AS BLOB))"
                            " + length(CAST(id AS BLOB)) + length(CAST(respuesta AS BLOB)) + length(CAST(huella AS BLOB))"
                            " + 16), 0) FROM cambios_hechos");
    q.executeStep();
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

} // namespace

int main(int argc, char *argv[])
{
    Argumentos args;
    if (!leerArgumentos(argc, argv, 16, args))
        return 64;
    const double ritmoPasos = args.pasosPorSegundo;
    // Many short pairs: the machine's own swings from second to second hit both sides alike.
    constexpr int kPares = 32;
    const auto fase = args.duracion / kPares;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-servicio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> razonesRendimiento, razonesP99, razonesRendimientoConIds, razonesP99ConIds, razonesIds,
        razonesP99Ids;
    Resultado base;
    auto sinIds = std::make_unique<Servicio>(dir, "sin-ids.sqlite", false, args.dispositivos);
    auto conIds = std::make_unique<Servicio>(dir, "con-ids.sqlite", true, args.dispositivos);
    if (sinIds->puerto() <= 0 || conIds->puerto() <= 0) {
        std::fprintf(stderr, "no arranca el servicio de referencia %s\n", COMANDAS_SERVICIO_BIN);
        return 1;
    }
    if (!abrirMesas(*sinIds) || !abrirMesas(*conIds))
        return 1;

    const auto versionDeDatos = [&] {
        return cargar(sinIds->camareros, ritmoPasos, fase, [](Medidor &c, int i, long long) {
            const auto r = c.get(camarero(i) + "&prcs=23");
            return r && r->status == 200;
        });
    };
    const char *const conexionesDelServicio = conexiones(sinIds->camareros[0].Get(camarero(0) + "&prcs=23"));
    // Each side once before counting: a fresh process's first requests pay for its cold caches.
    versionDeDatos();
    lineasYCocinas(*sinIds, ritmoPasos, fase);
    lineasYCocinas(*conIds, ritmoPasos, fase);

    // The phases alternate, so that all see the same machine; each pair gives its ratios,
    // and the order of its three phases changes from pair to pair.
    for (int par = 0; par < kPares; ++par) {
        Resultado b, sin, con;
        for (const int lado : ordenDelPar(par, 3)) {
            if (lado == 0)
                b = versionDeDatos();
            else if (lado == 1)
                sin = lineasYCocinas(*sinIds, ritmoPasos, fase);
            else
                con = lineasYCocinas(*conIds, ritmoPasos, fase);
        }
        razonesRendimiento.push_back(sin.porSegundo() / b.porSegundo());
        razonesP99.push_back(razonP99(sin, b));
        razonesRendimientoConIds.push_back(con.porSegundo() / b.porSegundo());
        razonesP99ConIds.push_back(razonP99(con, b));
        razonesIds.push_back(con.porSegundo() / sin.porSegundo());
        razonesP99Ids.push_back(razonP99(con, sin));
        base.acumular(b);
        sinIds->lineas.acumular(sin);
        conIds->lineas.acumular(con);
    }
    const bool sinIdsParadoLimpio = sinIds->proceso.parar();
    const bool paradosLimpios = conIds->proceso.parar() && sinIdsParadoLimpio;

    std::printf("%d dispositivos de camarero, %d cocinas sondeando cada segundo, %d pares de fases de %.1f s,\n%s;\n"
                "el servicio, en un proceso aparte;\n%s\n",
                args.dispositivos, kCocinas, kPares, double(fase.count()) / 1000.0, ritmo(args).c_str(),
                conexionesDelServicio);
    imprimir("versión de datos (base)", base);
    imprimir("líneas y sondeos de cocina", sinIds->lineas);
    imprimir("lo mismo con ids de cambio", conIds->lineas);
    imprimirRazones("líneas frente a la versión de datos", razonesRendimiento, ">= 0.7 con 50 camareros", razonesP99,
                    "<= 3 con 50 camareros");
    imprimirRazones("lo mismo con ids de cambio", razonesRendimientoConIds, ">= 0.7 con 50 camareros",
                    razonesP99ConIds, "<= 3 con 50 camareros");
    imprimirIdsFrenteASinIds(razonesIds, razonesP99Ids);
    const auto [filas, bytes] = idsGuardados(conIds->fichero());
    std::printf("ids de cambio guardados al acabar: %lld filas, %.1f kB\n", filas, double(bytes) / 1e3);
    const bool sinPerdidasSinIds = comprobar(*sinIds, "sin ids");
    const bool sinPerdidas = comprobar(*conIds, "con ids") && sinPerdidasSinIds;
    if (!paradosLimpios)
        std::printf("¡un servicio no terminó limpiamente! (su registro, junto a su base de datos en %s)\n",
                    dir.c_str());
    simularDias(dir);
    if (paradosLimpios)
        std::filesystem::remove_all(dir);
    return sinPerdidas && paradosLimpios ? 0 : 1;
}
