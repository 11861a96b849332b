/*
 * Draws the division screen: one row per line of the document with a button for each side, and
 * below them the total and the action buttons. The page holds no figures of its own; clicks go to
 * the controller, and what is shown is read back from it. Each row and the total register a small
 * refresh function under an id, and an update with those ids runs just these, so a tap does not
 * rebuild the list.
 */
#include "dividir_page.h"

#include "barra_app.h"
#include "boton_morlant.h"
#include "caja_texto.h"
#include "centrado.h"
#include "desplazable.h"
#include "dividir_controller.h"
#include "indicador_ocupado.h"
#include "numero_texto.h"
#include "temas.h"
#include "text_extendido.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kRojo = QColor::fromRgba(0xFFD50000);
constexpr int kAlto = 45;
constexpr int kAnchoMaximo = 720;

} // namespace

DividirPage::DividirPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("DividirPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    barra()->setTamanoTitulo(16);
    m_controller = new DividirController(this);
    setControlador(m_controller);
}

QWidget *DividirPage::construirCuerpo()
{
    barra()->setTitulo(m_controller->getTitle());
    auto *cuerpo = new QWidget;
    auto *columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(4, 4, 4, 4);
    // Until the lines are in there is nothing to move, so neither the list nor the buttons are
    // built.
    if (m_controller->cargando()) {
        columna->addWidget(indicadorOcupado(QStringLiteral("cargando"), cuerpo, 80), 1, Qt::AlignCenter);
        return cuerpo;
    }
    const QList<DRowDividirDoc> &lineas = m_controller->lineas();
    if (lineas.isEmpty()) {
        auto *vacio = new TextEx(QStringLiteral("Nos hay artículos"), QStringLiteral("30, B, C"), std::nullopt, std::nullopt, cuerpo);
        vacio->setObjectName(QStringLiteral("sinArticulos"));
        columna->addWidget(vacio, 1, Qt::AlignCenter);
    } else {
        auto *lista = new QWidget;
        lista->setObjectName(QStringLiteral("lineas"));
        auto *filas = new QVBoxLayout(lista);
        filas->setContentsMargins(0, 0, 0, 0);
        filas->setSpacing(4);
        // Keeps a short list at the top instead of spreading its rows over the height.
        filas->setAlignment(Qt::AlignTop);
        for (int i = 0; i < lineas.size(); ++i)
            filas->addWidget(fila(lineas.at(i), i, lista));
        columna->addWidget(desplazable(lista, size()), 1);
    }
    // Added for an empty document too, so that "Salir" can still be reached.
    columna->addWidget(panelInferior(cuerpo));
    return centrado(cuerpo, kAnchoMaximo);
}

QWidget *DividirPage::fila(const DRowDividirDoc &l, int indice, QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 0, 0, 0);
    linea->setSpacing(4);
    // grupo is a compound or menu, which moves whole; parte is a line that belongs to one. They
    // decide the look: green background for the first, italics for the second, white and bold for
    // a plain article.
    const bool grupo = !DividirController::esSimple(l);
    const bool parte = l.idArticuloCompuesto > 0 || l.idArticuloMenu > 0;
    QString nombre = l.nombre;
    if (l.udsRegalo > 0)
        nombre += QStringLiteral(". Inv: ") + textoNumero(l.udsRegalo);
    auto *n = new CajaTexto(nombre, parte ? QStringLiteral("16, I") : QStringLiteral("16, B"), Qt::black, 2, fila);
    n->setFondo({grupo ? Temas::kVerde : Qt::white, grupo ? Temas::kVerde : Qt::white}, grupo, 4);
    n->setAlturas(kAlto, 60);
    n->setAttribute(Qt::WA_TransparentForMouseEvents);
    linea->addWidget(n, 1);
    DividirController *c = m_controller;
    // Both side buttons share this shape. The text starts empty because mostrar fills it, and the
    // index in the object name tells the rows apart, as in origen3 and destino3.
    const auto boton = [&](const QColor &fondo, const QString &id, const QString &contexto) {
        auto *b = new CajaTexto(QString(), QStringLiteral("18, B, C"), Qt::white, 1, fila);
        b->setObjectName(id + QString::number(indice));
        b->setContexto(l.nombre + QStringLiteral(": ") + contexto);
        b->setFondo({fondo, fondo}, true, 4);
        b->setFixedWidth(75);
        b->setAlturas(kAlto, kAlto);
        b->setTamanoMinimo(10);
        b->setFocusPolicy(Qt::TabFocus);
        linea->addWidget(b);
        return b;
    };
    auto *origen = boton(Temas::kNaranja, QStringLiteral("origen"), QStringLiteral("por mover"));
    // The button keeps the line's position, not a copy of it. That works because a move changes
    // units in place and leaves the order alone.
    connect(origen, &QAbstractButton::clicked, c, [c, indice] { c->clickOrigen(indice); });
    auto *destino = boton(Temas::kAzul, QStringLiteral("destino"), QStringLiteral("en la parte"));
    connect(destino, &QAbstractButton::clicked, c, [c, indice] { c->clickDestino(indice); });
    // Outlives this call once registered, so it captures by value. The QPointers turn null if the
    // boxes are deleted, and the index is checked because the list is emptied when the controller
    // closes.
    const auto mostrar = [c, indice, origen = QPointer<CajaTexto>(origen), destino = QPointer<CajaTexto>(destino)] {
        if (!origen || !destino || indice >= c->lineas().size())
            return;
        const DRowDividirDoc &l = c->lineas().at(indice);
        const bool grupo = !DividirController::esSimple(l);
        // A group shows words in place of counts, as one tap moves all of it either way.
        origen->setTexto(grupo ? QStringLiteral("Todo") : DividirController::textoUds(l.udsOrigen));
        origen->setColorTexto(l.udsRegalo > 0 ? kRojo : Qt::white);
        destino->setTexto(grupo ? QStringLiteral("Nada") : DividirController::textoUds(l.udsDestino));
        destino->setColorTexto(l.udsDestino > 0 ? Qt::black : Qt::white);
    };
    // Run once directly for the first text, then by id whenever mover names this row.
    mostrar();
    registrarElemento(DividirController::idFila(indice), mostrar);
    return fila;
}

QWidget *DividirPage::panelInferior(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(0, 4, 0, 0);
    auto *totalFila = new QHBoxLayout;
    totalFila->addWidget(new TextEx(QStringLiteral("Total"), QStringLiteral("20, B"), std::nullopt, 1, panel));
    auto *total = new CajaTexto(textoNumero(m_controller->total()), QStringLiteral("20, B, C"), Qt::black, 1, panel);
    total->setObjectName(QStringLiteral("total"));
    total->setContexto(QStringLiteral("Total:"));
    total->setFondo({Temas::kNaranja, Temas::kNaranja}, false, 4);
    total->setAlturas(40, 40);
    total->setAttribute(Qt::WA_TransparentForMouseEvents);
    // mover names this id on each move, since the sum may change with any row.
    registrarElemento(QLatin1String(DividirController::kTotal), [c = m_controller, total = QPointer<CajaTexto>(total)] {
        if (total)
            total->setTexto(textoNumero(c->total()));
    });
    totalFila->addWidget(total, 1);
    columna->addLayout(totalFila);
    auto *botones = new QHBoxLayout;
    DividirController *c = m_controller;
    const auto boton = [&](const QString &texto, EnumColorsBtn color) {
        auto *b = new BotonMorlant(texto, QString(), color, 100, 45, panel);
        b->setFocusPolicy(Qt::TabFocus);
        botones->addWidget(b);
        return b;
    };
    connect(boton(QStringLiteral("Reponer"), EnumColorsBtn::rojo), &QAbstractButton::clicked, c, &DividirController::reponer);
    connect(boton(QStringLiteral("Salir"), EnumColorsBtn::morado), &QAbstractButton::clicked, c, &DividirController::salir);
    // Same button and same call in both modes; facturar itself decides between checkout and
    // counting a share.
    auto *verde = boton(c->modo() == 1 ? QStringLiteral("Facturar") : QStringLiteral("Parcial"), EnumColorsBtn::verde);
    connect(verde, &QAbstractButton::clicked, c, [c] { c->facturar(); });
    columna->addLayout(botones);
    return panel;
}
