// Load on the reference service over loopback: 50 waiter devices adding and changing
// lines while 5 kitchen stations poll every second, beside the same devices asking
// only for the data version (which touches no document), the two phases alternating
// in the same run. Ends by checking, from a fresh connection after the service has
// stopped, that every unit acknowledged with success is in the database file and that
// every line holds a price no later acknowledged change could have replaced.
#include "almacen/almacen.h"
#include "carga_servicio.h"
#include "http/servidor.h"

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

} // namespace

int main(int argc, char *argv[])
{
    const auto duracion = std::chrono::milliseconds(argc > 1 ? std::max(1, std::atoi(argv[1])) * 1000 : 5000);
    constexpr int kPares = 4;
    const auto fase = duracion / kPares;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-servicio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string fichero = (dir / "bench.sqlite").string();
    std::ifstream semillaFichero(COMANDAS_SEMILLA_DEMO);
    std::atomic<long long> anadidas{0};
    CambiosPrecio precios;
    std::vector<double> razonesRendimiento, razonesP99;
    Resultado base, trabajo;
    std::uint64_t escrituras = 0, lotes = 0;
    {
        servicio::Almacen almacen(fichero, nlohmann::json::parse(semillaFichero));
        servicio::Servidor servidor(almacen);
        const int puerto = servidor.enlazar("127.0.0.1", 0);
        servidor.atenderEnHilo();

        // Every device opens a table of the dining room (some share one, as waiters do).
        std::vector<long long> mesas;
        {
            std::lock_guard<std::mutex> lock(almacen.cerrojo());
            SQLite::Statement q(almacen.db(), "SELECT id FROM mesas WHERE area = 1 ORDER BY orden");
            while (q.executeStep())
                mesas.push_back(q.getColumn(0).getInt64());
        }
        httplib::Client preparar("127.0.0.1", puerto);
        for (int i = 0; i < kCamareros; ++i) {
            const auto r = preparar.Get(camarero(i) + "&prcs=2&av=1&comensales=2&id_mesa="
                                        + std::to_string(mesas[std::size_t(i) % mesas.size()]));
            if (!esOk(r)) {
                std::fprintf(stderr, "no se pudo abrir la mesa del dispositivo %d\n", i);
                return 1;
            }
        }

        // The phases alternate, so that both see the same machine; each pair gives a ratio.
        for (int par = 0; par < kPares; ++par) {
            const Resultado b = cargar(puerto, kCamareros, fase, [](Medidor &c, int i, long long) {
                const auto r = c.get(camarero(i) + "&prcs=23");
                return r && r->status == 200;
            });
            std::atomic<bool> cocinando{true};
            std::vector<std::thread> cocinas;
            for (int k = 0; k < kCocinas; ++k) {
                cocinas.emplace_back([&, k] {
                    httplib::Client c("127.0.0.1", puerto);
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
            const Resultado l = cargar(puerto, kCamareros, fase, [&anadidas, &precios](Medidor &c, int i, long long n) {
                if (n % 5 == 4) {
                    // A change of price on the device's first line: touches the document, not its units.
                    const auto lineas = c.get(camarero(i) + "&prcs=6");
                    if (!lineas || lineas->status != 200)
                        return false;
                    const auto j = nlohmann::json::parse(lineas->body, nullptr, false);
                    if (!j.is_array() || j.empty())
                        return true;
                    const long long linea = j.front().at("morlantID").get<long long>();
                    const double precio = precios.siguientePrecio();
                    char texto[32];
                    std::snprintf(texto, sizeof texto, "%.2f", precio);
                    const auto inicio = Reloj::now();
                    const bool ok = esOk(c.get(camarero(i) + "&prcs=7&accion=MODIFICAR&precio=" + texto
                                               + "&id_articulo=" + std::to_string(linea)));
                    precios.anotar(linea, {precio, inicio, Reloj::now()}, ok);
                    return ok;
                }
                const bool ok =
                    esOk(c.get(camarero(i) + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1"));
                if (ok)
                    ++anadidas;
                return ok;
            });
            cocinando = false;
            for (auto &t : cocinas)
                t.join();
            razonesRendimiento.push_back(l.porSegundo() / b.porSegundo());
            razonesP99.push_back(percentil(l.latenciasMs, 0.99) / std::max(0.001, percentil(b.latenciasMs, 0.99)));
            base.acumular(b);
            trabajo.acumular(l);
        }
        servidor.parar();
        escrituras = almacen.escriturasTotales();
        lotes = almacen.lotesConfirmados();
    }

    // Counted from a fresh connection once the service is gone: what a restart would find.
    double unidades = 0;
    long long preciosPerdidos = 0;
    {
        SQLite::Database db(fichero, SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT COALESCE(SUM(uds), 0) FROM lineas");
        q.executeStep();
        unidades = q.getColumn(0).getDouble();
        SQLite::Statement p(db, "SELECT id, precio FROM lineas");
        while (p.executeStep())
            preciosPerdidos += precios.valido(p.getColumn(0).getInt64(), p.getColumn(1).getDouble()) ? 0 : 1;
    }
    std::printf("%d dispositivos de camarero, %d cocinas sondeando cada segundo, %d pares de fases de %.1f s\n",
                kCamareros, kCocinas, kPares, double(fase.count()) / 1000.0);
    imprimir("versión de datos (base)", base);
    imprimir("líneas y sondeos de cocina", trabajo);
    std::printf("razón de rendimiento (mediana de %d pares) %.2f (objetivo >= 0.7), razón p99 %.2f (objetivo <= 3)\n",
                kPares, mediana(razonesRendimiento), mediana(razonesP99));
    std::printf("escrituras %llu en %llu lotes confirmados (%.1f por volcado a disco)\n", (unsigned long long)escrituras,
                (unsigned long long)lotes, double(escrituras) / double(std::max<std::uint64_t>(1, lotes)));
    std::printf("unidades confirmadas %lld, en la base de datos %.0f: %s\n", anadidas.load(), unidades,
                double(anadidas.load()) == unidades ? "no se perdió nada" : "¡PÉRDIDA O EXCESO!");
    std::printf("cambios de precio confirmados %lld en %zu líneas: %s\n", precios.confirmados(), precios.lineas(),
                preciosPerdidos == 0 ? "ningún precio perdido" : "¡PRECIO PERDIDO!");
    std::filesystem::remove_all(dir);
    return double(anadidas.load()) == unidades && preciosPerdidos == 0 ? 0 : 1;
}
