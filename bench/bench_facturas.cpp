// Invoicing on the reference service, run as its own process, over loopback: waiter devices
// (50 unless told), each on a table of its own, opening it, ordering two lines, reading the
// checkout data, invoicing the document whole by card and leaving, over and over. Invoicing
// is bound by durable flushes, so the baseline is the disk's own rate of durable commits: a
// bare SQLite write-ahead log in the same folder committing one small row at a time, from
// as many devices. The rounds run on a service that keeps change ids, every change carrying
// one, and on one that does not; the order of a pair's three phases changes from pair to
// pair. Each device keeps one client for the whole run. Ends by checking, from the database
// files once the services have stopped, that every invoice acknowledged is there, for what
// it was acknowledged, numbered without gaps or repeats.
//
//   bench_facturas [segundos] [dispositivos] [--abierto RONDAS_POR_SEGUNDO]
//
// --abierto: an open loop, each device's rounds (and the baseline's commits) due that many
// times a second whatever the answers do, each timed from when it was due.
#include "carga_servicio.h"
#include "peticion/cuerpo_post.h"
#include "servicio_banco.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace carga;

constexpr int kPares = 16;

struct Facturado
{
    std::atomic<long long> facturas{0};
    std::atomic<long long> centimos{0};
};

struct Mesa
{
    long long id = 0;
    long long area = 0;
};

// The demo restaurant, with tables enough in the areas that invoice for each device to
// have one of its own: the extra ones in the first such area. Written into `dir`.
std::string semillaConMesas(const std::filesystem::path &dir, int mesas)
{
    std::ifstream demo(COMANDAS_SEMILLA_DEMO);
    nlohmann::json semilla = nlohmann::json::parse(demo);
    long long ultimoId = 0;
    int queFacturan = 0;
    nlohmann::json *primera = nullptr;
    for (auto &area : semilla.at("areas")) {
        for (const auto &m : area.at("mesas"))
            ultimoId = std::max(ultimoId, m.at("id").get<long long>());
        if (area.value("puedeFacturar", 0) != 2) {
            queFacturan += int(area.at("mesas").size());
            primera = primera ? primera : &area;
        }
    }
    for (int n = 1; primera && queFacturan < mesas; ++n, ++queFacturan)
        primera->at("mesas").push_back({{"id", ++ultimoId}, {"nombre", std::to_string(n).insert(0, 1, 'B')}});
    const std::string fichero = (dir / "semilla.json").string();
    std::ofstream(fichero) << semilla.dump();
    return fichero;
}

// One service of the run, its devices' clients, a table for each device in the areas that
// may invoice, and what its devices were told.
struct Servicio : ServicioBanco
{
    Servicio(const std::filesystem::path &dir, const char *nombre, bool ids, const std::string &semilla,
             int dispositivos)
        : ServicioBanco(dir, nombre, ids, semilla), camareros(puerto(), dispositivos)
    {
        if (puerto() <= 0)
            return;
        // The areas as the service lists them, in order, and the tables of those that invoice.
        const auto r = camareros[0].Get(camarero(0) + "&prcs=0");
        const auto areas = r && r->status == 200 ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
        if (!areas.is_array())
            return;
        for (const auto &a : areas) {
            if (a.at("PuedeFacturar").get<std::string>() == "2")
                continue;
            const long long area = std::stoll(a.at("morlantID").get<std::string>());
            for (const long long mesa : mesasDelArea(camareros[0], camarero(0), area))
                mesas.push_back({mesa, area});
        }
    }

    Dispositivos camareros;
    std::vector<Mesa> mesas;
    Facturado facturado;
    Resultado rondas, facturas;
};

// The disk's own rate of durable commits: a bare SQLite database in a write-ahead log synced
// on every commit (FULL: what the store's flush after each of its batches makes sure of),
// one connection, one transaction of one small row at a time.
class ConfirmacionesDesnudas
{
public:
    explicit ConfirmacionesDesnudas(const std::string &fichero)
        : m_db(abrir(fichero)), m_insertar(m_db, "INSERT INTO confirmaciones(dispositivo, ronda) VALUES(?, ?)")
    {
    }

    // Devices take turns in the order they came: a plain mutex lets the one that just
    // committed take it again, and its starved rivals would swell the baseline's p99.
    bool confirmar(int dispositivo, long long ronda)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::condition_variable miTurno;
        m_cola.push_back(&miTurno);
        miTurno.wait(lock, [&] { return !m_ocupada && m_cola.front() == &miTurno; });
        m_cola.pop_front();
        m_ocupada = true;
        lock.unlock();
        {
            SQLite::Transaction t(m_db);
            m_insertar.bind(1, dispositivo);
            m_insertar.bind(2, std::int64_t(ronda));
            m_insertar.exec();
            m_insertar.reset();
            t.commit();
        }
        lock.lock();
        m_ocupada = false;
        if (!m_cola.empty())
            m_cola.front()->notify_one();
        return true;
    }

private:
    static SQLite::Database abrir(const std::string &fichero)
    {
        SQLite::Database db(fichero, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("PRAGMA synchronous=FULL");
        db.exec("CREATE TABLE IF NOT EXISTS confirmaciones(id INTEGER PRIMARY KEY, dispositivo INTEGER NOT NULL,"
                " ronda INTEGER NOT NULL)");
        return db;
    }

    std::mutex m_mutex;
    std::deque<std::condition_variable *> m_cola;
    bool m_ocupada = false;
    SQLite::Database m_db;
    SQLite::Statement m_insertar;
};

// One round of a device: its table opened, two lines, the checkout read, the invoice, leaving.
// The invoice's own latency goes apart.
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

// The rounds of every device for a phase: the rounds' figures, and the invoices' apart
// (their failures the invoices not acknowledged).
std::pair<Resultado, Resultado> rondas(Servicio &s, double pasosPorSegundo, std::chrono::milliseconds fase)
{
    const int dispositivos = s.camareros.cuantos();
    std::vector<std::vector<double>> propias(static_cast<std::size_t>(dispositivos));
    const long long antes = s.facturado.facturas;
    const Resultado l = cargar(s.camareros, pasosPorSegundo, fase, [&](Medidor &c, int i, long long) {
        return ronda(c, i, s, propias[std::size_t(i)]);
    });
    Resultado f;
    for (const auto &p : propias)
        f.latenciasMs.insert(f.latenciasMs.end(), p.begin(), p.end());
    f.peticiones = static_cast<long long>(f.latenciasMs.size());
    f.fallos = f.peticiones - (s.facturado.facturas - antes);
    f.segundos = l.segundos;
    return {l, f};
}

// Invoices acknowledged a second.
double facturasPorSegundo(const Resultado &f)
{
    return double(f.peticiones - f.fallos) / f.segundos;
}

// Counted from the file once the service is gone: what a restart would find.
bool comprobar(const Servicio &s, const char *nombre)
{
    long long guardadas = 0, centimos = 0, huecos = 0;
    SQLite::Database db(s.fichero(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*), COALESCE(SUM(total), 0) FROM facturas");
    q.executeStep();
    guardadas = q.getColumn(0).getInt64();
    centimos = q.getColumn(1).getInt64();
    // Per series, as many invoices as the highest number: none skipped, none twice.
    SQLite::Statement n(db, "SELECT COALESCE(SUM(n != maximo), 0) FROM (SELECT COUNT(DISTINCT numero) AS n,"
                            " MAX(numero) AS maximo FROM facturas GROUP BY serie)");
    n.executeStep();
    huecos = n.getColumn(0).getInt64();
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
    Argumentos args;
    if (!leerArgumentos(argc, argv, 16, args))
        return 64;
    const double ritmoPasos = args.pasosPorSegundo;
    const int dispositivos = args.dispositivos;
    const auto fase = args.duracion / kPares;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-facturas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> razonesRendimiento, razonesP99, razonesRendimientoConIds, razonesP99ConIds, razonesIds,
        razonesP99Ids;
    Resultado base;
    const std::string semilla = semillaConMesas(dir, dispositivos);
    auto sinIds = std::make_unique<Servicio>(dir, "sin-ids.sqlite", false, semilla, dispositivos);
    auto conIds = std::make_unique<Servicio>(dir, "con-ids.sqlite", true, semilla, dispositivos);
    if (sinIds->puerto() <= 0 || conIds->puerto() <= 0) {
        std::fprintf(stderr, "no arranca el servicio de referencia %s\n", COMANDAS_SERVICIO_BIN);
        return 1;
    }
    if (sinIds->mesas.size() < std::size_t(dispositivos) || conIds->mesas.size() < std::size_t(dispositivos)) {
        std::fprintf(stderr, "el servicio tiene %zu mesas que facturan; hacen falta %d\n", sinIds->mesas.size(),
                     dispositivos);
        return 1;
    }
    ConfirmacionesDesnudas desnudas((dir / "desnuda.sqlite").string());
    const auto confirmaciones = [&] {
        return cargar(dispositivos, ritmoPasos, fase, [&desnudas](Medidor &c, int i, long long n) {
            return c.medir([&] { return desnudas.confirmar(i, n); });
        });
    };
    const char *const conexionesDelServicio = conexiones(sinIds->camareros[0].Get(camarero(0) + "&prcs=23"));
    // Each side once before counting: a fresh process's first requests pay for its cold caches.
    confirmaciones();
    rondas(*sinIds, ritmoPasos, fase);
    rondas(*conIds, ritmoPasos, fase);

    // The phases alternate, so that all see the same machine and disk; each pair gives its
    // ratios, and the order of its three phases changes from pair to pair.
    for (int par = 0; par < kPares; ++par) {
        Resultado b;
        std::pair<Resultado, Resultado> sin, con;
        for (const int lado : ordenDelPar(par, 3)) {
            if (lado == 0)
                b = confirmaciones();
            else if (lado == 1)
                sin = rondas(*sinIds, ritmoPasos, fase);
            else
                con = rondas(*conIds, ritmoPasos, fase);
        }
        razonesRendimiento.push_back(facturasPorSegundo(sin.second) / b.porSegundo());
        razonesP99.push_back(razonP99(sin.second, b));
        razonesRendimientoConIds.push_back(facturasPorSegundo(con.second) / b.porSegundo());
        razonesP99ConIds.push_back(razonP99(con.second, b));
        razonesIds.push_back(con.first.porSegundo() / sin.first.porSegundo());
        razonesP99Ids.push_back(razonP99(con.first, sin.first));
        base.acumular(b);
        sinIds->rondas.acumular(sin.first);
        sinIds->facturas.acumular(sin.second);
        conIds->rondas.acumular(con.first);
        conIds->facturas.acumular(con.second);
    }
    const bool sinIdsParadoLimpio = sinIds->proceso.parar();
    const bool paradosLimpios = conIds->proceso.parar() && sinIdsParadoLimpio;

    std::printf("%d dispositivos de camarero facturando, %d pares de fases de %.1f s,\n%s;\n"
                "el servicio, en un proceso aparte;\n%s\n",
                dispositivos, kPares, double(fase.count()) / 1000.0, ritmo(args).c_str(), conexionesDelServicio);
    imprimir("confirmaciones SQLite (base)", base);
    imprimir("rondas de facturación", sinIds->rondas);
    imprimir("  de ellas, facturar", sinIds->facturas);
    imprimir("rondas con ids de cambio", conIds->rondas);
    imprimir("  de ellas, facturar", conIds->facturas);
    std::printf("facturas por segundo %.0f sin ids, %.0f con ids; confirmaciones por segundo %.0f\n",
                facturasPorSegundo(sinIds->facturas), facturasPorSegundo(conIds->facturas), base.porSegundo());
    imprimirRazones("facturas frente a confirmaciones desnudas", razonesRendimiento, ">= 0.9", razonesP99, "<= 3");
    imprimirRazones("lo mismo con ids de cambio", razonesRendimientoConIds, ">= 0.9", razonesP99ConIds, "<= 3");
    imprimirIdsFrenteASinIds(razonesIds, razonesP99Ids);
    const bool cuadraSinIds = comprobar(*sinIds, "sin ids");
    const bool cuadra = comprobar(*conIds, "con ids") && cuadraSinIds;
    if (!paradosLimpios)
        std::printf("¡un servicio no terminó limpiamente! (su registro, junto a su base de datos en %s)\n",
                    dir.c_str());
    else
        std::filesystem::remove_all(dir);
    return cuadra && paradosLimpios ? 0 : 1;
}
