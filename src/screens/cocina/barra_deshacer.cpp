/*
 * Builds the dark strip with its text and undo button, and places it over its parent. mostrar()
 * fills the text, positions the strip and brings it to the front; a tap on the button only emits
 * deshacerPedido, leaving the undoing and the hiding to whoever listens.
 */
#include "barra_deshacer.h"

#include "boton_morlant.h"

#include <QHBoxLayout>
#include <QLabel>

BarraDeshacer::BarraDeshacer(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("barraDeshacer"));
    setAccessibleName(QStringLiteral("Marca hecha"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    m_texto = new QLabel(this);
    m_texto->setObjectName(QStringLiteral("textoDeshacer"));
    QFont f = m_texto->font();
    f.setPixelSize(20);
    m_texto->setFont(f);
    // Names come from data, so any markup in them must show as typed.
    m_texto->setTextFormat(Qt::PlainText);
    // A long dish name is cut, never the button.
    m_texto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_texto, 1);
    auto *boton = new BotonMorlant(QStringLiteral("Deshacer"), QString(), EnumColorsBtn::azulGris, 150, 48, this);
    boton->setObjectName(QStringLiteral("deshacer"));
    boton->setAccessibleName(QStringLiteral("Deshacer la última marca"));
    // Taps only: a key that reached it would also reach the page's own undo key.
    boton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(boton);
    connect(boton, &QAbstractButton::clicked, this, &BarraDeshacer::deshacerPedido);
    // An explicit hide keeps the strip from appearing along with its parent.
    hide();
}

void BarraDeshacer::mostrar(bool disponible, const QString &que)
{
    if (!disponible) {
        hide();
        return;
    }
    m_texto->setText(QStringLiteral("Marcado: ") + que);
    m_texto->setAccessibleName(m_texto->text());
    // Placed before it is shown, so it never appears at an old position; raise() then lifts it
    // over its siblings.
    colocar();
    show();
    raise();
}

void BarraDeshacer::colocar()
{
    if (!parentWidget())
        return;
    const QRect padre = parentWidget()->rect();
    // At most 720 wide, centred, 12 above the bottom. A parent 400 wide gives 384 at x = 199 - 192
    // = 7. Nothing here follows the parent's size, so a resize needs another call.
    const int ancho = std::min(padre.width() - 16, 720);
    const int alto = sizeHint().height();
    setGeometry(padre.center().x() - ancho / 2, padre.bottom() - alto - 12, ancho, alto);
}
