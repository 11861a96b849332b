/*
 * Builds the running program and takes it down again. The constructor makes the window, prepares
 * the process, installs the real dialogs, bell, platform and navigation behind static access
 * points such as Campana, then registers the routes and sets the first page. Other code reaches
 * those services through the access points without holding an Aplicacion, as ConexionWCF does to
 * show its errors. The destructor withdraws the four before the objects behind them go.
 */
#include "aplicacion.h"

#include "areasventa_page.h"
#include "campana_qt.h"
#include "cambiar_datos_articulo_page.h"
#include "carta_page.h"
#include "checkout_page.h"
#include "compuestos_botones_page.h"
#include "compuestos_tabla_page.h"
#include "cocina_camarero_page.h"
#include "cocina_page.h"
#include "config_page.h"
#include "cuenta_atras.h"
#include "dialogos_widgets.h"
#include "dividir_page.h"
#include "menu_page.h"
#include "menus_page.h"
#include "mesas_page.h"
#include "my_custom_scroll_behavior.h"
#include "pila_paginas.h"
#include "tabla_accesible.h"
#include "tecla_intro.h"
#include "tarjeta_accesible.h"
#include "lista_totales.h"
#include "zona_accesible.h"
#include "plataforma_escritorio.h"
#include "recuperar_doc_page.h"
#include "ventana_principal.h"

#include <QAccessible>
#include <QApplication>

// Needs the QApplication already built, since qApp is null until then.
void Aplicacion::prepararProceso()
{
    // Outlives the Aplicacion: a second one in the same process skips the installs below instead
    // of repeating them.
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    Q_INIT_RESOURCE(recursos);
    MyCustomScrollBehavior::instalar(qApp);
    TeclaIntro::instalar(qApp);
    QAccessible::installFactory(&TarjetaAccesible::fabrica);
    QAccessible::installFactory(&ZonaAccesible::fabrica);
    QAccessible::installFactory(&ListaTotalesAccesible::fabrica);
    QAccessible::installFactory(&CuentaAtras::fabrica);
    QAccessible::installFactory(&TablaAccesible::fabrica);
}

Aplicacion::Aplicacion(PantallaInicial inicial, QObject *parent)
    : QObject(parent), m_ventana(std::make_unique<VentanaPrincipal>())
{
    prepararProceso();
    m_dialogos = new DialogosWidgets(m_ventana.get(), this);
    m_campana = std::make_unique<CampanaDiferida>();
    m_plataforma = new PlataformaEscritorio(this);
    Dialogos::instalar(m_dialogos);
    Campana::instalar(m_campana.get());
    Plataforma::instalar(m_plataforma);

    PilaPaginas *pila = m_ventana->pila();
    Navegacion::instalar(pila);
    registrarRutas(pila);
    // Comes last, so the services and routes set up above are already there when the first page is
    // built.
    pila->setRaiz(new MenuApp(inicial));
}

// Each factory makes a new page per call and ignores the arguments it is given; a route that needs
// them has to read the list in its own lambda.
void Aplicacion::registrarRutas(PilaPaginas *pila)
{
    pila->registrarRuta(QLatin1String(Rutas::kConfig), [](const QVariantList &) { return new ConfigPage; });
    pila->registrarRuta(QLatin1String(Rutas::kAreasVenta), [](const QVariantList &) { return new AreasVentaPage; });
    pila->registrarRuta(QLatin1String(Rutas::kMesas), [](const QVariantList &) { return new MesasPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCarta), [](const QVariantList &) { return new CartaPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCambiarDatosArticulo),
                        [](const QVariantList &) { return new CambiarDatosArticulosPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCompuestosBotones),
                        [](const QVariantList &) { return new CompuestosBotonesPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCompuestosTabla),
                        [](const QVariantList &) { return new CompuestosTablePage; });
    pila->registrarRuta(QLatin1String(Rutas::kMenus), [](const QVariantList &) { return new MenusPage; });
    pila->registrarRuta(QLatin1String(Rutas::kRecuperarDoc), [](const QVariantList &) { return new RecuperarDocPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCheckout), [](const QVariantList &) { return new CheckoutPage; });
    pila->registrarRuta(QLatin1String(Rutas::kDividir), [](const QVariantList &) { return new DividirPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCocina), [](const QVariantList &) { return new CocinaPage; });
    pila->registrarRuta(QLatin1String(Rutas::kCocinaCamarero), [](const QVariantList &) { return new CocinaCamareroPage; });
}

// The body runs while the members are still alive, so each access point is handed the pointer that
// was installed. The unique_ptr members go afterwards in reverse order of declaration: the bell,
// then the window.
Aplicacion::~Aplicacion()
{
    Navegacion::desinstalar(m_ventana->pila());
    Dialogos::desinstalar(m_dialogos);
    Campana::desinstalar(m_campana.get());
    Plataforma::desinstalar(m_plataforma);
}
