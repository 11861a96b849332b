/*
 * Builds the form for a kitchen comment and opens it in a bottom sheet over a page. Its widgets
 * write into a ComentariosCocina that the form owns, and that object's cambiado signal comes back
 * to repaint the action buttons. Accepting awaits the send and closes the sheet if it succeeds,
 * while cancelling closes it straight away.
 */
#include "hoja_comentarios.h"

#include "boton_morlant.h"
#include "caja_texto.h"
#include "comentarios_cocina.h"
#include "desplazable.h"
#include "fila_envolvente.h"
#include "hoja_inferior.h"
#include "temas.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kAzulGris = QColor::fromRgba(0xFF607D8B);

CajaTexto *boton(const QString &texto, const QColor &fondo, const QColor &letra, QWidget *parent)
{
    auto *b = new CajaTexto(texto, QStringLiteral("15, B, C"), letra, 2, parent);
    b->setFondo({fondo, fondo}, true, 5);
    b->setAlturas(40, 80);
    b->setRelleno(12, 4);
    return b;
}

} // namespace

HojaComentarios *HojaComentarios::abrir(QWidget *pagina)
{
    auto *hoja = new HojaInferior(pagina, Temas::kNaranjaClaro);
    auto *formulario = new HojaComentarios(hoja, pagina->width());
    QScrollArea *area = desplazable(formulario, pagina->size());
    area->setObjectName(QStringLiteral("hojaComentarios"));
    // As tall as the form, unless the page is too short for it: then it scrolls.
    area->setFixedHeight(qMin(formulario->heightForWidth(pagina->width() - 32), pagina->height() * 8 / 10));
    hoja->agregarContenido(area);
    return formulario;
}

// The state is created in the initializer list because the rows of buttons below are built from
// its lists.
HojaComentarios::HojaComentarios(HojaInferior *hoja, int anchoPagina)
    : m_hoja(hoja), m_estado(new ComentariosCocina(this))
{
    setObjectName(QStringLiteral("formularioComentarios"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 10);
    columna->setSpacing(10);

    auto *filaAcciones = new FilaEnvolvente;
    for (int i = 0; i < m_estado->acciones().size(); ++i) {
        CajaTexto *accion = boton(m_estado->acciones().at(i).texto, Qt::white, Qt::black, this);
        connect(accion, &QAbstractButton::clicked, this, [this, i] { m_estado->seleccionarAccion(i); });
        filaAcciones->addWidget(accion);
        // Kept in the same order as the state's actions, since pintarAcciones pairs the two by
        // index.
        m_acciones.append(accion);
    }
    columna->addLayout(filaAcciones);

    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(QStringLiteral("textoComentario"));
    // The font must be set before the height is computed from its metrics: a line spacing of 20
    // gives 2 * 20 + 16 = 56, room for two lines.
    QFont letraTexto = m_texto->font();
    letraTexto.setPixelSize(16);
    m_texto->setFont(letraTexto);
    m_texto->setFixedWidth(anchoPagina * 8 / 10);
    m_texto->setFixedHeight(m_texto->fontMetrics().lineSpacing() * 2 + 16);
    m_texto->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #9E9E9E; border-radius: 4px; }"));
    // The state follows every edit, so sending never has to ask the editor for its text.
    connect(m_texto, &QPlainTextEdit::textChanged, this, [this] { m_estado->texto = m_texto->toPlainText(); });
    columna->addWidget(m_texto, 0, Qt::AlignHCenter);

    auto *filaPredefinidos = new FilaEnvolvente;
    for (int i = 0; i < m_estado->predefinidos().size(); ++i) {
        CajaTexto *predefinido = boton(m_estado->predefinidos().at(i), kAzulGris, Qt::white, this);
        connect(predefinido, &QAbstractButton::clicked, this, [this, i] {
            m_estado->usarPredefinido(i);
            // cambiado repaints only the actions, so the editor is filled here. This fires
            // textChanged, which writes the same text back to the state and goes no further, as
            // that assignment emits nothing.
            m_texto->setPlainText(m_estado->texto);
            // What the waiter types next goes after it.
            m_texto->moveCursor(QTextCursor::End);
        });
        filaPredefinidos->addWidget(predefinido);
    }
    columna->addLayout(filaPredefinidos);

    m_imprimir = new QCheckBox(QStringLiteral("Imprimir comanda"), this);
    m_imprimir->setChecked(m_estado->imprimir);
    m_imprimir->setMinimumHeight(40);
    QFont letra = m_imprimir->font();
    letra.setPixelSize(16);
    m_imprimir->setFont(letra);
    // A box a finger can hit.
    m_imprimir->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 26px; height: 26px; }"));
    connect(m_imprimir, &QCheckBox::toggled, this, [this](bool si) { m_estado->imprimir = si; });
    columna->addWidget(m_imprimir, 0, Qt::AlignLeft);

    auto *botones = new QHBoxLayout;
    botones->setSpacing(10);
    auto *aceptar = new BotonMorlant(QStringLiteral("Aceptar"), QString(), EnumColorsBtn::verde, 130, 45, this);
    auto *cancelar = new BotonMorlant(QStringLiteral("Cancelar"), QString(), EnumColorsBtn::rojo, 130, 45, this);
    // The explicit this-> is needed because the local button hides the method of the same name.
    // The returned task is dropped: a QCoro task starts at once and carries on without its handle.
    connect(aceptar, &QAbstractButton::clicked, this, [this] { this->aceptar(); });
    connect(cancelar, &QAbstractButton::clicked, m_hoja, &QWidget::close);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    botones->addStretch();
    columna->addLayout(botones);

    connect(m_estado, &ComentariosCocina::cambiado, this, &HojaComentarios::pintarAcciones);
    // The signal reports only later changes, so the first painting, which marks the preselected
    // action, is called by hand.
    pintarAcciones();
}

void HojaComentarios::pintarAcciones()
{
    for (int i = 0; i < m_acciones.size(); ++i) {
        const QColor fondo = m_estado->acciones().at(i).seleccionado ? Temas::kAzulBarra : QColor(Qt::white);
        m_acciones.at(i)->setFondo({fondo, fondo}, true, 5);
    }
}

QCoro::Task<> HojaComentarios::aceptar()
{
    // The form may be destroyed while the send is awaited, so this guard is checked before any
    // member is touched again.
    QPointer<HojaComentarios> self(this);
    // One send per tap: the sheet takes no taps until the service has answered.
    setEnabled(false);
    const bool enviado = co_await m_estado->aceptar();
    if (!self)
        co_return;
    // Enabled again whatever the result: when there was nothing to send, the sheet stays open and
    // the waiter can go on writing.
    setEnabled(true);
    if (enviado)
        m_hoja->close();
}
