// Invoicing on the reference service over loopback: 20 waiter devices, each on a table of
// its own, opening it, ordering two lines, reading the checkout data, invoicing the
// document whole by card and leaving, over and over; beside the same devices asking only
// for the data version, the phases alternating in the same run. The rounds run twice a pair,
// in turns: on a service that keeps change ids, every change carrying one, and on one that
// does not. Ends by checking, from a fresh connection after the services have stopped, that
// every invoice acknowledged is in its database file, for what it was acknowledged,
// numbered without gaps or repeats.
#include "almacen/almacen.h"
#include "carga_servicio.h"
#include "peticion/cuerpo_post.h"
#include "servicio_banco.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace carga;

constexpr int kDispositivos = 20;
constexpr int kPares = 4;

struct Facturado
{
    std::atomic<long long> facturas{0};
    std::atomic<long long> centimos{0};
};

// One round of a device: a table opened, two lines, the checkout read, the invoice, leaving.
// The invoice's own latency goes apart.
struct Mesa
{
    long long id = 0;
    long long area = 0;
};

// One service of the run, with a table for each device in the areas that may invoice, and
// what its devices were told.
struct Servicio : ServicioBanco
{
    Servicio(const std::filesystem::path &dir, const char *nombre, bool ids) : ServicioBanco(dir, nombre, ids)
    {
        std::lock_guard<std::mutex> lock(almacen->cerrojo());
        SQLite::Statement q(almacen->db(), "SELECT m.id, m.area FROM mesas m JOIN areas a ON a.id = m.area"
                                           " WHERE a.puede_facturar <> 2 ORDER BY a.orden, m.orden");
        while (q.executeStep())
            mesas.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64()});
    }

    std::vector<Mesa> mesas;
    Facturado facturado;
    Resultado rondas, facturas;
};

bool ronda(Medidor &c, int i, Servicio &s, std::vector<double> &latenciasFactura)
{
    const std::string yo = camarero(i);
    const Mesa &mesa = s.mesas[std::size_t(i)];
    if (!esOk(c.get(s.cambio(yo + "&prcs=2&av=" + std::to_string(mesa.area) + "&comensales=2&id_mesa="
                             + std::to_string(mesa.id))))
        || !esOk(c.get(s.cambio(yo + "&prcs=7&accion=NUEVO&id_articulo=1001&flag_invitar=0&plato_cocina=1")))
        || !esOk(c.get(s.cambio(yo + "&prcs=7&accion=NUEVO&id_articulo=7004&flag_invitar=0&plato_cocina=0"))))
        return false;
    const auto datos = c.get(yo + "&TipoDoc=0&prcs=12");
    if (!datos || datos->status != 200)
        return false;
    const auto j = nlohmann::json::parse(datos->body, nullptr, false);
    if (!j.is_array() || j.empty())
        return false;
    const std::string total = j.front().at("Total").get<std::string>();
    servicio::CuerpoPost cuerpo;
    cuerpo.x = std::to_string(100 + i);
    cuerpo.uuid = "banco-" + std::to_string(i);
    cuerpo.prcs = 13;
    cuerpo.jsonCheckOut = "[{\"id_fpago\":2,\"tipoCambio\":0,\"importe\":" + total
                          + "},{\"id_fpago\":0,\"tipoCambio\":1,\"importe\":0.0}]";
    cuerpo.idCambio = s.nuevoId();
    const bool facturada = esOk(c.post("/WcfServiceLibraryMorlant/QuorvelPost", servicio::escribirCuerpoPost(cuerpo)));
    latenciasFactura.push_back(c.latenciasMs.back());
    if (facturada) {
        ++s.facturado.facturas;
        s.facturado.centimos += std::llround(std::stod(total) * 100);
    }
    return facturada && esOk(c.get(s.cambio(yo + "&prcs=5")));
}

// The rounds of every device for a phase: the rounds' figures, and the invoices' apart.
std::pair<Resultado, Resultado> rondas(Servicio &s, std::chrono::milliseconds fase)
{
    std::vector<std::vector<double>> propias(kDispositivos);
    const Resultado l = cargar(s.puerto, kDispositivos, fase, [&](Medidor &c, int i, long long) {
        return ronda(c, i, s, propias[std::size_t(i)]);
    });
    Resultado f;
    for (const auto &p : propias)
        f.latenciasMs.insert(f.latenciasMs.end(), p.begin(), p.end());
    f.peticiones = static_cast<long long>(f.latenciasMs.size());
    f.segundos = l.segundos;
    return {l, f};
}

// Counted from a fresh connection once the service is gone: what a restart would find.
bool comprobar(const Servicio &s, const char *nombre)
{
    long long guardadas = 0, centimos = 0, huecos = 0;
    SQLite::Database db(s.fichero, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*), COALESCE(SUM(total), 0) FROM facturas");
    q.executeStep();
    guardadas = q.getColumn(0).getInt64();
    centimos = q.getColumn(1).getInt64();
    // Per series, as many invoices as the highest number: none skipped, none twice.
    SQLite::Statement n(db, "SELECT COALESCE(SUM(n != maximo), 0) FROM (SELECT COUNT(DISTINCT numero) AS n,"
                            " MAX(numero) AS maximo FROM facturas GROUP BY serie)");
    n.executeStep();
    huecos = n.getColumn(0).getInt64();
    std::printf("%s: escrituras %llu en %llu lotes confirmados (%.1f por volcado a disco)\n", nombre,
                (unsigned long long)s.escrituras, (unsigned long long)s.lotes,
                double(s.escrituras) / double(std::max<std::uint64_t>(1, s.lotes)));
    const bool cuadra = guardadas == s.facturado.facturas.load() && centimos == s.facturado.centimos.load() && huecos == 0;
    std::printf("%s: facturas confirmadas %lld por %.2f, en la base de datos %lld por %.2f, numeración %s: %s\n", nombre,
                s.facturado.facturas.load(), double(s.facturado.centimos.load()) / 100.0, guardadas,
                double(centimos) / 100.0, huecos == 0 ? "sin huecos ni repeticiones" : "¡CON HUECOS O REPETICIONES!",
                cuadra ? "no se perdió nada" : "¡NO CUADRA!");
    return cuadra;
}

} // namespace

int main(int argc, char *argv[])
{
    const auto duracion = std::chrono::milliseconds(argc > 1 ? std::max(1, std::atoi(argv[1])) * 1000 : 8000);
    const auto fase = duracion / kPares;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-facturas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> razonesRendimiento, razonesP99, razonesIds, razonesP99Ids;
    Resultado base;
    auto sinIds = std::make_unique<Servicio>(dir, "sin-ids.sqlite", false);
    auto conIds = std::make_unique<Servicio>(dir, "con-ids.sqlite", true);
    if (sinIds->mesas.size() < std::size_t(kDispositivos)) {
        std::fprintf(stderr, "la semilla tiene %zu mesas que facturan; hacen falta %d\n", sinIds->mesas.size(),
                     kDispositivos);
        return 1;
    }
    // The rounds run on both services each pair, which first changing from pair to pair.
    for (int par = 0; par < kPares; ++par) {
        const Resultado b = cargar(sinIds->puerto, kDispositivos, fase, [](Medidor &c, int i, long long) {
            const auto r = c.get(camarero(i) + "&prcs=23");
            return r && r->status == 200;
        });
        std::pair<Resultado, Resultado> sin, con;
        if (par % 2 == 0) {
            sin = rondas(*sinIds, fase);
            con = rondas(*conIds, fase);
        } else {
            con = rondas(*conIds, fase);
            sin = rondas(*sinIds, fase);
        }
        razonesRendimiento.push_back(sin.first.porSegundo() / b.porSegundo());
        razonesP99.push_back(percentil(sin.second.latenciasMs, 0.99) / std::max(0.001, percentil(b.latenciasMs, 0.99)));
        razonesIds.push_back(con.first.porSegundo() / sin.first.porSegundo());
        razonesP99Ids.push_back(percentil(con.first.latenciasMs, 0.99)
                                / std::max(0.001, percentil(sin.first.latenciasMs, 0.99)));
        base.acumular(b);
        sinIds->rondas.acumular(sin.first);
        sinIds->facturas.acumular(sin.second);
        conIds->rondas.acumular(con.first);
        conIds->facturas.acumular(con.second);
    }
    sinIds->parar();
    conIds->parar();

    std::printf("%d dispositivos de camarero facturando, %d pares de fases de %.1f s\n", kDispositivos, kPares,
                double(fase.count()) / 1000.0);
    imprimir("versión de datos (base)", base);
    imprimir("rondas de facturación", sinIds->rondas);
    imprimir("  de ellas, facturar", sinIds->facturas);
    imprimir("rondas con ids de cambio", conIds->rondas);
    imprimir("  de ellas, facturar", conIds->facturas);
    std::printf("razón de rendimiento (mediana de %d pares) %.2f (objetivo >= 0.5), razón p99 de facturar %.2f "
                "(objetivo <= 3)\n",
                kPares, mediana(razonesRendimiento), mediana(razonesP99));
    std::printf("razón p99 de toda la ronda %.2f\n",
                percentil(sinIds->rondas.latenciasMs, 0.99) / std::max(0.001, percentil(base.latenciasMs, 0.99)));
    imprimirIdsFrenteASinIds(razonesIds, razonesP99Ids);
    const bool cuadra = comprobar(*sinIds, "sin ids") && comprobar(*conIds, "con ids");
    std::filesystem::remove_all(dir);
    return cuadra ? 0 : 1;
}
