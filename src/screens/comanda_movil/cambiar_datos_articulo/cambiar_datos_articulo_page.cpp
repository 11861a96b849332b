/*
 * Draws the controller's rows, a numeric keypad and the two closing buttons, and turns taps into
 * calls on the controller. No number is kept here: the body is built from the controller's list,
 * selection and busy flag, and a tap carries a row index or a key name back to it. The controller
 * changes its rows and asks for an update. Hidden rows are skipped in drawing but still count in
 * the indices.
 */
#include "cambiar_datos_articulo_page.h"

#include "barra_app.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "cambiar_datos_articulo_controller.h"
#include "centrado.h"
#include "indicador_ocupado.h"
#include "teclado_numerico.h"
#include "temas.h"
#include "text_extendido.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kAmarillo = QColor::fromRgba(0xFFFFEB3B);
// Shared by the value boxes, the sign buttons and the blanks that replace them, so that a row
// keeps one height.
constexpr int kAltoFila = 38;
constexpr int kAnchoMaximo = 520;

} // namespace

CambiarDatosArticulosPage::CambiarDatosArticulosPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("CambiarDatosArticulosPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    m_controller = new CambiarDatosArticuloController(this);
    setControlador(m_controller);
}

QWidget *CambiarDatosArticulosPage::construirCuerpo()
{
    // The name is filled in by the controller's onInit, so it is read here and not in the
    // constructor.
    barra()->setTitulo(m_controller->nameArticulo());
    auto *cuerpo = new QWidget;
    QWidget *pagina = centrado(cuerpo, kAnchoMaximo);
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);
    const QList<DRowDatosArtCambiar> &filas = m_controller->lstDatos();
    // The index passed on is the place in the full list, not among the visible rows: with gift
    // units hidden, the price is still row 2, as clickValor and masMenosClick expect.
    for (int i = 0; i < filas.size(); ++i) {
        if (filas.at(i).lVisible)
            columna->addWidget(getItemArt(i, filas.at(i), cuerpo));
    }
    columna->addSpacing(8);
    columna->addWidget(tecladoNumerico(cuerpo), 0, Qt::AlignHCenter);
    columna->addSpacing(8);
    auto *acciones = new QHBoxLayout;
    acciones->setSpacing(16);
    acciones->addStretch();
    // While the change is on its way there is no button to tap; the keypad stays, but clickTecla
    // ignores its keys.
    if (m_controller->procesando()) {
        acciones->addWidget(indicadorOcupado(QStringLiteral("procesando"), cuerpo, 120));
    } else {
        CambiarDatosArticuloController *c = m_controller;
        // The label is also the key name given to clickTecla, which compares it letter for letter.
        // Changing a text here without changing it there would leave a button that does nothing.
        for (const auto &[texto, color] : {std::pair{QStringLiteral("Cancelar"), EnumColorsBtn::rojo},
                                           std::pair{QStringLiteral("Aceptar"), EnumColorsBtn::azul}}) {
            auto *boton = new BotonMorlant(texto, QString(), color, 120, 45, cuerpo);
            boton->setFocusPolicy(Qt::TabFocus);
            connect(boton, &QAbstractButton::clicked, c, [c, texto] { c->clickTecla(texto); });
            acciones->addWidget(boton);
        }
    }
    acciones->addStretch();
    columna->addLayout(acciones);
    columna->addStretch();
    return pagina;
}

// Builds one row from label, minus, value and plus. Object names are made from the row's code, for
// instance "fila_UDS" and "valor_UDS", so they stay the same whatever the label says.
QWidget *CambiarDatosArticulosPage::getItemArt(int indice, const DRowDatosArtCambiar &fila, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setObjectName(QStringLiteral("fila_") + fila.codigo);
    auto *linea = new QHBoxLayout(item);
    linea->setContentsMargins(0, 0, 0, 0);
    linea->setSpacing(6);
    linea->addWidget(new TextEx(fila.titulo, QStringLiteral("18, B"), std::nullopt, 1, item));
    linea->addStretch();
    linea->addWidget(masMenosWidget(QLatin1Char('-'), indice, item));
    const bool seleccionada = indice == m_controller->indiceSel();
    // Courses are shown as whole numbers cut from the value, as textoConsulta sends them; the
    // other rows show their text, which can hold a point just typed.
    QString texto = fila.codigo.startsWith(QLatin1String("UP")) ? QString::number(qint64(std::trunc(fila.valor)))
                                                                 : fila.texto;
    // Brackets mark a number being typed, as in "[12.]"; a row that is selected but not yet edited
    // has just the yellow background.
    if (seleccionada && m_controller->lEditando())
        texto = QLatin1Char('[') + texto + QLatin1Char(']');
    auto *valor = new CajaTexto(texto, QStringLiteral("25, RT, B"), Qt::black, 1, item);
    valor->setObjectName(QStringLiteral("valor_") + fila.codigo);
    // "Precio: 8.5", not a bare number.
    valor->setContexto(fila.titulo + QLatin1Char(':'));
    const QColor fondo = seleccionada ? kAmarillo : Temas::kGris;
    valor->setFondo({fondo, fondo}, false, 5);
    valor->setAlturas(kAltoFila, kAltoFila);
    valor->setFixedSize(110, kAltoFila);
    valor->setTamanoMinimo(12);
    CambiarDatosArticuloController *c = m_controller;
    connect(valor, &QAbstractButton::clicked, c, [c, indice] { c->clickValor(indice); });
    linea->addWidget(valor);
    linea->addWidget(masMenosWidget(QLatin1Char('+'), indice, item));
    return item;
}

QWidget *CambiarDatosArticulosPage::masMenosWidget(QChar signo, int indice, QWidget *parent)
{
    // A row without steps, such as the price, gets a blank as wide as the button, so its value box
    // lines up with those of the other rows.
    if (!m_controller->lstDatos().at(indice).lMasMenos) {
        auto *hueco = new QWidget(parent);
        hueco->setFixedSize(60, kAltoFila);
        return hueco;
    }
    auto *boton = new CajaTexto(QString(signo), QStringLiteral("30, B, C"), Qt::white, 1, parent);
    boton->setObjectName(QString(signo == QLatin1Char('-') ? QStringLiteral("menos_") : QStringLiteral("mas_"))
                         + m_controller->lstDatos().at(indice).codigo);
    const QString &titulo = m_controller->lstDatos().at(indice).titulo;
    // A bare sign says little when read aloud; with the row's title it becomes "Uds: menos".
    boton->setAccessibleName(titulo + (signo == QLatin1Char('-') ? QStringLiteral(": menos") : QStringLiteral(": más")));
    boton->setFondo(Temas::getColorBtn(EnumColorsBtn::azul), true, 5);
    boton->setAlturas(kAltoFila, kAltoFila);
    boton->setFixedSize(60, kAltoFila);
    // A large sign in a short box: no padding, or it sits below the middle.
    boton->setRelleno(2, 0);
    CambiarDatosArticuloController *c = m_controller;
    connect(boton, &QAbstractButton::clicked, c, [c, signo, indice] { c->masMenosClick(signo, indice); });
    return boton;
}

QWidget *CambiarDatosArticulosPage::tecladoNumerico(QWidget *parent)
{
    auto *teclado = new TecladoNumerico(parent);
    // Keys go to the controller unchanged, so the names the keypad emits have to be those
    // clickTecla knows; others change no number.
    connect(teclado, &TecladoNumerico::teclaPulsada, m_controller, &CambiarDatosArticuloController::clickTecla);
    return teclado;
}
