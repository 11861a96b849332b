/*
 * Asks the user things through dialogs written as coroutines. Each public question builds a
 * DialogoBase, connects its buttons to accept or reject and awaits abrirYEsperar, which opens the
 * dialog without a nested event loop and gives true only if it was accepted. In nombre and numero
 * the text goes to the caller's controller while it is being typed, so it is there before the
 * answer and stays after a cancel. The dialogs opened here are remembered weakly, for
 * hayDialogoAbierto.
 */
#include "dialogos_widgets.h"

#include "campo_texto_dialogo.h"
#include "controlador_texto.h"
#include "dialogo_base.h"
#include "temas.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "espera_resultado.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

const QColor kVerde = QColor::fromRgba(0xFF4CAF50);

} // namespace

DialogosWidgets::DialogosWidgets(QWidget *ventana, QObject *parent) : QObject(parent), m_ventana(ventana) {}

bool DialogosWidgets::hayDialogoAbierto() const
{
    // Any modal window counts, including those not opened through here.
    if (QApplication::activeModalWidget())
        return true;
    // A destroyed dialog reads as null, and a closed one still waiting for deletion is not
    // visible; neither counts as open.
    return std::any_of(m_abiertos.cbegin(), m_abiertos.cend(),
                       [](const QPointer<QDialog> &d) { return d && d->isVisible(); });
}

QCoro::Task<bool> DialogosWidgets::abrirYEsperar(DialogoBase *dialogo)
{
    // Entries of destroyed dialogs have become null; removing them keeps the list from growing
    // with each question.
    m_abiertos.removeAll(nullptr);
    m_abiertos.append(dialogo);
    // A dialog destroyed without finishing (its window went away) still releases its caller.
    EsperaResultado cierre;
    // Both signals are connected before the dialog opens, so no way of closing is missed. After a
    // normal close the later deletion also emits destroyed, but by then the result has been read.
    connect(dialogo, &QDialog::finished, this, [cierre](int r) { cierre.cumplir(r == QDialog::Accepted); });
    connect(dialogo, &QObject::destroyed, this, [cierre] { cierre.cumplir(false); });
    QPointer<DialogoBase> vivo(dialogo);
    dialogo->open();
    const bool aceptado = (co_await cierre).toBool();
    // The dialog may have been destroyed during the wait, so it is reached only through the
    // QPointer. Deletion is deferred because this code may be running inside one of the dialog's
    // own signals.
    if (vivo)
        vivo->deleteLater();
    co_return aceptado;
}

// Parameters are taken by value, here and in the other questions: the coroutine keeps its own
// copies, while a reference could outlive its object once the caller moves on.
QCoro::Task<bool> DialogosWidgets::mensaje(QString title, QString text, QColor backColor, QColor textColor)
{
    auto *dialogo = new DialogoBase(m_ventana, title, backColor, textColor);
    auto *etiqueta = new QLabel(text, dialogo);
    etiqueta->setObjectName(QStringLiteral("texto"));
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setWordWrap(true);
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = etiqueta->font();
    f.setPixelSize(18);
    etiqueta->setFont(f);
    dialogo->contenido()->addWidget(etiqueta);
    auto *aceptar = dialogo->anadirBoton(QStringLiteral("Aceptar"));
    // anadirBoton leaves buttons without the default role, so Enter closes the message only
    // because of this line.
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    co_return co_await abrirYEsperar(dialogo);
}

QCoro::Task<bool> DialogosWidgets::pregunta(QString title, QString text)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    auto *etiqueta = new QLabel(text, dialogo);
    etiqueta->setObjectName(QStringLiteral("texto"));
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setWordWrap(true);
    QFont f = etiqueta->font();
    f.setPixelSize(18);
    etiqueta->setFont(f);
    dialogo->contenido()->addWidget(etiqueta);
    // Neither button is made the default, so a question has no preset answer as mensaje does.
    auto *si = dialogo->anadirBoton(QStringLiteral("Sí"));
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"));
    connect(si, &QPushButton::clicked, dialogo, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    co_return co_await abrirYEsperar(dialogo);
}

QCoro::Task<bool> DialogosWidgets::nombre(QPointer<ControladorTexto> controller, QString title)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    auto *campo = new CampoTextoDialogo(QStringLiteral("Nombre / descripción"), controller, dialogo);
    dialogo->contenido()->addWidget(campo);
    auto *aceptar = dialogo->anadirBoton(QStringLiteral("Aceptar"), kVerde, Qt::white);
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"), Temas::kRojo, Qt::white);
    connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    connect(campo->editor(), &QLineEdit::returnPressed, dialogo, &QDialog::accept);
    // The dialog is not visible yet; Qt remembers the focus widget and gives it the focus when the
    // window becomes active.
    campo->enfocar();
    co_return co_await abrirYEsperar(dialogo);
}

QCoro::Task<bool> DialogosWidgets::numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64 nMax,
                                          QString title, bool enmascarar)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    auto *campo = new CampoTextoDialogo(labelTxt, controller, dialogo);
    // Also strips other characters from the text that the field has just loaded from the
    // controller.
    campo->soloDigitos(enmascarar);
    dialogo->contenido()->addWidget(campo);
    auto *aceptar = dialogo->anadirBoton(QStringLiteral("Aceptar"), kVerde, Qt::white);
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"), Temas::kRojo, Qt::white);
    // Shared by the button and the Enter key, so that neither gets around the range check. The
    // captured pointers stay valid because the dialog is the context of both connections and the
    // parent of the field.
    auto intentarAceptar = [dialogo, campo, nMax] {
        // Out-of-range numbers keep the dialog open without a word.
        if (Dialogos::numeroAceptable(campo->editor()->text(), nMax))
            dialogo->accept();
    };
    connect(aceptar, &QPushButton::clicked, dialogo, intentarAceptar);
    connect(campo->editor(), &QLineEdit::returnPressed, dialogo, intentarAceptar);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    campo->enfocar();
    co_return co_await abrirYEsperar(dialogo);
}

// Gives the index of the chosen option, or -1 if the dialog is cancelled or closed. With three
// options and the second marked, clicking the third gives 2, and clicking the second again gives
// 1.
QCoro::Task<int> DialogosWidgets::eleccion(QString title, QStringList opciones, int marcada)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    // Shared with the buttons: the dialog itself is gone by the time the caller resumes.
    auto elegida = std::make_shared<int>(-1);
    for (int i = 0; i < opciones.size(); ++i) {
        auto *opcion = new QRadioButton(opciones.at(i), dialogo);
        opcion->setObjectName(QStringLiteral("opcion_%1").arg(i));
        // Set before the signals are connected, or the option marked beforehand would accept the
        // dialog by itself. An index outside the list leaves all options unmarked.
        opcion->setChecked(i == marcada);
        opcion->setMinimumHeight(44);
        QFont f = opcion->font();
        f.setPixelSize(18);
        opcion->setFont(f);
        // Clicking an unmarked option runs this twice, from toggled and then from clicked, with
        // the same index both times.
        const auto elegir = [dialogo, elegida, i] {
            *elegida = i;
            dialogo->accept();
        };
        // A click chooses, also the option already marked; a screen reader's toggle or the
        // keyboard's arrows check another one without a click.
        connect(opcion, &QRadioButton::clicked, dialogo, elegir);
        connect(opcion, &QRadioButton::toggled, dialogo, [elegir](bool marcado) {
            // The option losing its mark emits toggled as well, with false; acting on that would
            // record the wrong index.
            if (marcado)
                elegir();
        });
        dialogo->contenido()->addWidget(opcion);
    }
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"));
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    const bool aceptado = co_await abrirYEsperar(dialogo);
    // The index counts only if the dialog was accepted, so -1 comes back even when one had been
    // stored before.
    co_return aceptado ? *elegida : -1;
}
