/*
 * Builds the payment page's widgets from what the controller holds at that moment: header grid,
 * payment rows, keypad and final buttons, or a loading notice. Taps go to the controller's methods
 * and no widget here keeps payment state, so a new amount or colour shows once construirCuerpo()
 * runs again. Labels and row indexes travel back with the taps and tell the controller what was
 * touched, so the texts and order used here must match what it expects.
 */
#include "checkout_page.h"

#include "app_controler.h"
#include "barra_app.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "centrado.h"
#include "checkout_controller.h"
#include "desplazable.h"
#include "indicador_ocupado.h"
#include "numero_texto.h"
#include "teclado_numerico.h"
#include "temas.h"
#include "text_extendido.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kAzulOscuro = QColor::fromRgba(0xFF0D47A1);
const QColor kGrisClaro = QColor::fromRgba(0xFFEEEEEE);
const QColor kAmarillo = QColor::fromRgba(0xFFFFEB3B);
constexpr int kAltoCabecera = 25;
constexpr int kAnchoMaximo = 720;
// A row with "Cambiar" is as tall as a finger needs.
constexpr int kAltoConBoton = 36;

} // namespace

CheckoutPage::CheckoutPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CheckoutPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    barra()->setTamanoTitulo(18);
    barra()->setTitulo(GBL::rowMesaActual.mesa + QStringLiteral(" · ") + GBL::rowAV.nombre);
    m_controller = new CheckoutController(this);
    setControlador(m_controller);
}

CajaTexto *CheckoutPage::caja(const QString &texto, const QColor &fondo, const QColor &color, QWidget *parent, int lineas)
{
    auto *c = new CajaTexto(texto, QStringLiteral("16, B, C"), color, lineas, parent);
    c->setFondo({fondo, fondo}, false, 2);
    c->setRelleno(3, 0);
    c->setTamanoMinimo(10);
    c->setFocusPolicy(Qt::TabFocus);
    return c;
}

QWidget *CheckoutPage::construirCuerpo()
{
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    // Until the first read ends rowDatos() holds no payment data, so the header and rows are not
    // built.
    if (m_controller->cargando()) {
        columna->addStretch();
        auto *aviso = new TextEx(QStringLiteral("Cargando datos de pago ..."), QStringLiteral("18, B, C"), Temas::kRojo, std::nullopt, cuerpo);
        columna->addWidget(aviso, 0, Qt::AlignHCenter);
        columna->addWidget(indicadorOcupado(QStringLiteral("cargando"), cuerpo), 0, Qt::AlignHCenter);
        columna->addStretch();
        return cuerpo;
    }
    columna->setContentsMargins(10, 5, 10, 5);
    columna->setSpacing(4);
    columna->addWidget(cabecera(cuerpo));
    auto *barraPagos = caja(QStringLiteral("FORMAS DE PAGO"), Temas::kAzul, Qt::white, cuerpo);
    barraPagos->setAlturas(30, 30);
    columna->addWidget(barraPagos);
    auto *lista = new QWidget;
    lista->setObjectName(QStringLiteral("cobros"));
    // A plain child widget does not fill itself with its palette's Window colour unless asked to,
    // so the grey would not show.
    lista->setAutoFillBackground(true);
    QPalette gris = lista->palette();
    gris.setColor(QPalette::Window, kGrisClaro);
    lista->setPalette(gris);
    auto *filas = new QVBoxLayout(lista);
    filas->setContentsMargins(2, 2, 2, 2);
    filas->setSpacing(3);
    // Keeps a few rows together at the top instead of spreading them over the free height.
    filas->setAlignment(Qt::AlignTop);
    const QList<DRowCobro> &cobros = m_controller->rowDatos().cobros;
    for (int i = 0; i < cobros.size(); ++i)
        filas->addWidget(filaCobro(cobros.at(i), i, lista));
    // With stretch 1 the list takes the height the other parts leave, so a long list does not push
    // the keypad and buttons away.
    columna->addWidget(desplazable(lista, size()), 1);
    auto *teclado = new TecladoNumerico(TecladoNumerico::enDosLineas(), cuerpo);
    connect(teclado, &TecladoNumerico::teclaPulsada, m_controller, &CheckoutController::clickTecla);
    columna->addWidget(teclado, 0, Qt::AlignHCenter);
    columna->addWidget(botonesFinales(cuerpo));
    return centrado(cuerpo, kAnchoMaximo);
}

QWidget *CheckoutPage::cabecera(QWidget *parent)
{
    auto *cabecera = new QWidget(parent);
    auto *rejilla = new QGridLayout(cabecera);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setHorizontalSpacing(3);
    rejilla->setVerticalSpacing(2);
    rejilla->setColumnStretch(1, 1);
    CheckoutController *c = m_controller;
    const DRowDatosCheckOut &d = c->rowDatos();
    // Adds row n of the grid: label, value and, when cambiar is set, a button. Capturing by
    // reference works because it is called before cabecera() returns; the button's own handler
    // lives longer and copies c and etiqueta.
    const auto fila = [&](int n, const QString &etiqueta, const QString &valor, bool cambiar,
                          const QColor &colorEtiqueta = Qt::black) {
        const int alto = cambiar ? kAltoConBoton : kAltoCabecera;
        auto *e = caja(etiqueta, Temas::kNaranjaClaro, colorEtiqueta, cabecera);
        e->setFixedWidth(100);
        e->setAlturas(alto, alto);
        // "Factura simplificada" must not lose its second word: a row tall enough for its button
        // takes two lines, the others one, shrunk to fit.
        auto *v = cambiar ? caja(valor, Temas::kAzulClaro, Qt::black, cabecera, 2)
                          : caja(QString(valor).replace(QLatin1Char(' '), QChar::Nbsp), Temas::kAzulClaro, Qt::black, cabecera);
        v->setTamanoMinimo(8);
        v->setObjectName(QStringLiteral("valor_") + etiqueta);
        v->setContexto(etiqueta + QLatin1Char(':'));
        v->setAlturas(alto, alto);
        rejilla->addWidget(e, n, 0);
        rejilla->addWidget(v, n, 1);
        if (!cambiar)
            return;
        auto *b = caja(QStringLiteral("Cambiar"), kAzulOscuro, Qt::white, cabecera);
        b->setObjectName(QStringLiteral("cambiar_") + etiqueta);
        b->setAccessibleName(QStringLiteral("Cambiar ") + etiqueta);
        b->setFixedWidth(120);
        b->setAlturas(alto, alto);
        // cambiarAccion() receives the row's label and compares it in lower case, so renaming Tipo
        // here would leave its button without effect.
        connect(b, &QAbstractButton::clicked, c, [c, etiqueta] { c->cambiarAccion(etiqueta); });
        rejilla->addWidget(b, n, 2);
    };
    // The type can be changed while estadoMesa is below 2; imprimir() raises it to 2, so after a
    // print the row is built without its button.
    fila(0, QStringLiteral("Tipo"), d.tipoStr, GBL::rowMesaActual.estadoMesa < 2);
    fila(1, QStringLiteral("Fecha"), d.fecha, false);
    fila(2, QStringLiteral("Serie"), d.serie, false);
    fila(3, QStringLiteral("Número"), QString::number(d.numero), false);
    fila(4, QStringLiteral("TOTAL"), textoNumero(d.total), false);
    fila(5, QStringLiteral("Diferencia"), textoNumero(d.diferencia), false, d.diferencia != 0 ? Temas::kRojo : Qt::black);
    // This label comes from the data: cambiarAccion() swaps it between Cambio and Propina, and
    // gets it back as the key on the next tap.
    fila(6, d.cambioTxt, textoNumero(d.cambio), true);
    return cabecera;
}

// indice is the row's position in rowDatos().cobros and is handed back on each tap. The controller
// checks it against its current list, so an index past the end does nothing.
QWidget *CheckoutPage::filaCobro(const DRowCobro &cobro, int indice, QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 0, 0, 0);
    linea->setSpacing(3);
    CheckoutController *c = m_controller;
    auto *nombre = caja(cobro.nombre, Temas::kVerdeClaro, Qt::black, fila);
    nombre->setAlturas(40, 40);
    // The box is a button by type; with this, taps on the name fall through to the row, which has
    // no handler.
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    linea->addWidget(nombre, 1);
    const bool activa = indice == c->filaActiva();
    const QString importe = textoNumero(cobro.importe);
    // The brackets mark an amount being typed. The number shown is the parsed amount and not the
    // text, so 12 looks the same before and after a point is added.
    auto *cantidad = caja(activa && c->tecleando() ? QLatin1Char('[') + importe + QLatin1Char(']') : importe,
                          activa ? kAmarillo : kAzulOscuro, activa ? Qt::black : Qt::white, fila);
    cantidad->setObjectName(QStringLiteral("importe_%1").arg(indice));
    cantidad->setContexto(cobro.nombre + QStringLiteral(": importe"));
    cantidad->setFixedSize(70, 40);
    connect(cantidad, &QAbstractButton::clicked, c, [c, indice] { c->seleccionarFila(indice); });
    linea->addWidget(cantidad);
    const auto boton = [&](const QString &texto, const QString &nombre, const QColor &fondo,
                           void (CheckoutController::*accion)(int)) {
        auto *b = caja(texto, fondo, Qt::white, fila);
        b->setObjectName(texto + QStringLiteral("_%1").arg(indice));
        b->setAccessibleName(nombre.arg(cobro.nombre));
        b->setFixedSize(45, 40);
        connect(b, &QAbstractButton::clicked, c, [c, indice, accion] { (c->*accion)(indice); });
        linea->addWidget(b);
    };
    boton(QStringLiteral("T"), QStringLiteral("Todo en %1"), kAzulOscuro, &CheckoutController::todoEnFila);
    boton(QStringLiteral("C"), QStringLiteral("Borrar %1"), Temas::kRojo, &CheckoutController::borrarFila);
    boton(QStringLiteral("R"), QStringLiteral("Resto en %1"), Temas::kMorado, &CheckoutController::restoEnFila);
    return fila;
}

QWidget *CheckoutPage::botonesFinales(QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 5, 0, 0);
    CheckoutController *c = m_controller;
    const auto boton = [&](const QString &texto, EnumColorsBtn color) {
        auto *b = new BotonMorlant(texto, QString(), color, 80, 35, fila);
        b->setFocusPolicy(Qt::TabFocus);
        linea->addStretch();
        linea->addWidget(b);
        return b;
    };
    // While sending, Imprimir and Facturar are not built, so neither can be tapped again. Salir is
    // there when the answer was lost, and salir() then waits for the read before closing.
    if (c->enviando()) {
        // Waiting for the service to say whether an invoice was made, the waiter may still leave.
        if (c->porLeer())
            connect(boton(QStringLiteral("Salir"), EnumColorsBtn::rojo), &QAbstractButton::clicked, c,
                    &CheckoutController::salir);
        linea->addStretch();
        linea->addWidget(indicadorOcupado(QStringLiteral("enviando"), fila), 0, Qt::AlignCenter);
        linea->addStretch();
        // Without its usual buttons the row holds little more than the indicator; the minimum
        // keeps it from shrinking and shifting what is above.
        fila->setMinimumHeight(40);
        return fila;
    }
    connect(boton(QStringLiteral("Salir"), EnumColorsBtn::rojo), &QAbstractButton::clicked, c, &CheckoutController::salir);
    connect(boton(QStringLiteral("Imprimir"), EnumColorsBtn::azul), &QAbstractButton::clicked, c, [c] { c->imprimir(); });
    connect(boton(QStringLiteral("Facturar"), EnumColorsBtn::verde), &QAbstractButton::clicked, c, [c] { c->facturar(); });
    linea->addStretch();
    return fila;
}
