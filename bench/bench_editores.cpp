// The compound table and the set menu on a phone (360x740): from the service's answer as
// bytes to the painted page, beside a bare page that paints the same cells (row names,
// a circle per cell, filled when set) with QPainter in a scroll area, parsed from the
// same bytes, in pairs in the same run.
//   compound table: 30 components x 12 units;
//   set menu: 4 courses x 25 dishes, plus its header and deletion rows, for 8 diners.
#include "aplicacion.h"
#include "app_controler.h"
#include "compuestos_tabla_controller.h"
#include "menus_controller.h"
#include "navegacion.h"
#include "pagina.h"
#include "pila_paginas.h"
#include "tabla_unidades.h"
#include "ventana_principal.h"

#include "en_par.h"
#include "medidas_pantalla.h"
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace MedidasPantalla;

// Counts the rows hojaTabla writes, not just the components: the deletion, header, course and
// weight rows take four, which leaves 26 named ones.
constexpr int kComponentes = 30;
constexpr int kUnidades = 12;
constexpr int kCursos = 4;
constexpr int kPlatosPorCurso = 25;
constexpr int kComensales = 8;
// Pairs per screen. Each adds one ratio, and main reads the first and last of them, so it must be
// at least 1.
constexpr int kVeces = 11;

// Names of uneven length, so the name column gets both short and long text. They go into JSON, and
// nlohmann's dump() throws on text that is not UTF-8, so the file must stay in that encoding.
const char *const kNombres[] = {"Patatas fritas", "Ensalada verde", "Pimientos del piquillo", "Arroz blanco",
                                "Salsa de pimienta", "Salsa roquefort", "Sin sal", "Poco hecho", "Al punto",
                                "Muy hecho", "Huevo frito", "Cebolla caramelizada", "Queso de cabra gratinado",
                                "Verduras a la plancha", "Alioli", "Tomate aliñado con ajo y perejil"};

// The list of 16 names wraps round and the number keeps rows distinct: index 16 gives "Patatas
// fritas 17".
std::string nombre(int i)
{
    return std::string(kNombres[i % int(std::size(kNombres))]) + " " + std::to_string(i + 1);
}

// Builds one row's values by calling valor with each column from 0 to n - 1. They are doubles, as
// the painted page reads them back.
nlohmann::json valores(int n, const std::function<double(int)> &valor)
{
    nlohmann::json lista = nlohmann::json::array();
    for (int k = 0; k < n; ++k)
        lista.push_back(valor(k));
    return lista;
}

// A table sheet as the service answers it: deletion marks, the header, radio groups of
// three, ticks, the course and the weight.
std::string hojaTabla()
{
    // Collects the rows in order; fila appends to it by reference, so every fila call has to come
    // before the move into hoja.
    nlohmann::json componentes = nlohmann::json::array();
    const auto fila = [&](const std::string &n, int control, int accion, int grupo, int articulo,
                          const std::function<double(int)> &valor) {
        componentes.push_back({{"control", control}, {"accion", accion}, {"nombre", n},
                               {"lst_uds", valores(kUnidades, valor)}, {"grupo", grupo}, {"id_articulo", articulo},
                               {"id_seccion", 0}, {"fijo", false}});
    };
    fila("Borrar", 1, 1, 0, 0, [](int) { return 0.0; });
    // The header's values are the unit numbers themselves, 1 to 12.
    fila("", 0, -1, 0, 0, [](int k) { return k + 1.0; });
    for (int i = 0; i < kComponentes - 4; ++i) {
        // Of every four rows, three are radio buttons sharing a group and the fourth is a tick
        // with group 0: rows 0 to 2 form group 1, row 3 is a tick, rows 4 to 6 form group 2.
        const bool radio = i % 4 != 3;
        // A radio group is three consecutive rows, so (i + k) % 3 is zero for exactly one of them
        // in each unit. For unit 0, group 2 (rows 4, 5 and 6) has only row 6 set.
        fila(nombre(i), radio ? 2 : 1, 0, radio ? 1 + i / 4 : 0, 100 + i,
             [i](int k) { return (i + k) % 3 == 0 ? 1.0 : 0.0; });
    }
    fila("Plato", 4, 3, 0, 0, [](int k) { return 1.0 + k % 4; });
    fila("Peso", 5, 4, 0, 0, [](int k) { return k % 2 ? 0.25 : 0.0; });
    // The answer is a list with a single sheet, whose rows sit under "Componentes"; paginaBase
    // reaches them through that same key.
    const nlohmann::json hoja = nlohmann::json::array(
        {{{"Modo", "TABLA"}, {"NombreCompuesto", "Entrecot"}, {"Componentes", std::move(componentes)}}});
    return hoja.dump();
}

// A set menu as the service answers it: the header, the deletion row and the dishes of
// every course, some of them compound dishes with a saved choice per diner.
std::string tablaMenu()
{
    nlohmann::json filas = nlohmann::json::array();
    const auto fila = [&](int id, int accion, const std::string &n, int articulo, int plato, int tipo,
                          const std::function<double(int)> &valor) {
        nlohmann::json compuestos = nlohmann::json::array(), platos = nlohmann::json::array();
        // The per-diner lists always get one entry per diner, so they stay aligned with lst_uds: a
        // diner without the dish gets 0 in plato_uds and an empty choice list.
        for (int k = 0; k < kComensales; ++k) {
            platos.push_back(valor(k) > 0 ? plato : 0);
            nlohmann::json eleccion = nlohmann::json::array();
            // Only control types 6 and up carry a saved choice, and only for the diners who have
            // the dish.
            if (tipo >= 6 && valor(k) > 0)
                eleccion.push_back({{"id", "articulo"}, {"accion_comp", 0}, {"num_comp", 1},
                                    {"id_origen", 100 + k}, {"value", 1.0}, {"nombre", ""}});
            compuestos.push_back(std::move(eleccion));
        }
        filas.push_back({{"idRow", id}, {"accion", accion}, {"nombre", n}, {"idArticulo", articulo},
                         {"plato", plato}, {"impresora1", 1}, {"impresora2", 0}, {"tipoControl", tipo},
                         {"lst_uds", valores(kComensales, valor)},
                         {"plato_uds", std::move(platos)},
                         {"noImprimirComanda", false}, {"lstCompuestos", std::move(compuestos)}});
    };
    fila(1, -1, "", 0, 0, 0, [](int k) { return k + 1.0; });
    fila(2, 1, "Borrar", 0, 0, 0, [](int) { return 0.0; });
    for (int curso = 1; curso <= kCursos; ++curso) {
        for (int i = 0; i < kPlatosPorCurso; ++i) {
            // Numbers the dishes 0 to 99 across courses, so article ids run from 500 to 599 and
            // row ids from 3 to 102, after the two rows already added.
            const int n = (curso - 1) * kPlatosPorCurso + i;
            const int tipos[] = {1, 2, 6, 7};
            // Gives each diner exactly one dish per course: diner 0 gets dish 0, diner 1 dish 24,
            // diner 7 dish 18.
            fila(3 + n, 0, nombre(n), 500 + n, curso, tipos[n % 4],
                 [i](int k) { return (i + k) % kPlatosPorCurso == 0 ? 1.0 : 0.0; });
        }
    }
    return filas.dump();
}

template<class R>
void leer(const std::string &bytes, QList<R> &destino)
{
    const nlohmann::json lista = nlohmann::json::parse(bytes);
    // Reads into a local list and moves it over only at the end, so if parsing or a record throws,
    // destino keeps its earlier contents.
    QList<R> leidos;
    for (const nlohmann::json &e : lista)
        leidos.append(R::fromJson(e));
    destino = std::move(leidos);
}

// The same cells painted: a name per row, then a circle per unit, filled when set; only
// what the scroll area shows is painted, as the page does.
class CeldasPintadas final : public QWidget
{
public:
    // Copies the names and set flags out of the JSON, so the document may go once the constructor
    // returns. A row without claveValores throws; one without a name is painted with an empty one.
    explicit CeldasPintadas(const nlohmann::json &filas, const char *claveValores)
    {
        int columnas = 0;
        for (const nlohmann::json &fila : filas) {
            QList<bool> valores;
            // Any value above zero counts as set, so header numbers, courses and a weight of 0.25
            // also become filled circles.
            for (const nlohmann::json &v : fila.at(claveValores))
                valores.append(v.get<double>() > 0);
            columnas = std::max(columnas, int(valores.size()));
            m_nombres.append(QString::fromStdString(fila.value("nombre", std::string())));
            m_valores.append(valores);
        }
        // The widget takes its full size, as wide as the longest row needs, and the scroll area
        // shows a part of it.
        setFixedSize(kNombre + columnas * kPaso, int(m_valores.size()) * kPaso);
    }
    // Counts the cells of all rows, on screen or not: 30 x 12 = 360 for the table and 102 x 8 =
    // 816 for the menu.
    int celdas() const
    {
        int n = 0;
        for (const auto &fila : m_valores)
            n += int(fila.size());
        return n;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Turns the exposed rectangle into row numbers. QRect::bottom() is the last pixel inside,
        // so no extra row is added, and with no rows ultima is -1 and the loop does not run.
        const int primera = std::max(0, event->rect().top() / kPaso);
        const int ultima = std::min(int(m_valores.size()) - 1, event->rect().bottom() / kPaso);
        for (int f = primera; f <= ultima; ++f) {
            const int y = f * kPaso;
            p.setPen(Qt::black);
            p.drawText(QRect(4, y, kNombre - 8, kPaso), Qt::AlignVCenter | Qt::TextWordWrap, m_nombres.at(f));
            for (int c = 0; c < m_valores.at(f).size(); ++c) {
                const QRect celda(kNombre + c * kPaso + TablaUnidades::kMargen, y + TablaUnidades::kMargen,
                                  TablaUnidades::kCelda, TablaUnidades::kCelda);
                p.setBrush(m_valores.at(f).at(c) ? QColor(0x3F51B5) : Qt::white);
                p.drawEllipse(celda.adjusted(8, 8, -8, -8));
            }
        }
    }

private:
    // The measures come from TablaUnidades, so a change of cell size there reaches the baseline
    // too.
    static constexpr int kNombre = TablaUnidades::kAnchoNombre;
    static constexpr int kPaso = TablaUnidades::kPaso;
    QStringList m_nombres;
    QList<QList<bool>> m_valores;
};

// Builds the bare page and reports its cell count through celdas. With claveFilas null the JSON is
// itself the list of rows, as in the menu; otherwise the rows are under that key in its first
// element. The page has no parent yet, so the caller must give it one.
QWidget *paginaBase(const nlohmann::json &filas, const char *claveFilas, const char *claveValores, int *celdas)
{
    auto *pagina = new QWidget;
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(pagina);
    auto *pintadas = new CeldasPintadas(claveFilas ? filas.at(0).at(claveFilas) : filas, claveValores);
    *celdas = pintadas->celdas();
    // From here the scroll area owns the painted widget, which is deleted with the page.
    area->setWidget(pintadas);
    columna->addWidget(area);
    return pagina;
}

// Times are medians in milliseconds. The median of razones need not equal pagina / base, since
// each ratio comes from its own pair.
struct Medida
{
    double pagina = 0;
    double base = 0;
    std::vector<double> razones; // per pair, sorted
    int celdas = 0;
};

// Opens the page from the bytes kVeces times, each in a pair with the bare page (which goes
// first alternating).
template<class R>
Medida medir(VentanaPrincipal *ventana, QWidget *ventanaBase, const std::string &bytes, QList<R> &destino,
             const char *ruta, const QVariantList &argumentos, const char *claveFilas, const char *claveValores)
{
    std::vector<double> pagina, base;
    Medida m;
    QElapsedTimer reloj;
    // The clock covers parsing, filling the global list, opening and painting; the pause before
    // and the closing after stay outside it.
    const auto abrirPagina = [&] {
        entreMedidas();
        reloj.restart();
        leer(bytes, destino);
        Navegacion::push(QLatin1String(ruta), argumentos);
        pintarYa(ventana);
        const double ms = msDesde(reloj);
        auto *abierta = qobject_cast<Pagina *>(ventana->pila()->paginaActual());
        // If the tables page is still on top, the push opened nothing, and its time would pass for
        // a result, so the run ends here.
        if (!abierta || QLatin1String(abierta->metaObject()->className()) == QLatin1String("MesasPage")) {
            std::fprintf(stderr, "la página %s no se abrió\n", ruta);
            std::exit(1);
        }
        abierta->controlador()->cerrarPagina();
        return ms;
    };
    const auto abrirBase = [&] {
        entreMedidas();
        reloj.restart();
        // The parsed document is a temporary that lives until this statement ends, long enough
        // because the widget keeps copies.
        QWidget *paginaB = paginaBase(nlohmann::json::parse(bytes), claveFilas, claveValores, &m.celdas);
        ventanaBase->layout()->addWidget(paginaB);
        pintarYa(ventanaBase);
        const double ms = msDesde(reloj);
        // deleteLater waits for the event loop, so the page is hidden at once; a layout skips
        // hidden widgets, and the next bare page gets the whole window.
        paginaB->hide();
        paginaB->deleteLater();
        return ms;
    };
    for (int i = 0; i < kVeces; ++i) {
        // The results come back as page, then base, whichever ran first.
        const auto [p, b] = enPar(i, abrirPagina, abrirBase);
        pagina.push_back(p);
        base.push_back(b);
        m.razones.push_back(p / b);
    }
    std::sort(m.razones.begin(), m.razones.end());
    m.pagina = mediana(pagina);
    m.base = mediana(base);
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    // Goes before QApplication, which picks its platform when constructed.
    prepararPlataforma();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before Aplicacion is built. The folder is declared earlier, so it outlives the
    // application and is removed after it.
    GBL::rutaAjustes = dir.filePath(QStringLiteral("ajustes.ini"));
    PilaPaginas::s_transiciones = false;
    Aplicacion aplicacion;
    VentanaPrincipal *ventana = aplicacion.ventana();
    ventana->resize(kMovil);
    ventana->show();
    QWidget ventanaBase;
    auto *enBase = new QVBoxLayout(&ventanaBase);
    enBase->setContentsMargins(0, 0, 0, 0);
    // The same size as the real window, so both sides paint an equal area.
    ventanaBase.resize(kMovil);
    ventanaBase.show();
    GBL::rowMesaActual.estadoMesa = 1;
    // Handles the events pending from showing both windows before the first measurement.
    QCoreApplication::processEvents();

    const std::string compuesto = hojaTabla();
    // The list passed here is the global one that leer fills just before the page is pushed.
    const Medida a = medir(ventana, &ventanaBase, compuesto, GBL::lstCompuestos, Rutas::kCompuestosTabla,
                           {qint64(3001), QStringLiteral("Entrecot"), false}, "Componentes", "lst_uds");
    std::printf("Compuesto en tabla de %d componentes x %d unidades (%zu bytes), ventana %dx%d\n", kComponentes,
                kUnidades, compuesto.size(), kMovil.width(), kMovil.height());
    std::printf("  bytes -> página pintada: mediana %.1f ms; las mismas %d celdas pintadas con QPainter: %.1f ms; "
                "razón por pareja min %.2f / mediana %.2f / max %.2f (objetivo <= 2)\n",
                a.pagina, a.celdas, a.base, a.razones.front(), mediana(a.razones), a.razones.back());

    const std::string menu = tablaMenu();
    const Medida b = medir(ventana, &ventanaBase, menu, GBL::lstMenus, Rutas::kMenus,
                           {false, qint64(7001), QStringLiteral("Menú del día")}, nullptr, "lst_uds");
    std::printf("Menú de %d cursos x %d platos para %d comensales (%zu bytes)\n", kCursos, kPlatosPorCurso,
                kComensales, menu.size());
    std::printf("  bytes -> página pintada: mediana %.1f ms; las mismas %d celdas pintadas con QPainter: %.1f ms; "
                "razón por pareja min %.2f / mediana %.2f / max %.2f (objetivo <= 2)\n",
                b.pagina, b.celdas, b.base, b.razones.front(), mediana(b.razones), b.razones.back());
    return 0;
}
