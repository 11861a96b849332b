// The order page of one table on a phone: a card of 40 groups of 50 articles and a
// document of 60 lines in a 360x740 window. Prints (a) the service's answers as bytes
// to the painted page, beside a bare page of as many plain buttons; (b) a tap on
// another group to painted, beside swapping the bare page's 50 buttons; (c) resident
// memory over 100 rounds of open a table, add an article, leave, against the
// reference service in a child process.
#include "aplicacion.h"
#include "app_controler.h"
#include "carta_controller.h"
#include "carta_page.h"
#include "mesas_controller.h"
#include "mesas_page.h"
#include "navegacion.h"
#include "pila_paginas.h"
#include "tarjeta_mesa.h"
#include "ventana_principal.h"

#include "en_par.h"
#include "medidas_pantalla.h"
#include "servicio_externo.h"
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace MedidasPantalla;

constexpr int kGrupos = 40;
constexpr int kArticulos = 50;
constexpr int kLineas = 60;
constexpr int kVueltas = 100;

const char *const kNombresGrupos[kGrupos] = {
    "Entrantes fríos", "Entrantes calientes", "Ensaladas", "Sopas y cremas", "Arroces", "Pastas",
    "Pescados", "Mariscos", "Carnes a la brasa", "Guisos de cuchara", "Tapas", "Raciones",
    "Bocadillos", "Hamburguesas", "Pizzas", "Verduras de temporada", "Huevos", "Embutidos ibéricos",
    "Quesos", "Postres caseros", "Helados", "Vinos tintos", "Vinos blancos", "Vinos rosados",
    "Cavas y champán", "Cervezas", "Refrescos", "Aguas", "Zumos naturales", "Cafés e infusiones",
    "Licores", "Cócteles", "Menú infantil", "Menú del día", "Sugerencias del chef", "Sin gluten",
    "Veganos", "Para compartir", "Desayunos", "Meriendas"};

const char *const kPlatos[] = {
    "Croquetas de jamón", "Patatas bravas", "Pulpo a la gallega", "Tortilla de patatas", "Flan",
    "Gazpacho andaluz", "Salmorejo cordobés con huevo y jamón", "Paella de marisco", "Caña",
    "Arroz negro con alioli", "Merluza en salsa verde", "Bacalao al pil-pil", "Lubina a la espalda",
    "Entrecot de ternera gallega", "Secreto ibérico", "Cochinillo asado al estilo de Segovia",
    "Fabada asturiana", "Cocido madrileño completo", "Pimientos de Padrón", "Calamares a la romana",
    "Boquerones en vinagre", "Ensaladilla rusa", "Berenjenas con miel de caña", "Huevos rotos con chistorra",
    "Tarta de queso", "Arroz con leche", "Crema catalana", "Torrijas", "Café solo", "Agua",
    "Solomillo de cerdo al whisky", "Rabo de toro estofado", "Zamburiñas a la plancha", "Navajas",
    "Carrillada ibérica al Pedro Ximénez con puré de patata trufado"};

const char *const kSufijos[] = {"", " a la plancha", " (media ración)", " de la casa",
                                " con patatas fritas y pimientos del piquillo", "", " gratinado",
                                " al estilo de la abuela con guarnición de temporada"};

std::string nombrePlato(int grupo, int articulo)
{
    constexpr int platos = int(std::size(kPlatos));
    constexpr int sufijos = int(std::size(kSufijos));
    return std::string(kPlatos[(grupo * 11 + articulo) % platos]) + kSufijos[(articulo * 3 + grupo) % sufijos];
}

std::string decimal(double valor)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.2f", valor);
    return texto;
}

// The card as the service answers it.
nlohmann::json carta()
{
    nlohmann::json grupos = nlohmann::json::array();
    for (int g = 0; g < kGrupos; ++g) {
        nlohmann::json articulos = nlohmann::json::array();
        for (int a = 0; a < kArticulos; ++a) {
            articulos.push_back({{"ID_Articulo", 100000 + g * 100 + a}, {"Nombre", nombrePlato(g, a)},
                                 {"EsCompuesto", false}, {"EsMenu", false}, {"PlatoDefecto", 1 + a % 3},
                                 {"SoloPeso", false}, {"DecUdsVentas", 0}, {"ID_GrupoCarta", g + 1}});
        }
        grupos.push_back({{"ID_Carta", g + 1}, {"Nombre", kNombresGrupos[g]}, {"Articulos", std::move(articulos)}});
    }
    return grupos;
}

// The document's lines as the service answers them.
nlohmann::json lineas()
{
    nlohmann::json lista = nlohmann::json::array();
    for (int i = 0; i < kLineas; ++i) {
        const int uds = 1 + i % 3;
        const double precio = 2.5 + (i % 9) * 1.75;
        lista.push_back({{"morlantID", 500 + i}, {"Nombre", nombrePlato(i % kGrupos, i)}, {"TipoLinea", 1},
                         {"FichaCompuestos", false}, {"FichaMenu", false}, {"Uds", double(uds)}, {"UdsRegalo", 0.0},
                         {"UdsPlato1", uds}, {"UdsPlato2", 0}, {"UdsPlato3", 0}, {"UdsPlato4", 0},
                         {"GestionaPlatos", true}, {"Importe", decimal(uds * precio)}, {"Precio", decimal(precio)},
                         {"DecUdsVentas", 0}});
    }
    return lista;
}

// As the connection reads an answer list into its records.
template<class R>
void leer(const std::string &bytes, QList<R> &destino)
{
    const nlohmann::json lista = nlohmann::json::parse(bytes);
    QList<R> leidos;
    leidos.reserve(qsizetype(lista.size()));
    for (const nlohmann::json &e : lista)
        leidos.append(R::fromJson(e));
    destino = std::move(leidos);
}

QPushButton *botonBase(const QString &texto, const QFont &fuente, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setFont(fuente);
    // As the page's cells: the column's width, not the text's.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return b;
}

QWidget *rejillaBase(const nlohmann::json &elementos, const QFont &fuente)
{
    auto *w = new QWidget;
    auto *rejilla = new QGridLayout(w);
    rejilla->setContentsMargins(4, 4, 4, 4);
    rejilla->setSpacing(4);
    rejilla->setAlignment(Qt::AlignTop);
    int n = 0;
    for (const nlohmann::json &e : elementos) {
        rejilla->addWidget(botonBase(QString::fromStdString(e.at("Nombre").get<std::string>()), fuente, w), n / 4, n % 4);
        ++n;
    }
    return w;
}

// The least Qt needs for the same first screen: the groups and the first group's
// articles as plain buttons in two scroll areas, and a label with the line count.
class PaginaBase final : public QWidget
{
public:
    PaginaBase(const std::string &bytesCarta, const std::string &bytesLineas, QWidget *padre)
        : QWidget(padre), m_carta(nlohmann::json::parse(bytesCarta))
    {
        m_fuenteGrupo.setPixelSize(15);
        m_fuenteArticulo.setPixelSize(15);
        m_fuenteArticulo.setBold(true);
        const std::size_t lineas = nlohmann::json::parse(bytesLineas).size();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        m_grupos = new QScrollArea(this);
        m_grupos->setWidgetResizable(true);
        m_grupos->setWidget(rejillaBase(m_carta, m_fuenteGrupo));
        m_grupos->setFixedHeight(int(kMovil.height() * 0.35));
        layout->addWidget(m_grupos);
        m_articulos = new QScrollArea(this);
        m_articulos->setWidgetResizable(true);
        m_articulos->setWidget(rejillaBase(m_carta.at(0).at("Articulos"), m_fuenteArticulo));
        layout->addWidget(m_articulos, 1);
        layout->addWidget(new QLabel(QStringLiteral("Número de artículos diferentes: %1").arg(lineas), this));
    }

    void mostrarGrupo(int grupo)
    {
        if (QWidget *viejo = m_articulos->takeWidget()) {
            viejo->hide();
            viejo->deleteLater();
        }
        m_articulos->setWidget(rejillaBase(m_carta.at(std::size_t(grupo)).at("Articulos"), m_fuenteArticulo));
    }

private:
    nlohmann::json m_carta;
    QFont m_fuenteGrupo;
    QFont m_fuenteArticulo;
    QScrollArea *m_grupos = nullptr;
    QScrollArea *m_articulos = nullptr;
};

long rssKiB()
{
    long paginas = 0, residentes = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    return residentes * (sysconf(_SC_PAGESIZE) / 1024);
}

// Waits on the event loop; false after 15 s, which no step on loopback takes.
bool esperar(const std::function<bool()> &hecho)
{
    QElapsedTimer reloj;
    reloj.start();
    // Wakes the loop now and then so that the deadline is seen even without events.
    QTimer latido;
    latido.start(100);
    while (!hecho()) {
        if (reloj.elapsed() > 15000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Whether the task ended, on the event loop and with the same deadline: an error
// dialog left open would otherwise keep the run waiting for ever.
bool esperarTarea(QCoro::Task<> tarea)
{
    bool listo = false;
    // Gone when a late task ends: the flag is not touched then.
    QObject testigo;
    QCoro::connect(std::move(tarea), &testigo, [&listo] { listo = true; });
    return esperar([&listo] { return listo; });
}

// Whether the task ended with true.
bool esperarTarea(QCoro::Task<bool> tarea)
{
    bool listo = false, resultado = false;
    QObject testigo;
    QCoro::connect(std::move(tarea), &testigo, [&listo, &resultado](bool r) {
        resultado = r;
        listo = true;
    });
    return esperar([&listo] { return listo; }) && resultado;
}

TarjetaMesa *tarjetaDe(QWidget *pagina, qint64 idMesa)
{
    for (TarjetaMesa *t : pagina->findChildren<TarjetaMesa *>()) {
        if (t->mesa().idMesa == idMesa && t->isVisible())
            return t;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    prepararPlataforma();
    QTemporaryDir dir;
    // In a process of its own: its database and request log are not the client's memory.
    carga::ServicioExterno servicio(dir.filePath(QStringLiteral("servicio.sqlite")).toStdString(),
                                    COMANDAS_SEMILLA_DEMO);
    if (servicio.puerto() <= 0) {
        std::fprintf(stderr, "no arranca el servicio de referencia %s\n", COMANDAS_SERVICIO_BIN);
        return 1;
    }
    QApplication app(argc, argv);
    GBL::rutaAjustes = dir.filePath(QStringLiteral("ajustes.ini"));
    {
        QSettings s(GBL::rutaAjustes, QSettings::IniFormat);
        s.setValue(QStringLiteral("url_server"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("puerto"), QString::number(servicio.puerto()));
        s.setValue(QStringLiteral("puesto_cam"), QStringLiteral("89"));
        s.setValue(QStringLiteral("puesto"), QStringLiteral("85"));
        s.setValue(QStringLiteral("cocina_cam"), QStringLiteral("86"));
    }
    PilaPaginas::s_transiciones = false;
    Aplicacion aplicacion;
    QCoro::waitFor(GBL::initPrefs());
    VentanaPrincipal *ventana = aplicacion.ventana();
    PilaPaginas *pila = ventana->pila();
    ventana->resize(kMovil);
    ventana->show();
    QWidget ventanaBase;
    auto *enBase = new QVBoxLayout(&ventanaBase);
    enBase->setContentsMargins(0, 0, 0, 0);
    ventanaBase.resize(kMovil);
    ventanaBase.show();
    QCoreApplication::processEvents();

    const std::string bytesCarta = carta().dump();
    const std::string bytesLineas = lineas().dump();
    GBL::rowAV.morlantID = 2;
    GBL::rowAV.nombre = QStringLiteral("Terraza");
    GBL::rowMesaActual.idMesa = 203;
    GBL::rowMesaActual.mesa = QStringLiteral("T3");
    GBL::rowMesaActual.estadoMesa = 1;

    // (a) from the answers' bytes, read as the connection reads them, to the painted page,
    // in pairs with the bare page (which goes first alternating): both see the same load.
    constexpr int kVeces = 11;
    std::vector<double> pagina, lectura, base, razones;
    CartaPage *abierta = nullptr;
    PaginaBase *paginaBase = nullptr;
    QElapsedTimer reloj;
    const auto abrirPagina = [&] {
        if (abierta)
            abierta->controller()->cerrarPagina();
        entreMedidas();
        reloj.restart();
        leer(bytesCarta, GBL::lstCarta);
        leer(bytesLineas, GBL::lstDocActual);
        lectura.push_back(msDesde(reloj));
        Navegacion::push(QLatin1String(Rutas::kCarta));
        pintarYa(ventana);
        const double ms = msDesde(reloj);
        abierta = qobject_cast<CartaPage *>(pila->paginaActual());
        return ms;
    };
    const auto abrirBase = [&] {
        if (paginaBase) {
            paginaBase->hide();
            paginaBase->deleteLater();
        }
        entreMedidas();
        reloj.restart();
        paginaBase = new PaginaBase(bytesCarta, bytesLineas, &ventanaBase);
        enBase->addWidget(paginaBase);
        paginaBase->show();
        pintarYa(&ventanaBase);
        return msDesde(reloj);
    };
    for (int i = 0; i < kVeces; ++i) {
        const auto [p, b] = enPar(i, abrirPagina, abrirBase);
        if (!abierta) {
            std::fprintf(stderr, "la página de la carta no se abrió\n");
            return 1;
        }
        pagina.push_back(p);
        base.push_back(b);
        razones.push_back(p / b);
    }
    std::sort(razones.begin(), razones.end());
    const double a = mediana(pagina), b = mediana(base);
    std::printf("Carta de %d grupos x %d artículos (%zu bytes) y documento de %d líneas (%zu bytes), ventana %dx%d\n",
                kGrupos, kArticulos, bytesCarta.size(), kLineas, bytesLineas.size(), kMovil.width(),
                kMovil.height());
    std::printf("(a) bytes -> página de la carta pintada: mediana %.1f ms (de ellos, leer las respuestas %.1f ms); "
                "página mínima de QPushButton: %.1f ms; razón por pareja min %.2f / mediana %.2f / max %.2f "
                "(objetivo <= 2)\n",
                a, mediana(lectura), b, razones.front(), mediana(razones), razones.back());

    // (b) a tap on another group, cycling through them, to painted.
    CartaController *k = abierta->controller();
    constexpr int kCambios = kGrupos - 1;
    std::vector<double> cambio, cambioBase, razonesCambio;
    for (int i = 1; i <= kCambios; ++i) {
        const int grupo = i % kGrupos;
        const auto enPagina = [&] {
            entreMedidas();
            reloj.restart();
            k->onClickGrupo(grupo);
            pintarYa(ventana);
            return msDesde(reloj);
        };
        const auto enBase = [&] {
            entreMedidas();
            reloj.restart();
            paginaBase->mostrarGrupo(grupo);
            pintarYa(&ventanaBase);
            return msDesde(reloj);
        };
        const auto [p, b] = enPar(i, enPagina, enBase);
        cambio.push_back(p);
        cambioBase.push_back(b);
        razonesCambio.push_back(p / b);
    }
    std::sort(razonesCambio.begin(), razonesCambio.end());
    const double c = mediana(cambio), d = mediana(cambioBase);
    std::printf("(b) otro grupo -> pintado: mediana %.1f ms; cambiar los %d QPushButton de la página mínima: %.1f ms; "
                "razón por pareja min %.2f / mediana %.2f / max %.2f (objetivo <= 2)\n",
                c, kArticulos, d, razonesCambio.front(), mediana(razonesCambio), razonesCambio.back());
    k->cerrarPagina();
    ventanaBase.hide();
    entreMedidas();
    GBL::lstCarta.clear();
    GBL::lstDocActual.clear();

    // (c) open a table, add an article, take it away again, leave; the tables page stays
    // open throughout, as a waiter's does. The area is one that asks for no diners. The
    // table is emptied each round, so that growth is the program's, not a growing document.
    const auto fallo = [](const char *paso, int vuelta) {
        std::fprintf(stderr, "(c) vuelta %d: no se pudo %s\n", vuelta, paso);
        return 1;
    };
    if (!esperarTarea(GBL::oCn->getAreasventa()))
        return fallo("leer las áreas", 0);
    const auto area = std::find_if(GBL::lstAV.cbegin(), GBL::lstAV.cend(),
                                   [](const DRowAreaVenta &av) { return av.gestionComensales != 1; });
    if (area == GBL::lstAV.cend())
        return fallo("encontrar un área que no pida comensales", 0);
    GBL::rowAV = *area;
    // As the areas page does before it opens the tables.
    if (!esperarTarea(GBL::oCn->getCarta()) || !esperarTarea(GBL::oCn->getMesasAndDocs()) || GBL::lstMesas.isEmpty())
        return fallo("leer la carta y las mesas", 0);
    const qint64 idMesa = GBL::lstMesas.constFirst().idMesa;
    const QString nombreMesa = GBL::lstMesas.constFirst().mesa;
    const DRowArticuloCarta articulo = GBL::lstCarta.constFirst().articulos.constFirst();
    Navegacion::push(QLatin1String(Rutas::kMesas));
    auto *mesas = qobject_cast<MesasPage *>(pila->paginaActual());
    if (!mesas || !esperar([mesas] { return !mesas->controller()->cargando(); }))
        return fallo("abrir las mesas", 0);
    MesasController *m = mesas->controller();
    pintarYa(ventana);
    long rss10 = 0, rss100 = 0, maximo = 0;
    std::vector<double> vueltas;
    for (int vuelta = 1; vuelta <= kVueltas; ++vuelta) {
        reloj.restart();
        TarjetaMesa *tarjeta = tarjetaDe(mesas, idMesa);
        if (!tarjeta)
            return fallo("encontrar la mesa", vuelta);
        tarjeta->click();
        if (!esperar([pila] { return qobject_cast<CartaPage *>(pila->paginaActual()) != nullptr; }))
            return fallo("abrir la mesa", vuelta);
        auto *cartaPage = qobject_cast<CartaPage *>(pila->paginaActual());
        pintarYa(ventana);
        CartaController *ck = cartaPage->controller();
        if (!esperarTarea(ck->onClickArticuloCarta(articulo)) || ck->procesando())
            return fallo("añadir el artículo", vuelta);
        pintarYa(ventana);
        for (const DRowArtDocActual &linea : QList<DRowArtDocActual>(GBL::lstDocActual)) {
            if (!esperarTarea(GBL::oCn->borrarArticulo(linea.morlantID)))
                return fallo("vaciar la mesa", vuelta);
        }
        // Reloaded once it redraws neither loading nor busy after the document was released.
        bool recargada = false;
        const auto conexion = QObject::connect(m, &Controlador::reconstruccionPedida, m, [m, &recargada] {
            if (!m->cargando() && !m->procesando())
                recargada = true;
        });
        const bool vuelto = esperarTarea(pila->volver())
                            && esperar([&] { return recargada && pila->paginaActual() == mesas; });
        QObject::disconnect(conexion);
        if (!vuelto)
            return fallo("volver a las mesas", vuelta);
        pintarYa(ventana);
        entreMedidas();
        vueltas.push_back(msDesde(reloj));
        const long rss = rssKiB();
        maximo = std::max(maximo, rss);
        if (vuelta == 10)
            rss10 = rss;
        if (vuelta == kVueltas)
            rss100 = rss;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("(c) %d vueltas de abrir mesa, añadir un artículo, quitarlo y volver (%s, mesa %s; una vuelta: mediana %.0f ms): "
                "memoria residente tras la vuelta 10: %ld KiB, tras la %d: %ld KiB (máxima %ld KiB, pico ru_maxrss %ld "
                "KiB); crecimiento %.1f %% (objetivo <= 5 %%)\n",
                kVueltas, qPrintable(GBL::rowAV.nombre), qPrintable(nombreMesa),
                mediana(vueltas), rss10, kVueltas, rss100, maximo, uso.ru_maxrss,
                100.0 * double(rss100 - rss10) / double(rss10));
    // The tables page refuses back while busy; it is idle now.
    esperarTarea(pila->volver());
    entreMedidas();
    return 0;
}
