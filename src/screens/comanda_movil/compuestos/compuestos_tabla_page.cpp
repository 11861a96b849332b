#include "compuestos_tabla_page.h"

#include "acciones_compuesto.h"
#include "barra_app.h"
#include "boton_icono.h"
#include "caja_texto.h"
#include "compuestos_tabla_controller.h"
#include "desplazable.h"
#include "iconos.h"
#include "numero_texto.h"
#include "text_extendido.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCelda = TablaUnidades::kCelda;
const QColor kAzul = QColor::fromRgba(0xFF2196F3);
const QColor kMorado = QColor::fromRgba(0xFF9C27B0);
const QColor kNaranjaAcento = QColor::fromRgba(0xFFFFD180);
const QColor kGris = QColor::fromRgba(0xFFE0E0E0);
const QColor kAzulClaro = QColor::fromRgba(0xFFBBDEFB);
const QColor kVerdeAcento = QColor::fromRgba(0xFFB9F6CA);

} // namespace

CompuestosTablePage::CompuestosTablePage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CompuestosTablePage"));
    barra()->setColor(QColor::fromRgba(0xFF90CAF9), Qt::black);
    m_controller = new CompuestosTablaController(this);
    setControlador(m_controller);
}

QWidget *CompuestosTablePage::construirCuerpo()
{
    barra()->setTitulo(m_controller->nameArtCompuesto());
    m_posicion.guardar();
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    QList<TablaUnidades::Fila> filas;
    for (const DRowComponente &c : m_controller->componentes())
        filas.append({c.nombre, c.grupo % 2 != 0 ? kNaranjaAcento : kGris});
    const auto color = [c = m_controller](int fila) { return c->componentes().at(fila).accion != 0 ? kAzulClaro : kVerdeAcento; };
    const auto celda = [this](int fila, int col, QWidget *parent) {
        return contenidoCelda(m_controller->componentes().at(fila), fila, col, parent);
    };
    auto *tabla = new TablaUnidades(filas, m_controller->columnas(), color, celda, cuerpo);
    columna->addWidget(desplazable(tabla, size()), 1);
    columna->addWidget(acciones(cuerpo));
    m_posicion.restaurar(tabla, m_controller->columnas());
    return cuerpo;
}

QWidget *CompuestosTablePage::contenidoCelda(const DRowComponente &c, int componente, int columna, QWidget *parent)
{
    const double v = columna < c.lstUds.size() ? c.lstUds.at(columna) : 0.0;
    CompuestosTablaController *ctl = m_controller;
    const QString nombre = QStringLiteral("%1 %2").arg(c.nombre).arg(columna + 1);
    if (c.control >= 1 && c.control <= 3) {
        if (c.control == 1 && ctl->desdeMenu() && (c.accion == 1 || c.accion == 2))
            return nullptr;
        const bool marcado = v > 0;
        const char16_t glifo = c.control == 1 ? (marcado ? Iconos::kCasillaMarcada : Iconos::kCasillaVacia)
                                              : (marcado ? Iconos::kRadioMarcado : Iconos::kRadioVacio);
        auto *icono = new BotonIcono(glifo, 40, nombre, parent);
        QPalette paleta = icono->palette();
        paleta.setColor(QPalette::ButtonText, marcado ? kAzul : kMorado);
        icono->setPalette(paleta);
        icono->setFocusPolicy(Qt::NoFocus);
        connect(icono, &QAbstractButton::clicked, ctl, [ctl, componente, columna] { ctl->changeItem(componente, columna); });
        return icono;
    }
    if (c.control == 4 || c.control == 5) {
        if (c.control == 4 && ctl->desdeMenu() && c.accion == 3 && qint64(v) == 100)
            return new TextEx(QStringLiteral("Beb"), QStringLiteral("14, B"), std::nullopt, 1, parent);
        const QString texto = c.control == 4 ? QString::number(qint64(std::trunc(v))) : textoNumero(v);
        auto *tarjeta = new CajaTexto(texto, QStringLiteral("14, B, C"), Qt::white, 1, parent);
        tarjeta->setAccessibleName(nombre);
        tarjeta->setFondo({kMorado, kMorado}, false, 3);
        tarjeta->setAlturas(kCelda, kCelda);
        tarjeta->setFixedSize(kCelda, kCelda);
        tarjeta->setRelleno(2, 0);
        tarjeta->setTamanoMinimo(9);
        connect(tarjeta, &QAbstractButton::clicked, ctl,
                [ctl, componente, columna] { ctl->changePesoPlato(componente, columna); });
        return tarjeta;
    }
    return new TextEx(QString::number(qint64(std::trunc(v))), QStringLiteral("20, B"), std::nullopt, 1, parent);
}

QWidget *CompuestosTablePage::acciones(QWidget *parent)
{
    CompuestosTablaController *c = m_controller;
    const AccionesCompuesto acciones{QStringLiteral("+1"), [c] { c->addUnidad(); }, [c] { c->quitarDelMenu(); },
                                     [c] { c->salir(); }, [c] { c->guardar(); }};
    return acciones.construir(parent, c->desdeMenu(), c->guardando());
}
