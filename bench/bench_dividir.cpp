// A document of 200 lines through the split page on a phone (360x740), against a small
// loopback service that answers its lines and checkout data:
//   (a) 100 units moved one tap at a time, each tap to the painted page, beside moving the
//       same unit in plain records, recomputing the same total directly, and showing both
//       on a bare page of labels and buttons;
//   (b) "Facturar" to the checkout page painted with its data, beside fetching the same
//       answer with a plain request and painting it as bare labels.
#include "aplicacion.h"
#include "app_controler.h"
#include "caja_texto.h"
#include "checkout_controller.h"
#include "checkout_page.h"
#include "dividir_controller.h"
#include "dividir_page.h"
#include "navegacion.h"
#include "pila_paginas.h"
#include "ventana_principal.h"

#include "en_par.h"
#include "medidas_pantalla.h"
#include "servidor_local.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace MedidasPantalla;

// The step of 7 in movimientos() reaches every row because 7 and 200 share no factor, and main()
// refuses to measure unless the page has loaded exactly this many lines.
constexpr int kLineas = 200;
// Must not exceed the units that lineas() hands out (399 with 200 lines), or movimientos() would
// never finish.
constexpr int kMovidas = 100;

// Quantities and prices travel as text with two decimals, so 1 becomes "1.00".
std::string dec(double v)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.2f", v);
    return texto;
}

// One line in ten weighed, the rest of 1 to 3 units.
nlohmann::json lineas()
{
    const char *const nombres[] = {"Caña", "Croquetas de jamón", "Pulpo a la gallega", "Agua mineral",
                                   "Entrecot de ternera gallega con patatas", "Tarta de queso", "Café solo"};
    nlohmann::json lista = nlohmann::json::array();
    for (int i = 0; i < kLineas; ++i) {
        const double uds = 1 + i % 3;
        // Row 9 weighs 0.35 + 1 * 0.1 = 0.45 and row 19 weighs 0.65. Zero marks a line sold by
        // units, which is how Base::mover() tells the two apart.
        const double peso = i % 10 == 9 ? 0.35 + (i % 4) * 0.1 : 0.0;
        // Prices run from 1.10 to 11.30 and start again every 13 rows.
        const double precio = 1.1 + (i % 13) * 0.85;
        // The row number in the name keeps repeated dishes distinct. ImporteLinea is units by
        // price even on weighed lines: row 1 has 2 units at 1.95, so 3.90.
        lista.push_back({{"ID_Articulo", 1000 + i}, {"ID_ArticuloCompuesto", 0}, {"ID_ArticuloMenu", 0},
                         {"Nombre", std::string(nombres[i % 7]) + " " + std::to_string(i + 1)},
                         {"UdsTotal", dec(uds)}, {"UdsOrigen", dec(uds)}, {"UdsDestino", "0"}, {"Peso", dec(peso)},
                         {"Uds", dec(uds)}, {"UdsRegalo", "0"}, {"PrecioLinea", dec(precio)}, {"EsCompuesto", 0},
                         {"NumeroCompuesto", 0}, {"EsMenu", 0}, {"NumeroMenu", 0}, {"PrecioPadre", "0"},
                         {"ImporteLinea", dec(uds * precio)}});
    }
    return lista;
}

// The answer is an array holding a single object, which is why the bare version in (b) takes
// element 0. Its total is fixed and does not follow the units moved.
nlohmann::json datosCobro()
{
    nlohmann::json cobros = nlohmann::json::array();
    const char *const formas[] = {"Efectivo", "Tarjeta", "Bizum", "Vale", "Invitación de la casa"};
    for (int i = 0; i < 5; ++i)
        cobros.push_back({{"ID_Fpago", i + 1}, {"Nombre", formas[i]}, {"EsEfectivo", i == 0}, {"Importe", 0}});
    return nlohmann::json::array({{{"TipoStr", "Factura simplificada"}, {"TipoDoc", 4}, {"Fecha", "15/12/2026"},
                                   {"Serie", "T"}, {"Numero", 812}, {"Total", "123.45"}, {"Diferencia", 0},
                                   {"TipoCambio", 1}, {"Cambio", "0.00"}, {"Cobros", std::move(cobros)}}});
}

// Both answers are serialized before the server exists, so a request costs no JSON building and
// the handler only reads constant strings.
class Servicio
{
public:
    Servicio(std::string lineas, std::string cobro) : m_lineas(std::move(lineas)), m_cobro(std::move(cobro)) {}
    int puerto() const { return m_servidor.puerto(); }

private:
    const std::string m_lineas;
    const std::string m_cobro;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the
    // strings the handler reads through this exist for the whole life of the server.
    ServidorLocal m_servidor{[this](httplib::Server &http) {
        http.Get("/WcfServiceLibraryMorlant/Quorvel", [this](const httplib::Request &req, httplib::Response &res) {
            // Only prcs=15 gets the lines; any other value, or none, gets the checkout data.
            res.set_content(req.get_param_value("prcs") == "15" ? m_lineas : m_cobro, "application/json; charset=utf-8");
        });
    }};
};

// The same records and the same total, without the page.
struct Base
{
    struct Fila
    {
        double origen, destino, peso, precio;
        // Borrowed pointers: the buttons belong to the window's widget tree, so that window has to
        // outlive any call to mover().
        QPushButton *botonOrigen, *botonDestino;
    };
    std::vector<Fila> filas;
    QLabel *total = nullptr;

    Base(const nlohmann::json &lista, QWidget *ventana)
    {
        auto *area = new QScrollArea(ventana);
        auto *contenido = new QWidget;
        auto *rejilla = new QGridLayout(contenido);
        int n = 0;
        for (const nlohmann::json &l : lista) {
            const double uds = std::stod(l.at("Uds").get<std::string>());
            auto *origen = new QPushButton(QString::number(uds), contenido);
            auto *destino = new QPushButton(QStringLiteral("0"), contenido);
            rejilla->addWidget(new QLabel(QString::fromStdString(l.at("Nombre").get<std::string>()), contenido), n, 0);
            rejilla->addWidget(origen, n, 1);
            rejilla->addWidget(destino, n++, 2);
            filas.push_back({uds, 0, std::stod(l.at("Peso").get<std::string>()),
                             std::stod(l.at("PrecioLinea").get<std::string>()), origen, destino});
        }
        // The rows are already in the layout here, so the scroll area can size the content from
        // it. It also takes ownership of contenido, which had no parent until now.
        area->setWidget(contenido);
        total = new QLabel(QStringLiteral("0.0"), ventana);
        auto *columna = new QVBoxLayout(ventana);
        columna->addWidget(area, 1);
        columna->addWidget(total);
    }

    // Moves at most one unit: a remainder of 0.5 would move whole, and an empty row moves nothing
    // but still pays for the total and the repaint.
    void mover(int i)
    {
        Fila &f = filas[std::size_t(i)];
        const double m = std::min(1.0, f.origen);
        f.origen -= m;
        f.destino += m;
        double suma = 0;
        for (const Fila &g : filas) {
            // A weighed line counts its full weight once anything of it has moved, whatever the
            // units: row 9 adds 0.45 * 8.75 = 3.9375. Row 1 adds 1.95 for each unit moved.
            if (g.destino > 0)
                suma += (g.peso > 0 ? g.peso : g.destino) * g.precio;
        }
        f.botonOrigen->setText(QString::number(f.origen));
        f.botonDestino->setText(QString::number(f.destino));
        // Rounding to cents is applied to the sum, not to each row, so row 9 alone shows 3.94.
        total->setText(QString::number(std::round(suma * 100) / 100));
    }
};

// The rows to tap, each with units still on the document.
std::vector<int> movimientos(const nlohmann::json &lista)
{
    std::vector<int> filas;
    // Jumping 7 rows spreads the taps over the list: 0, 7, ... 196, then 203 wraps to 3. With 100
    // taps and 200 rows no row comes up twice.
    for (int i = 0; filas.size() < std::size_t(kMovidas); i = (i + 7) % kLineas) {
        const double uds = std::stod(lista.at(std::size_t(i)).at("Uds").get<std::string>());
        // A row is taken no more times than it has units, so every tap has something to move even
        // if kMovidas grows past the number of rows.
        if (std::count(filas.begin(), filas.end(), i) < uds)
            filas.push_back(i);
    }
    return filas;
}

} // namespace

int main(int argc, char *argv[])
{
    prepararPlataforma();
    const nlohmann::json lista = lineas();
    const std::string bytesCobro = datosCobro().dump();
    // Built before the application and so destroyed after it, which keeps the service answering
    // while pages are alive. Its port is also needed for the settings below.
    Servicio servicio(lista.dump(), bytesCobro);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    GBL::rutaAjustes = dir.filePath(QStringLiteral("ajustes.ini"));
    {
        // The inner block matters: QSettings writes its pending values to the file when destroyed,
        // so they are on disk before initPrefs() runs.
        QSettings s(GBL::rutaAjustes, QSettings::IniFormat);
        s.setValue(QStringLiteral("url_server"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("puerto"), QString::number(servicio.puerto()));
        s.setValue(QStringLiteral("puesto_cam"), QStringLiteral("89"));
    }
    PilaPaginas::s_transiciones = false;
    Aplicacion aplicacion;
    // Blocks until the coroutine ends; the globals below are assigned afterwards so that nothing
    // it loads can replace them.
    QCoro::waitFor(GBL::initPrefs());
    GBL::rowAV.nombre = QStringLiteral("Terraza");
    GBL::rowAV.preguntarFacturar = 0;
    GBL::rowMesaActual.mesa = QStringLiteral("T3");
    GBL::rowMesaActual.estadoMesa = 1;
    VentanaPrincipal *ventana = aplicacion.ventana();
    ventana->resize(kMovil);
    ventana->show();
    Navegacion::push(QLatin1String(Rutas::kDividir), {1});
    auto *pagina = qobject_cast<DividirPage *>(ventana->pila()->paginaActual());
    // A null page ends the wait at once, and the check below then reports it instead of waiting
    // ten seconds.
    esperarHasta([pagina] { return !pagina || !pagina->controller()->cargando(); }, 10000);
    // The wait can also end by timeout or with a short list, and timing fewer lines would give
    // figures that look better than they are.
    if (!pagina || GBL::lstDividirDoc.size() != kLineas) {
        std::fprintf(stderr, "la página de dividir no cargó sus %d líneas\n", kLineas);
        return 1;
    }
    // The first layout and paint happen here, outside the clock, so the first tap is not charged
    // for them.
    pintarYa(ventana);
    QWidget ventanaBase;
    ventanaBase.resize(kMovil);
    Base base(lista, &ventanaBase);
    ventanaBase.show();
    pintarYa(&ventanaBase);

    // (a) each tap, in a pair with the same move on the bare records (which goes first alternating).
    std::vector<double> pasos, pasosBase, razonesPaso;
    QElapsedTimer reloj;
    int n = 0;
    for (int fila : movimientos(lista)) {
        // The box is found by object name before the clock starts, so searching the widget tree is
        // not part of the tap.
        auto *origen = pagina->findChild<CajaTexto *>(QStringLiteral("origen%1").arg(fila));
        const auto tocar = [&] {
            entreMedidas();
            reloj.restart();
            origen->click();
            pintarYa(ventana);
            return msDesde(reloj);
        };
        const auto moverBase = [&] {
            entreMedidas();
            reloj.restart();
            base.mover(fila);
            pintarYa(&ventanaBase);
            return msDesde(reloj);
        };
        // The parity of n decides which goes first; t is the page's time and m the bare one's.
        const auto [t, m] = enPar(n++, tocar, moverBase);
        pasos.push_back(t);
        pasosBase.push_back(m);
        razonesPaso.push_back(t / m);
    }
    // Sorted so that front() and back() give the minimum and maximum printed below.
    std::sort(razonesPaso.begin(), razonesPaso.end());
    const double a = mediana(pasos), b = mediana(pasosBase);
    std::printf("Documento de %d líneas, ventana %dx%d; %d unidades movidas de una en una (total %.2f)\n", kLineas,
                kMovil.width(), kMovil.height(), kMovidas, pagina->controller()->total());
    std::printf("(a) toque -> página pintada: mediana %.2f ms (máximo %.2f); mover en registros, recalcular el total "
                "y pintar una página mínima: %.2f ms; razón por pareja min %.2f / mediana %.2f / max %.2f (objetivo <= 3)\n",
                a, *std::max_element(pasos.begin(), pasos.end()), b, razonesPaso.front(), mediana(razonesPaso),
                razonesPaso.back());

    // (b) "Facturar" to the checkout page with its data, painted; leaving it closes both
    // pages, so each round opens the split page again and moves one unit first.
    constexpr int kRondas = 7;
    std::vector<double> cobros, cobrosBase, razonesCobro;
    // One connection kept open, as the page's network access keeps its own.
    httplib::Client cliente("127.0.0.1", servicio.puerto());
    cliente.set_keep_alive(true);
    const auto cobroBase = [&] {
        entreMedidas();
        reloj.restart();
        const auto respuesta = cliente.Get("/WcfServiceLibraryMorlant/Quorvel?prcs=12");
        QWidget paginaCobro;
        paginaCobro.resize(kMovil);
        auto *columna = new QVBoxLayout(&paginaCobro);
        // A failed request becomes one empty object, which gives a page with no labels or buttons
        // instead of a parse error.
        const nlohmann::json datos = nlohmann::json::parse(respuesta ? respuesta->body : std::string("[{}]")).at(0);
        for (const auto &[clave, valor] : datos.items()) {
            if (clave != "Cobros")
                columna->addWidget(new QLabel(QString::fromStdString(clave + ": " + valor.dump()), &paginaCobro));
        }
        for (const nlohmann::json &f : datos.value("Cobros", nlohmann::json::array()))
            columna->addWidget(new QPushButton(QString::fromStdString(f.at("Nombre").get<std::string>()), &paginaCobro));
        paginaCobro.show();
        pintarYa(&paginaCobro);
        // The time is taken before the local window is destroyed, so tearing it down is not
        // counted.
        return msDesde(reloj);
    };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        // In pairs with the bare request, which goes first every other round.
        const double antes = ronda % 2 ? cobroBase() : -1;
        // Round 0 uses the page left open by (a), which already has units moved.
        if (ronda > 0) {
            Navegacion::push(QLatin1String(Rutas::kDividir), {1});
            // The earlier pointer refers to a page that salir() closed, so it has to be fetched
            // again.
            pagina = qobject_cast<DividirPage *>(ventana->pila()->paginaActual());
            esperarHasta([pagina] { return !pagina || !pagina->controller()->cargando(); }, 10000);
            pagina->controller()->clickOrigen(0);
            pintarYa(ventana);
        }
        entreMedidas();
        reloj.restart();
        pagina->controller()->facturar();
        CheckoutPage *cobro = nullptr;
        esperarHasta(
            [&] {
                // Looked up on every poll, since the checkout page may not be on top yet when
                // facturar() returns.
                cobro = qobject_cast<CheckoutPage *>(ventana->pila()->paginaActual());
                return cobro && !cobro->controller()->cargando();
            },
            10000);
        if (!cobro || cobro->controller()->cargando()) {
            std::fprintf(stderr, "el cobro no se abrió\n");
            return 1;
        }
        pintarYa(ventana);
        // Read before salir(), so closing the pages stays out of the figure.
        const double enPagina = msDesde(reloj);
        cobro->controller()->salir();
        const double enBase = antes >= 0 ? antes : cobroBase();
        cobros.push_back(enPagina);
        cobrosBase.push_back(enBase);
        razonesCobro.push_back(enPagina / enBase);
    }
    std::sort(razonesCobro.begin(), razonesCobro.end());
    const double c = mediana(cobros), d = mediana(cobrosBase);
    std::printf("(b) \"Facturar\" -> cobro pintado con sus datos: mediana %.2f ms; la misma respuesta pedida a mano "
                "y pintada como etiquetas: %.2f ms; razón por pareja min %.2f / mediana %.2f / max %.2f "
                "(objetivo <= 3)\n",
                c, d, razonesCobro.front(), mediana(razonesCobro), razonesCobro.back());
    entreMedidas();
    return 0;
}
