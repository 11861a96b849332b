/*
 * Builds a dialog from a title, a content area that the caller fills through contenido, and a row
 * of buttons. anadirBoton only creates and places a button: the caller must connect it to accept
 * or reject, or it does nothing when pressed.
 */
#include "dialogo_base.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DialogoBase::DialogoBase(QWidget *parent, const QString &titulo, const QColor &fondo, const QColor &colorTexto)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(titulo);
    setObjectName(QStringLiteral("dialogo"));
    setAccessibleName(titulo);
    setMinimumWidth(320);

    QPalette p = palette();
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, colorTexto);
    setPalette(p);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    auto *etiquetaTitulo = new QLabel(titulo, this);
    etiquetaTitulo->setObjectName(QStringLiteral("titulo"));
    // Keeps a title with angle brackets or other markup from being read as rich text.
    etiquetaTitulo->setTextFormat(Qt::PlainText);
    QFont f = etiquetaTitulo->font();
    f.setPixelSize(22);
    f.setBold(true);
    etiquetaTitulo->setFont(f);
    etiquetaTitulo->setWordWrap(true);
    layout->addWidget(etiquetaTitulo);

    m_contenido = new QVBoxLayout;
    layout->addLayout(m_contenido, 1);

    auto *botones = new QHBoxLayout;
    // The stretch comes before the buttons, so they gather at the far end of the row in the order
    // they are added.
    botones->addStretch(1);
    layout->addLayout(botones);
    m_botones = botones;
}

QPushButton *DialogoBase::anadirBoton(const QString &texto, const QColor &fondo, const QColor &colorTexto)
{
    auto *boton = new QPushButton(texto, this);
    boton->setObjectName(QStringLiteral("boton_") + texto);
    boton->setAccessibleName(texto);
    boton->setMinimumSize(110, 44);
    // Buttons in a dialog are auto-default by Qt's rules, so Enter in a text field could press
    // one. A caller that wants this calls setDefault on its button.
    boton->setAutoDefault(false);
    // An invalid colour, the default argument, keeps the platform's button look; the text colour
    // is then ignored as well.
    if (fondo.isValid()) {
        boton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 4px;"
                                            " padding: 6px 14px; font-weight: bold; }")
                                 .arg(fondo.name(), colorTexto.isValid() ? colorTexto.name() : QStringLiteral("black")));
    }
    m_botones->addWidget(boton);
    return boton;
}
