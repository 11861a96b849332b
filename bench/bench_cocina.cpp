// The kitchen screen under a busy evening: 150 orders of 6 lines on a 1920x1080
// window (bench_cocina [segundos en reposo] [comandas]: 600 is a banquet). Prints (a) answer to painted page beside reading the same bytes and painting
// the visible cards' texts and boxes straight onto an image, and the whole poll,
// (b) which widgets repaint after a mark on one card, (c) processor time while idle
// with the countdown running, (d) peak memory of the page alone (a process of its own,
// polling this one) beside the bare Qt window at the same size, (e) a poll that brings nothing new
// and (f) one that changes one order: processor time and what repaints, (g) the whole
// poll from request to painted page, (h) a key's mark beside a tap's, to the repainted card, and
// (i) the all-day panel's share of a poll.
#include "aplicacion.h"
#include "app_controler.h"
#include "barra_deshacer.h"
#include "cocina_controller.h"
#include "cocina_page.h"
#include "contenido_zona.h"
#include "lista_totales.h"
#include "mesa_widget.h"
#include "panel_totales.h"
#include "zonas_widget.h"
#include "pila_paginas.h"
#include "ventana_principal.h"

#include "en_par.h"
#include "medidas_pantalla.h"
#include "servidor_local.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <ctime>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using MedidasPantalla::entreMedidas;
using MedidasPantalla::pintarYa;

// A busy evening by default; a banquet is a second argument (600).
int g_comandas = 150;
constexpr int kLineas = 6;

const char *const kPlatos[] = {"Croquetas de jamón", "Ensalada de ventresca y pimientos asados", "Entrecot a la brasa",
                               "Merluza en salsa verde", "Tarta de queso", "Pulpo a la brasa con cachelos",
                               "Patatas bravas", "Solomillo de ternera al punto"};

// The orders of printers primera .. primera + 3; the line with id marcada has a unit in preparation.
nlohmann::json respuesta(int marcada, int primera = 1)
{
    nlohmann::json comandas = nlohmann::json::array();
    for (int c = 0; c < g_comandas; ++c) {
        nlohmann::json lineas = nlohmann::json::array();
        for (int l = 0; l < kLineas; ++l) {
            const int id = c * kLineas + l;
            lineas.push_back({{"idDocHotel", c + 1}, {"idUdsDestino", std::to_string(id)}, {"idArticulo", 1000 + l},
                              {"idArticuloCompuesto", 0}, {"tipoOrigen", 1}, {"nombre", kPlatos[(c + l) % 8]},
                              {"nombreCompuesto", ""}, {"udsTotal", 2.0}, {"udsPreparadas", 0.0},
                              {"udsEnPreparacion", id == marcada ? 1.0 : 0.0}, {"udsPlato1", 1.0}, {"udsPlato2", 1.0},
                              {"udsPlato3", 0.0}, {"udsPlato4", 0.0}, {"peso", 0.0}, {"esCompuesto", 0},
                              {"numeroCompuesto", 0}, {"numeroMenu", 0}, {"segundosModificacionCamarero", 0},
                              {"segundosModificacionCocina", 60 * (c % 40) + l}});
        }
        comandas.push_back({{"idDoc", c + 1}, {"plato", 0}, {"impresora", primera + c % 4}, {"estadoMesa", c % 17 ? 1 : 9},
                            {"hora", "21:15"}, {"areaventa", c % 3 ? "Comedor" : "Terraza"},
                            {"mesa", std::to_string(c + 1)}, {"ocupantes", 2 + c % 5}, {"lCambio", false},
                            {"lColumnaPreparacion", c % 4 < 2}, {"lColumnaPlatos", true},
                            {"comandaList", std::move(lineas)}});
    }
    return comandas;
}

// The service for this run: answers the kitchen poll with the current answer.
class Servicio
{
public:
    Servicio() : m_respuesta(respuesta(-1).dump()) {}
    void poner(std::string respuesta)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_respuesta = std::move(respuesta);
    }
    // From now on each poll gets the other of the two: every poll draws the whole page anew.
    void alternar(std::string otra)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_otra = std::move(otra);
    }
    std::string actual()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_respuesta;
    }
    int puerto() const { return m_servidor.puerto(); }

private:
    std::mutex m_mutex;
    std::string m_respuesta;
    std::string m_otra;
    // Last: it answers from the members above as soon as it is built.
    ServidorLocal m_servidor{[this](httplib::Server &http) {
        http.Get("/WcfServiceLibraryMorlant/ZelmoraVextra", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (req.get_param_value("accion") == "actualizar_comanda") {
                m_respuesta = respuesta(std::stoi(req.get_param_value("id"))).dump();
                res.set_content("\"OK\"", "application/json");
                return;
            }
            res.set_content(m_respuesta, "application/json; charset=utf-8");
            if (!m_otra.empty())
                std::swap(m_respuesta, m_otra);
        });
    }};
};

// From the same bytes: parsed with the bare JSON library, then the same texts and boxes
// as the zone page painted straight onto an image, for the cards the screen shows only.
double pintarBase(const std::string &bytes, const QList<DRowComanda> &zona, int columnas)
{
    QElapsedTimer reloj;
    reloj.start();
    volatile std::size_t leidas = nlohmann::json::parse(bytes).size();
    (void)leidas;
    QImage imagen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const int ancho = (1920 - 16 - 8 * (columnas - 1)) / columnas;
    std::vector<int> alturas(std::size_t(columnas), 120);
    QFont cabecera;
    cabecera.setPixelSize(20);
    QFont nombre;
    nombre.setPixelSize(16);
    nombre.setBold(true);
    QFont pequena;
    pequena.setPixelSize(13);
    pequena.setBold(true);
    QFont cifras;
    cifras.setPixelSize(14);
    cifras.setBold(true);
    // The same speed-ups the page uses, so that only the widgets make the difference.
    for (QFont *f : {&cabecera, &nombre, &pequena, &cifras})
        f->setStyleStrategy(QFont::PreferNoShaping);
    for (const DRowComanda &c : zona) {
        const auto col = std::min_element(alturas.begin(), alturas.end());
        // Every column is past the bottom of the screen: nothing further is seen.
        if (*col >= imagen.height())
            break;
        const int x = 8 + int(col - alturas.begin()) * (ancho + 8);
        int y = *col;
        // Header: area, table in purple, the rest.
        p.fillRect(x, y, ancho, 35, QColor(0xBB, 0xDE, 0xFB));
        p.setFont(cabecera);
        p.setPen(Qt::black);
        const QString area = c.areaventa + QStringLiteral(": ");
        p.drawText(QPointF(x + 4, y + 25), area);
        const qreal xMesa = x + 4 + p.fontMetrics().horizontalAdvance(area);
        p.setPen(QColor(0x9C, 0x27, 0xB0));
        p.drawText(QPointF(xMesa, y + 25), c.mesa);
        p.setPen(Qt::black);
        p.drawText(QPointF(xMesa + p.fontMetrics().horizontalAdvance(c.mesa), y + 25),
                   QStringLiteral(" Com: ") + QString::number(c.ocupantes) + QStringLiteral(" [") + c.hora
                       + QStringLiteral("]  I: ") + QString::number(c.impresora));
        y += 35;
        for (const DRowComandaList &l : c.lstPlatos) {
            const int articulo = ancho - 4 * 40;
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(x, y, ancho, 48);
            for (int k = 1; k <= 4; ++k)
                p.drawLine(x + articulo + (k - 1) * 40, y, x + articulo + (k - 1) * 40, y + 48);
            // Name, then its age in a smaller coloured font.
            p.setFont(nombre);
            QRectF usado;
            p.drawText(QRectF(x + 4, y + 4, articulo - 8, 40), Qt::TextWordWrap, l.nombre, &usado);
            p.setFont(pequena);
            p.setPen(QColor(0x4C, 0xAF, 0x50));
            p.drawText(QPointF(usado.right(), usado.bottom() - 4),
                       QStringLiteral(" / %1 minutos").arg(l.segundosModificacionCocina / 60));
            p.setFont(cifras);
            for (int k = 0; k < 4; ++k) {
                const QRect caja(x + articulo + (k % 2) * 20, y + 1 + (k / 2) * 23, 20, 23);
                p.fillRect(caja, QColor(0x4C, 0xAF, 0x50));
                p.setPen(Qt::white);
                p.drawText(caja, Qt::AlignCenter, QStringLiteral("1"));
            }
            for (int k = 0; k < 3; ++k) {
                const QRectF caja(x + articulo + 42 + k * 40, y + 6, 36, 35);
                p.setPen(QColor(0x21, 0x96, 0xF3));
                p.setBrush(QColor(0x21, 0x96, 0xF3));
                p.drawRoundedRect(caja, 10, 10);
                p.setPen(Qt::white);
                p.drawText(caja, Qt::AlignCenter, QStringLiteral("1"));
            }
            y += 49;
        }
        *col = y + 8;
    }
    p.end();
    return double(reloj.nsecsElapsed()) / 1e6;
}

// Counts paint events per widget while on.
class ContadorPintados final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (activo && event->type() == QEvent::Paint)
            ++pintados[watched];
        return false;
    }
    bool activo = false;
    std::map<QObject *, int> pintados;
};

bool enBarra(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("barraApp"))
            return true;
    }
    return false;
}

// Peak memory of a program run to its end, in a process of its own.
long picoDe(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 ? uso.ru_maxrss : 0;
}

// The bare window at the page's own size: a bigger window's buffers are not the page's cost.
long picoVentanaMinima(const char *yo, int ancho, int alto)
{
    std::string bin = yo;
    bin = bin.substr(0, bin.find_last_of('/') + 1) + "ventana_minima";
    return picoDe({bin, std::to_string(ancho), std::to_string(alto)});
}

// Processor time of the interface thread alone: the service answering in this
// process is not the screen's cost.
double cpuHiloMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double cpuSegundos()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

void leer(const std::string &bytes)
{
    QList<DRowComanda> leidas;
    for (const auto &e : nlohmann::json::parse(bytes))
        leidas.append(DRowComanda::fromJson(e));
    GBL::lstZelmora = std::move(leidas);
}

// As the program would paint: through the pending updates, nothing forced.
void asentar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void escribirAjustes(int puerto, int reposo)
{
    QSettings s(GBL::rutaAjustes, QSettings::IniFormat);
    s.setValue(QStringLiteral("url_server"), QStringLiteral("127.0.0.1"));
    s.setValue(QStringLiteral("puerto"), QString::number(puerto));
    s.setValue(QStringLiteral("puesto"), QStringLiteral("85"));
    s.setValue(QStringLiteral("columnas"), QStringLiteral("3"));
    // Longer than the idle measure: the countdown runs, no poll falls inside it.
    s.setValue(QStringLiteral("tiempo"), QString::number(reposo + 30));
}

// The kitchen page open on the first answer (a poll over loopback, as in service).
CocinaPage *abrirCocina(Aplicacion &aplicacion)
{
    QCoro::waitFor(GBL::initPrefs());
    auto *ventana = aplicacion.ventana();
    ventana->resize(1920, 1080);
    ventana->show();
    QCoreApplication::processEvents();
    Navegacion::push(QLatin1String(Rutas::kCocina));
    auto *pagina = qobject_cast<CocinaPage *>(ventana->pila()->paginaActual());
    while (pagina->controller()->cargando())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pintarYa(ventana);
    return pagina;
}

// bench_cocina --memoria PUERTO: the page alone, as a kitchen screen runs it, through 20 polls
// that each draw the whole page anew (the service alternates its answers); its peak memory is
// read by the process that started it.
int paginaSola(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    GBL::rutaAjustes = dir.filePath(QStringLiteral("ajustes.ini"));
    escribirAjustes(std::atoi(argv[2]), 3600);
    PilaPaginas::s_transiciones = false;
    Aplicacion aplicacion;
    CocinaPage *pagina = abrirCocina(aplicacion);
    for (int i = 0; i < 20; ++i) {
        QCoro::waitFor(GBL::oCn->getComanda(false, false, 2));
        pagina->controller()->repartirComandas();
        pintarYa(aplicacion.ventana());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::string(argv[1]) == "--memoria")
        return paginaSola(argc, argv);
    // Measured first, while this process is still small: a child started later is
    // charged with its parent's memory until it replaces itself.
    const long minima = picoVentanaMinima(argv[0], 1920, 1080);
    const int reposo = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    g_comandas = argc > 2 ? std::max(1, std::atoi(argv[2])) : g_comandas;
    Servicio servicio;
    // The printers change every time, so that every answer draws the whole page anew.
    const std::string bytes = respuesta(-1).dump();
    const std::string otrasImpresoras = respuesta(-1, 11).dump();
    // (d) while this process is still small, for the same reason.
    servicio.alternar(otrasImpresoras);
    const long picoRefrescos = picoDe({argv[0], "--memoria", std::to_string(servicio.puerto())});
    servicio.alternar({});
    servicio.poner(bytes);

    QApplication app(argc, argv);
    QTemporaryDir dir;
    GBL::rutaAjustes = dir.filePath(QStringLiteral("ajustes.ini"));
    escribirAjustes(servicio.puerto(), reposo);
    PilaPaginas::s_transiciones = false;
    Aplicacion aplicacion;
    auto *ventana = aplicacion.ventana();
    auto *pagina = abrirCocina(aplicacion);
    CocinaController *k = pagina->controller();

    // (a) from the answer's bytes, read as the poll reads them, to the painted page.
    QElapsedTimer reloj;
    const auto paginaEntera = [&](int i) {
        reloj.restart();
        // The page shows `bytes` when it opens: the first one must be the other printers.
        leer(i % 2 ? bytes : otrasImpresoras);
        k->repartirComandas();
        pintarYa(ventana);
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        // The cards of the page before are freed here, outside the measure, not piled up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return ms;
    };
    // Once each first, unmeasured: the first pair would otherwise pay for cold caches. Two pages,
    // so that the page shows `bytes` again.
    paginaEntera(0);
    paginaEntera(1);
    pintarBase(bytes, k->zonas().value(0), 3);
    // In pairs with the baseline, which goes first alternating.
    std::vector<double> tiempos, base, razonesPagina;
    for (int i = 0; i < 12; ++i) {
        const auto [t, b] = enPar(
            i, [&] { return paginaEntera(i); }, [&] { return pintarBase(bytes, k->zonas().value(0), 3); });
        tiempos.push_back(t);
        base.push_back(b);
        razonesPagina.push_back(t / b);
    }
    std::vector<double> soloRed;
    for (int i = 0; i < 5; ++i) {
        reloj.restart();
        QCoro::waitFor(GBL::oCn->getComanda(false, false, 2));
        soloRed.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    std::sort(soloRed.begin(), soloRed.end());
    std::sort(tiempos.begin(), tiempos.end());
    std::sort(base.begin(), base.end());
    std::sort(razonesPagina.begin(), razonesPagina.end());
    const double t = tiempos[tiempos.size() / 2], b = base[base.size() / 2];
    std::printf("%d comandas x %d líneas (%zu bytes), 1920x1080, %d columnas\n", g_comandas, kLineas, servicio.actual().size(),
                k->columnas());
    std::printf("(a) bytes de la respuesta -> página pintada: mediana %.1f ms; los mismos bytes leídos con la biblioteca "
                "JSON y solo las tarjetas visibles pintadas con QPainter: %.1f ms; razón por pareja min %.2f / mediana "
                "%.2f / max %.2f (objetivo <= 2)\n",
                t, b, razonesPagina.front(), razonesPagina[razonesPagina.size() / 2], razonesPagina.back());
    std::printf("    aparte, la petición al servicio por loopback y su lectura: mediana %.1f ms\n",
                soloRed[soloRed.size() / 2]);

    // (b) a mark on one card and its refresh.
    ContadorPintados contador;
    app.installEventFilter(&contador);
    QCoreApplication::processEvents();
    MesaWidget *tarjeta = pagina->findChildren<MesaWidget *>().value(0);
    for (MesaWidget *m : pagina->findChildren<MesaWidget *>()) {
        if (m->isVisible() && m->zona() == 0) {
            tarjeta = m;
            break;
        }
    }
    contador.activo = true;
    QCoro::waitFor(k->updateComanda(tarjeta->comanda(), tarjeta->comanda().lstPlatos.first(), 0));
    asentar();
    contador.activo = false;
    int tarjetas = 0, barra = 0, deshacer = 0, otros = 0;
    for (const auto &[objeto, veces] : contador.pintados) {
        auto *w = qobject_cast<QWidget *>(objeto);
        if (w == tarjeta)
            ++tarjetas;
        else if (w && enBarra(w))
            ++barra;
        else if (w && (qobject_cast<BarraDeshacer *>(w) || qobject_cast<BarraDeshacer *>(w->parentWidget())))
            ++deshacer;
        else
            ++otros;
    }
    std::printf("(b) marca y refresco: widgets repintados: la tarjeta %d, barra de la aplicación %d, la tira que "
                "ofrece deshacer y sus partes %d, otros %d (objetivo: solo la tarjeta, la barra y la tira)\n",
                tarjetas, barra, deshacer, otros);
    for (const auto &[objeto, veces] : contador.pintados) {
        if (objeto != tarjeta)
            std::printf("      %s «%s»\n", objeto->metaObject()->className(), qPrintable(objeto->objectName()));
    }

    // (e) a poll that brings what is shown, beside one that draws the whole page anew, and
    // (f) one that changes one order. Each as the screen lives it, from the request over
    // loopback to the settled page, the read counted: the interface thread's processor time.
    const auto sondeo = [&](const std::string &respuestaSondeo, bool entera) {
        servicio.poner(respuestaSondeo);
        asentar();
        contador.pintados.clear();
        contador.activo = true;
        const double cpu0 = cpuHiloMs();
        QCoro::waitFor(GBL::oCn->getComanda(false, false, 2));
        k->repartirComandas();
        if (entera)
            pintarYa(ventana);
        else
            asentar();
        const double cpu = cpuHiloMs() - cpu0;
        contador.activo = false;
        // The cards of a page drawn anew are freed here, outside the measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return cpu;
    };
    const auto repintados = [&](MesaWidget *esperada) {
        int laTarjeta = 0, cuenta = 0, otros = 0;
        for (const auto &[objeto, veces] : contador.pintados) {
            if (objeto == esperada)
                ++laTarjeta;
            else if (objeto->objectName() == QLatin1String("contador"))
                ++cuenta;
            else
                ++otros;
        }
        return std::tuple{laTarjeta, cuenta, otros};
    };
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // In pairs, which side goes first alternating; the whole page changes printers each time.
    // First the page shows what the service has now (the mark of (b) changed it).
    sondeo(servicio.actual(), true);
    std::vector<double> cpuQuieta, cpuEnteraSondeo, razonesQuieta;
    int otrosQuieta = 0, cuentaQuieta = 0, repetidas = 0;
    for (int i = 0; i < 16; ++i) {
        const auto sinCambios = [&] {
            const double cpu = sondeo(servicio.actual(), false);
            repetidas += GBL::oCn->comandaRepetida ? 1 : 0;
            const auto [laTarjeta, cuenta, otros] = repintados(nullptr);
            otrosQuieta += laTarjeta + otros;
            cuentaQuieta += cuenta;
            return cpu;
        };
        const auto [quieta, entera] =
            enPar(i, sinCambios, [&] { return sondeo(servicio.actual() == bytes ? otrasImpresoras : bytes, true); });
        cpuQuieta.push_back(quieta);
        cpuEnteraSondeo.push_back(entera);
        razonesQuieta.push_back(quieta / entera);
    }
    std::sort(razonesQuieta.begin(), razonesQuieta.end());
    const double entera = mediana(cpuEnteraSondeo);
    std::printf("(e) sondeo sin cambios, lectura incluida: procesador mediana %.2f ms (página entera, lectura incluida: "
                "%.1f ms); por pareja min/mediana/max %.1f / %.1f / %.1f %% (objetivo <= 10 %%); no leídos de nuevo "
                "%d de 16; widgets repintados: cuenta atrás %d, otros %d (objetivo: solo la cuenta atrás)\n",
                mediana(cpuQuieta), entera, 100.0 * razonesQuieta.front(), 100.0 * razonesQuieta[razonesQuieta.size() / 2],
                100.0 * razonesQuieta.back(), repetidas, cuentaQuieta, otrosQuieta);
    // The first card of the first zone: its second line gets a unit prepared.
    sondeo(bytes, true);
    const std::string mostrada = servicio.actual();
    MesaWidget *primera = nullptr;
    for (MesaWidget *m : pagina->findChildren<MesaWidget *>()) {
        if (m->zona() == 0 && m->comanda().idDoc == 1)
            primera = m;
    }
    nlohmann::json unCambio = nlohmann::json::parse(mostrada);
    for (auto &c : unCambio) {
        if (c.at("idDoc") == 1) {
            c["comandaList"][1]["udsPreparadas"] = 1.0;
            break;
        }
    }
    const double cpuUna = sondeo(unCambio.dump(), false);
    const auto [laTarjeta, cuentaUna, otrosUna] = repintados(primera);
    std::printf("(f) sondeo que cambia un pedido, lectura incluida: procesador %.2f ms = %.1f %% de la página entera; "
                "repintados: la tarjeta %d, cuenta atrás %d, otros %d (objetivo: solo esa tarjeta)\n",
                cpuUna, 100.0 * cpuUna / entera, laTarjeta, cuentaUna, otrosUna);
    for (const auto &[objeto, veces] : contador.pintados) {
        if (objeto != primera && objeto->objectName() != QLatin1String("contador"))
            std::printf("      %s «%s»\n", objeto->metaObject()->className(), qPrintable(objeto->objectName()));
    }

    // (h) a mark by key beside a mark by tap on the same line, from the event to the card
    // repainted with the service's answer: the interface thread's processor time. Before each,
    // the line is shown pending again, outside the measure.
    ventana->activateWindow();
    QCoreApplication::processEvents();
    const auto primeraTarjeta = [&] {
        for (MesaWidget *m : pagina->findChildren<MesaWidget *>()) {
            if (m->zona() == 0 && m->comanda().idDoc == 1 && m->isVisible())
                return m;
        }
        return static_cast<MesaWidget *>(nullptr);
    };
    const auto marcarYEsperar = [&](const std::function<void()> &marcar) {
        servicio.poner(bytes);
        QCoro::waitFor(k->refreshDatosManual());
        asentar();
        entreMedidas();
        const double cpu0 = cpuHiloMs();
        marcar();
        while (k->cargando() || !primeraTarjeta() || primeraTarjeta()->comanda().lstPlatos.first().udsEnPreparacion < 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        asentar();
        return cpuHiloMs() - cpu0;
    };
    const auto toque = [&] {
        MesaWidget *t = primeraTarjeta();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectCelda(0, CocinaReglas::pendiente + 2).center());
    };
    // Through the shortcut map, as a bump bar's key arrives.
    const auto tecla = [&] { QTest::keyClick(ventana, Qt::Key_Return); };
    servicio.poner(bytes);
    QCoro::waitFor(k->refreshDatosManual());
    asentar();
    {
        const DRowComanda &c = primeraTarjeta()->comanda();
        pagina->zonaMostrada()->contenido()->seleccionar({CocinaReglas::clave(c), c.lstPlatos.first().idUdsDestino}, false);
    }
    marcarYEsperar(tecla);
    marcarYEsperar(toque);
    std::vector<double> porTecla, porToque, razonesTecla;
    for (int i = 0; i < 16; ++i) {
        const auto [t, b] = enPar(i, [&] { return marcarYEsperar(tecla); }, [&] { return marcarYEsperar(toque); });
        porTecla.push_back(t);
        porToque.push_back(b);
        razonesTecla.push_back(t / b);
    }
    std::sort(razonesTecla.begin(), razonesTecla.end());
    std::printf("(h) marca por tecla hasta la tarjeta repintada: procesador mediana %.2f ms; por toque: %.2f ms; razón "
                "por pareja min/mediana/max %.2f / %.2f / %.2f (objetivo: la tecla no cuesta más que el toque, <= 1)\n",
                mediana(porTecla), mediana(porToque), razonesTecla.front(), razonesTecla[razonesTecla.size() / 2],
                razonesTecla.back());

    // (i) a poll that changes one order with the all-day panel shown, beside the same poll
    // without it; and a no-change poll with it shown still repaints nothing.
    const auto conPanel = [&](bool visible) {
        if (pagina->totalesVisibles() != visible)
            pagina->alternarTotales();
        pintarYa(ventana);
        entreMedidas();
    };
    sondeo(bytes, true);
    nlohmann::json otroCambio = nlohmann::json::parse(bytes);
    for (auto &c : otroCambio) {
        if (c.at("idDoc") == 1) {
            c["comandaList"][2]["udsEnPreparacion"] = 1.0;
            break;
        }
    }
    const std::string cambioA = unCambio.dump(), cambioB = otroCambio.dump();
    int turno = 0;
    const auto sondeoConCambio = [&](bool visible) {
        conPanel(visible);
        return sondeo(turno++ % 2 ? cambioA : cambioB, false);
    };
    sondeoConCambio(true);
    sondeoConCambio(false);
    std::vector<double> cpuConPanel, cpuSinPanel, razonesPanel;
    for (int i = 0; i < 16; ++i) {
        const auto [con, sin] = enPar(i, [&] { return sondeoConCambio(true); }, [&] { return sondeoConCambio(false); });
        cpuConPanel.push_back(con);
        cpuSinPanel.push_back(sin);
        razonesPanel.push_back(con / sin);
    }
    std::sort(razonesPanel.begin(), razonesPanel.end());
    conPanel(true);
    const int filas = pagina->findChild<PanelTotales *>()->lista()->cuenta();
    sondeo(servicio.actual(), false);
    const auto [laTarjetaPanel, cuentaPanel, otrosPanel] = repintados(nullptr);
    std::printf("(i) sondeo que cambia un pedido con el panel de platos por hacer (%d platos): procesador mediana %.2f "
                "ms; sin el panel: %.2f ms; razón por pareja min/mediana/max %.3f / %.3f / %.3f (objetivo <= 1.10); "
                "sondeo sin cambios con el panel: repintados cuenta atrás %d, otros %d (objetivo: solo la cuenta atrás)\n",
                filas, mediana(cpuConPanel), mediana(cpuSinPanel), razonesPanel.front(),
                razonesPanel[razonesPanel.size() / 2], razonesPanel.back(), cuentaPanel, laTarjetaPanel + otrosPanel);
    conPanel(false);

    // (c) idle, the countdown running.
    const double cpu0 = cpuSegundos();
    QElapsedTimer reposoReloj;
    reposoReloj.start();
    QEventLoop espera;
    QTimer::singleShot(reposo * 1000, &espera, &QEventLoop::quit);
    espera.exec();
    const double cpu = cpuSegundos() - cpu0;
    std::printf("(c) en reposo %d s con la cuenta atrás en marcha (%d): procesador %.3f s = %.3f %% de un núcleo "
                "(objetivo <= 1 %%)\n",
                reposo, k->contador(), cpu, 100.0 * cpu / (double(reposoReloj.elapsed()) / 1000.0));

    // The whole poll as the screen lives it: the request over loopback, reading, building
    // and painting; the printers change every time so that every poll draws anew.
    std::vector<double> sondeoEntero;
    for (int i = 0; i < 20; ++i) {
        servicio.poner(i % 2 ? otrasImpresoras : bytes);
        reloj.restart();
        QCoro::waitFor(GBL::oCn->getComanda(false, false, 2));
        k->repartirComandas();
        pintarYa(ventana);
        sondeoEntero.push_back(double(reloj.nsecsElapsed()) / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::sort(sondeoEntero.begin(), sondeoEntero.end());
    std::printf("(g) sondeo entero (petición por loopback, lectura, construcción y pintado), 20 que redibujan la página: "
                "mediana %.1f ms\n",
                sondeoEntero[sondeoEntero.size() / 2]);

    // (d)
    std::printf("(d) memoria pico de la página sola (un proceso propio que sondea este) tras 20 sondeos que redibujan "
                "la página: %ld KiB; ventana Qt mínima de 1920x1080: %ld KiB; razón %.2f (objetivo <= %s)\n",
                picoRefrescos, minima, minima > 0 ? double(picoRefrescos) / double(minima) : 0.0,
                g_comandas > 150 ? "2.5, a 600" : "2, a 150");
    return 0;
}
