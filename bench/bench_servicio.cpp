// Load on the reference service over loopback: 50 waiter devices adding and changing
// lines while 5 kitchen stations poll every second, beside the same devices asking
// only for the data version (which touches no document), the phases alternating in the
// same run. The lines run twice a pair, in turns: on a service that keeps change ids, every
// change carrying one, and on one that does not. Ends by checking, from a fresh connection
// after the services have stopped, that every unit acknowledged with success is in its
// database file and that every line holds a price no later acknowledged change could have
// replaced; then fills a store of change ids with two simulated days of 50 devices to show
// what it holds and that it stays bounded.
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
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace carga;

constexpr int kCamareros = 50;
constexpr int kCocinas = 5;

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

// One service of the run, and what its devices were told.
struct Servicio : ServicioBanco
{
    using ServicioBanco::ServicioBanco;

    std::atomic<long long> anadidas{0};
    CambiosPrecio precios;
    Resultado lineas;
};

// Every device opens a table of the dining room (some share one, as waiters do).
bool abrirMesas(Servicio &s)
{
    std::vector<long long> mesas;
    {
        std::lock_guard<std::mutex> lock(s.almacen->cerrojo());
        SQLite::Statement q(s.almacen->db(), "SELECT id FROM mesas WHERE area = 1 ORDER BY orden");
        while (q.executeStep())
            mesas.push_back(q.getColumn(0).getInt64());
    }
    httplib::Client preparar("127.0.0.1", s.puerto);
    for (int i = 0; i < kCamareros; ++i) {
        const auto r = preparar.Get(s.cambio(camarero(i) + "&prcs=2&av=1&comensales=2&id_mesa="
                                             + std::to_string(mesas[std::size_t(i) % mesas.size()])));
        if (!esOk(r)) {
            std::fprintf(stderr, "no se pudo abrir la mesa del dispositivo %d\n", i);
            return false;
        }
    }
    return true;
}

// The devices add lines and change prices while the kitchens poll.
Resultado lineasYCocinas(Servicio &s, std::chrono::milliseconds fase)
{
    std::atomic<bool> cocinando{true};
    std::vector<std::thread> cocinas;
    for (int k = 0; k < kCocinas; ++k) {
        cocinas.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", s.puerto);
            c.set_keep_alive(false);
            const std::string puesto = k % 2 == 0 ? "85" : "86";
            while (cocinando) {
                c.Get("/WcfServiceLibraryMorlant/ZelmoraVextra?x=" + puesto + "&uuid=cocina-" + std::to_string(k)
                      + "&accion=GetComandaVextra&soloPendiente=0&chkSonido=1");
                for (int t = 0; t < 20 && cocinando; ++t)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    const Resultado l = cargar(s.puerto, kCamareros, fase, [&s](Medidor &c, int i, long long n) {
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
    cocinando = false;
    for (auto &t : cocinas)
        t.join();
    return l;
}

// Counted from a fresh connection once the service is gone: what a restart would find.
bool comprobar(const Servicio &s, const char *nombre)
{
    double unidades = 0;
    long long preciosPerdidos = 0;
    SQLite::Database db(s.fichero, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
    q.executeStep();
    unidades = q.getColumn(0).getDouble();
    SQLite::Statement p(db, "SELECT id, precio FROM lineas");
    while (p.executeStep())
        preciosPerdidos += s.precios.valido(p.getColumn(0).getInt64(), p.getColumn(1).getDouble()) ? 0 : 1;
    std::printf("%s: escrituras %llu en %llu lotes confirmados (%.1f por volcado a disco)\n", nombre,
                (unsigned long long)s.escrituras, (unsigned long long)s.lotes,
                double(s.escrituras) / double(std::max<std::uint64_t>(1, s.lotes)));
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
            for (int d = 0; d < kCamareros; ++d) {
                const std::int64_t momento = inicio + (dia - 1) * kDia + n * kDia / kCambiosPorDia;
                cambios.guardar(std::to_string(100 + d), "banco-" + std::to_string(d),
                                "dia" + std::to_string(dia) + "-" + std::to_string(n), n % 10 == 9 ? lineas : "\"OK\"",
                                momento);
            }
            t.commit();
        }
        std::lock_guard<std::mutex> lock(almacen.cerrojo());
        const servicio::CambiosHechos::Tamano t = cambios.tamano();
        std::printf("ids de cambio tras el día %d de %d dispositivos (%lld cambios cada uno): %lld filas, %.1f MB\n", dia,
                    kCamareros, kCambiosPorDia, (long long)t.filas, double(t.bytes) / 1e6);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const auto duracion = std::chrono::milliseconds(argc > 1 ? std::max(1, std::atoi(argv[1])) * 1000 : 16000);
    // Many short pairs: the machine's own swings from second to second hit both sides alike.
    constexpr int kPares = 32;
    const auto fase = duracion / kPares;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-servicio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> razonesRendimiento, razonesP99, razonesIds, razonesP99Ids;
    Resultado base;
    auto sinIds = std::make_unique<Servicio>(dir, "sin-ids.sqlite", false);
    auto conIds = std::make_unique<Servicio>(dir, "con-ids.sqlite", true);
    if (!abrirMesas(*sinIds) || !abrirMesas(*conIds))
        return 1;

    // The phases alternate, so that all see the same machine; each pair gives its ratios,
    // and which of the two services goes first changes from pair to pair.
    for (int par = 0; par < kPares; ++par) {
        const Resultado b = cargar(sinIds->puerto, kCamareros, fase, [](Medidor &c, int i, long long) {
            const auto r = c.get(camarero(i) + "&prcs=23");
            return r && r->status == 200;
        });
        Resultado sin, con;
        if (par % 2 == 0) {
            sin = lineasYCocinas(*sinIds, fase);
            con = lineasYCocinas(*conIds, fase);
        } else {
            con = lineasYCocinas(*conIds, fase);
            sin = lineasYCocinas(*sinIds, fase);
        }
        razonesRendimiento.push_back(sin.porSegundo() / b.porSegundo());
        razonesP99.push_back(percentil(sin.latenciasMs, 0.99) / std::max(0.001, percentil(b.latenciasMs, 0.99)));
        razonesIds.push_back(con.porSegundo() / sin.porSegundo());
        razonesP99Ids.push_back(percentil(con.latenciasMs, 0.99) / std::max(0.001, percentil(sin.latenciasMs, 0.99)));
        base.acumular(b);
        sinIds->lineas.acumular(sin);
        conIds->lineas.acumular(con);
    }
    servicio::CambiosHechos::Tamano guardados;
    {
        std::lock_guard<std::mutex> lock(conIds->almacen->cerrojo());
        guardados = servicio::CambiosHechos(*conIds->almacen).tamano();
    }
    sinIds->parar();
    conIds->parar();

    std::printf("%d dispositivos de camarero, %d cocinas sondeando cada segundo, %d pares de fases de %.1f s\n",
                kCamareros, kCocinas, kPares, double(fase.count()) / 1000.0);
    imprimir("versión de datos (base)", base);
    imprimir("líneas y sondeos de cocina", sinIds->lineas);
    imprimir("lo mismo con ids de cambio", conIds->lineas);
    std::printf("razón de rendimiento (mediana de %d pares) %.2f (objetivo >= 0.7), razón p99 %.2f (objetivo <= 3)\n",
                kPares, mediana(razonesRendimiento), mediana(razonesP99));
    imprimirIdsFrenteASinIds(razonesIds, razonesP99Ids);
    std::printf("ids de cambio guardados al acabar: %lld filas, %.1f kB\n", (long long)guardados.filas,
                double(guardados.bytes) / 1e3);
    const bool sinPerdidas = comprobar(*sinIds, "sin ids") && comprobar(*conIds, "con ids");
    simularDias(dir);
    std::filesystem::remove_all(dir);
    return sinPerdidas ? 0 : 1;
}
