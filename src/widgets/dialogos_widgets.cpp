#include "dialogos_widgets.h"

#include "campo_texto_dialogo.h"
#include "controlador_texto.h"
#include "dialogo_base.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace {

const QColor kVerde = QColor::fromRgba(0xFF4CAF50);
const QColor kRojo = QColor::fromRgba(0xFFF44336);

} // namespace

DialogosWidgets::DialogosWidgets(QWidget *ventana, QObject *parent) : QObject(parent), m_ventana(ventana) {}

QCoro::Task<bool> DialogosWidgets::abrirYEsperar(DialogoBase *dialogo)
{
    ++m_abiertos;
    connect(dialogo, &QDialog::finished, this, [this] { --m_abiertos; });
    dialogo->open();
    QPointer<DialogoBase> vivo(dialogo);
    const int resultado = co_await qCoro(dialogo, &QDialog::finished);
    // Deleted only now: the awaited sender must outlive the resumption.
    if (vivo)
        vivo->deleteLater();
    co_return resultado == QDialog::Accepted;
}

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
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    co_return co_await abrirYEsperar(dialogo);
}

QCoro::Task<bool> DialogosWidgets::pregunta(QString title, QString text)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    auto *etiqueta = new QLabel(text, dialogo);
    etiqueta->setObjectName(QStringLiteral("texto"));
    etiqueta->setWordWrap(true);
    QFont f = etiqueta->font();
    f.setPixelSize(18);
    etiqueta->setFont(f);
    dialogo->contenido()->addWidget(etiqueta);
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
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"), kRojo, Qt::white);
    connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    connect(campo->editor(), &QLineEdit::returnPressed, dialogo, &QDialog::accept);
    campo->enfocar();
    co_return co_await abrirYEsperar(dialogo);
}

QCoro::Task<bool> DialogosWidgets::numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64 nMax,
                                          QString title, bool enmascarar)
{
    auto *dialogo = new DialogoBase(m_ventana, title);
    auto *campo = new CampoTextoDialogo(labelTxt, controller, dialogo);
    campo->soloDigitos(enmascarar);
    dialogo->contenido()->addWidget(campo);
    auto *aceptar = dialogo->anadirBoton(QStringLiteral("Aceptar"), kVerde, Qt::white);
    auto *cancelar = dialogo->anadirBoton(QStringLiteral("Cancelar"), kRojo, Qt::white);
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
