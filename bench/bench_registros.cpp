// Reading service answers into records, against parsing the same bytes with the
// bare JSON library, in the same run: a kitchen answer of 200 orders x 8 lines and
// a card of 40 groups x 50 articles.
#include "en_par.h"
#include "data_clases_gestion.h"
#include "data_clases_zelmora.h"

#include <QList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using J = nlohmann::json;
using Reloj = std::chrono::steady_clock;

// 1600 lines in all. Each mixes integers, decimals, text and a null, so reading a record meets
// several kinds of conversion.
std::string respuestaCocina()
{
    J pedidos = J::array();
    for (int p = 0; p < 200; ++p) {
        J lineas = J::array();
        for (int l = 0; l < 8; ++l) {
            lineas.push_back({{"idDocHotel", 1000 + p}, {"idUdsDestino", std::to_string(p) + "-" + std::to_string(l)},
                              {"idArticulo", 500 + l}, {"idArticuloCompuesto", 0}, {"tipoOrigen", 1},
                              {"nombre", "Solomillo a la pimienta " + std::to_string(l)}, {"nombreCompuesto", ""},
                              {"udsTotal", 2.0}, {"udsPreparadas", 0.0}, {"udsEnPreparacion", 1.0},
                              {"udsPlato1", 1.0}, {"udsPlato2", 1.0}, {"udsPlato3", 0.0}, {"udsPlato4", 0.0},
                              {"peso", 0}, {"esCompuesto", 0}, {"numeroCompuesto", 0}, {"numeroMenu", 0},
                              {"segundosModificacionCamarero", 125}, {"segundosModificacionCocina", 340},
                              {"uds", 2.0}, {"udsRegalo", 0.0}, {"precioCompuestoPadre", nullptr}, {"json", ""}});
        }
        pedidos.push_back({{"idDoc", 1000 + p}, {"plato", 0}, {"impresora", 1 + p % 4}, {"estadoMesa", 1},
                           {"hora", "13:05"}, {"areaventa", "Terraza"}, {"mesa", std::to_string(p)},
                           {"ocupantes", 4}, {"lCambio", false}, {"lColumnaPreparacion", true},
                           {"lColumnaPlatos", true}, {"idMesa", p}, {"total", 45.5}, {"mesaCompleta", false},
                           {"comandaList", lineas}});
    }
    // dump() without an indent writes no line breaks or padding, so the megabytes reported are
    // data rather than layout.
    return pedidos.dump();
}

// 2000 articles in all. An id is g * 100 + a, which cannot repeat while a group has at most 100:
// group 3, article 7 is 307.
std::string respuestaCarta()
{
    J grupos = J::array();
    for (int g = 0; g < 40; ++g) {
        J articulos = J::array();
        for (int a = 0; a < 50; ++a) {
            articulos.push_back({{"ID_Articulo", g * 100 + a}, {"Nombre", "Croquetas caseras de jamón " + std::to_string(a)},
                                 {"EsCompuesto", a % 7 == 0}, {"EsMenu", false}, {"PlatoDefecto", 1 + a % 2},
                                 {"SoloPeso", false}, {"DecUdsVentas", 0}, {"ID_GrupoCarta", g},
                                 {"PedirSecciones", false}});
        }
        grupos.push_back({{"ID_Carta", g}, {"Nombre", "Grupo " + std::to_string(g)}, {"Articulos", articulos}});
    }
    return grupos.dump();
}

// Runs f once and returns the milliseconds it took. The clock is monotonic, so a change of system
// time cannot distort the result.
template<class F>
double ms(F &&f)
{
    const auto inicio = Reloj::now();
    f();
    return std::chrono::duration<double, std::milli>(Reloj::now() - inicio).count();
}

// Takes its own copy, so the caller's order is kept. With an even count it returns the upper of
// the two middle values, and the list must not be empty.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The two phases alternate, each round a pair measured under the same load; the ratio
// reported is the median of the pairs' ratios, not a ratio of two medians taken apart.
template<class R>
void medir(const char *nombre, const std::string &bytes, int rondas)
{
    // Both sides add their sizes here and the last printf reads it, so the parsed results are used
    // and the work cannot be dropped as dead code.
    std::size_t sumidero = 0;
    std::vector<double> soloJson, registros, razones;
    for (int i = 0; i < rondas; ++i) {
        // The parsed document is destroyed before the clock is read again, so freeing it counts.
        // The other side likewise pays for freeing both its document and its records.
        const auto soloLeer = [&] { return ms([&] { sumidero += J::parse(bytes).size(); }); };
        const auto leerRegistros = [&] {
            return ms([&] {
                const J lista = J::parse(bytes);
                QList<R> leidos;
                // Reserving up front keeps regrowth of the list out of the measurement.
                leidos.reserve(qsizetype(lista.size()));
                for (const J &e : lista)
                    leidos.append(R::fromJson(e));
                sumidero += std::size_t(leidos.size());
            });
        };
        // Which goes first alternates: neither side always finds the caches warmed by the other.
        const auto [base, lectura] = enPar(i, soloLeer, leerRegistros);
        soloJson.push_back(base);
        registros.push_back(lectura);
        // A ratio of 1.5 means that building the records added half the time of the bare parse.
        razones.push_back(lectura / base);
    }
    // A megabyte is 1024 x 1024 bytes here, and times are turned into seconds for the rate: 2 MB
    // in 10 ms prints as 200 MB/s.
    const double mb = double(bytes.size()) / (1024.0 * 1024.0);
    const double a = mediana(soloJson), b = mediana(registros);
    std::printf("%s: %.2f MB\n", nombre, mb);
    std::printf("  JSON solo:        %7.2f ms  %7.1f MB/s\n", a, mb / (a / 1000.0));
    std::printf("  JSON + registros: %7.2f ms  %7.1f MB/s\n", b, mb / (b / 1000.0));
    // Sorted so that front and back are the minimum and maximum.
    std::sort(razones.begin(), razones.end());
    std::printf("  razón por pareja (%d): min %.2f / mediana %.2f / max %.2f (objetivo <= 1.5)%s\n", rondas,
                razones.front(), mediana(razones), razones.back(), sumidero ? "" : " ");
}

} // namespace

int main(int argc, char *argv[])
{
    // The argument sets the number of rounds, 31 by default. atoi gives 0 for text that is not a
    // number, which the floor raises to 3, so the medians always have data.
    const int rondas = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    medir<DRowComanda>("cocina 200 comandas x 8 líneas", respuestaCocina(), rondas);
    medir<DRowCarta>("carta 40 grupos x 50 artículos", respuestaCarta(), rondas);
    return 0;
}
