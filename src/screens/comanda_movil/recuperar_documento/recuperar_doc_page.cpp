/*
 * Builds the page body in one of three states: a busy indicator while the controller loads, a
 * notice when there is nothing to recover, or a scrollable column of cards. The page keeps no copy
 * of the list; each build reads the controller's flag and list again. A tap on a card passes that
 * document to the controller, which runs the recovery.
 */
#include "recuperar_doc_page.h"

#include "barra_app.h"
#include "decoracion.h"
#include "desplazable.h"
#include "indicador_ocupado.h"
#include "recuperar_doc_controller.h"
#include "tarjeta_documento.h"
#include "temas.h"
#include "text_extendido.h"
#include "utils.h"

#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {


} // namespace

RecuperarDocPage::RecuperarDocPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("RecuperarDocPage"));
    barra()->setColor(Temas::kAzulBarra, Qt::black);
    barra()->setTitulo(QStringLiteral("Recuperar documento"));
    m_controller = new RecuperarDocController(this);
    setControlador(m_controller);
}

QWidget *RecuperarDocPage::construirCuerpo()
{
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_controller->cargando()) {
        layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), fondo, 80), 0, Qt::AlignCenter);
    } else if (m_controller->lstDocsRecuperar().isEmpty()) {
        auto *vacio = new TextEx(QStringLiteral("No hay documentos"), QStringLiteral("18, B"), std::nullopt, std::nullopt, fondo);
        vacio->setObjectName(QStringLiteral("sinDocumentos"));
        layout->addWidget(vacio, 0, Qt::AlignCenter);
    } else {
        layout->addWidget(construirLista());
    }
    return fondo;
}

QWidget *RecuperarDocPage::construirLista()
{
    auto *columna = new QWidget;
    columna->setObjectName(QStringLiteral("documentosRecuperables"));
    auto *layout = new QVBoxLayout(columna);
    layout->setAlignment(Qt::AlignTop);
    // 98 % of the width: the rest is margin.
    const int margen = qMax(2, width() / 100);
    // At 400 px wide this gives 4 px on each side, 2 % in all. Under 200 px the division gives 1
    // or 0, so the floor of 2 px applies.
    layout->setContentsMargins(margen, 8, margen, 8);
    RecuperarDocController *c = m_controller;
    for (const DRowDocRecuperado &doc : c->lstDocsRecuperar()) {
        auto *tarjeta = new TarjetaDocumento(doc.mesa, {Temas::kNaranja, Temas::kNaranja}, doc.fechaYHora, doc.totalImporte, columna);
        tarjeta->setMinimumHeight(52);
        // The document is captured by copy, because the loop reference points into the
        // controller's list, which may change while the card is still shown.
        connect(tarjeta, &QAbstractButton::clicked, c, [c, doc] { c->recuperarDoc(doc); });
        layout->addWidget(tarjeta);
    }
    return desplazable(columna, size());
}
