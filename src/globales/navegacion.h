#pragma once

#include "instalable.h"

#include <QString>
#include <QVariant>
#include <QCoro/QCoroTask>

// Pages are reached by route name so that controllers never see a widget.
class INavegacion
{
public:
    virtual ~INavegacion() = default;

    // Resolves with the page's close result (an invalid QVariant when it was left by back).
    virtual QCoro::Task<QVariant> push(QString ruta, QVariantList argumentos) = 0;
    // The top page gives way to another; resolves with the new page's result.
    virtual QCoro::Task<QVariant> reemplazar(QString ruta, QVariantList argumentos) = 0;
};

class Navegacion final : public Instalable<INavegacion>
{
public:
    Navegacion() = delete;

    static QCoro::Task<QVariant> push(QString ruta, QVariantList argumentos = {});
    static QCoro::Task<QVariant> reemplazar(QString ruta, QVariantList argumentos = {});
};

// Route names of the pages.
namespace Rutas {
inline constexpr auto kAreasVenta = "areasventa";
inline constexpr auto kCocina = "cocina";
inline constexpr auto kCocinaCamarero = "cocina_camarero";
inline constexpr auto kConfig = "config";
inline constexpr auto kMesas = "mesas";
inline constexpr auto kCarta = "carta";
inline constexpr auto kRecuperarDoc = "recuperar_documento";
inline constexpr auto kCompuestosBotones = "compuestos_botones";
inline constexpr auto kCompuestosTabla = "compuestos_tabla";
inline constexpr auto kMenus = "menus";
inline constexpr auto kCambiarDatosArticulo = "cambiar_datos_articulo";
inline constexpr auto kCheckout = "checkout";
inline constexpr auto kDividir = "dividir";
} // namespace Rutas
