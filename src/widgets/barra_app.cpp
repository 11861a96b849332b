/*
 * Lays out a bar with a title row and, when asked for, a second row of controls beneath it. In the
 * title row the title takes the spare width, between the back arrow and the actions. The arrow and
 * the lower row do not exist until a caller needs them. Colours are set on the bar's palette, from
 * which its children inherit.
 */
#include "barra_app.h"

#include "iconos.h"
#include "temas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

BarraApp::BarraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraApp"));
    // A plain widget does not paint its palette's background by itself; without this the colour
    // from setColor() would not show.
    setAutoFillBackground(true);
    setColor(Temas::kAzul, Qt::white);
    setMinimumHeight(56);

    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(0);
    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_columna->addLayout(m_layout);
    auto *layout = m_layout;

    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("tituloPagina"));
    m_titulo->setTextFormat(Qt::PlainText);
    QFont f = m_titulo->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_titulo->setFont(f);
    // A long title is cut, never a reason for the window to grow past a phone's screen.
    m_titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_titulo->setMinimumWidth(0);
    layout->addWidget(m_titulo, 1);

    m_acciones = new QHBoxLayout;
    m_acciones->setSpacing(4);
    layout->addLayout(m_acciones);
}

void BarraApp::setTitulo(const QString &titulo)
{
    m_titulo->setText(titulo);
}

void BarraApp::setTamanoTitulo(int pixeles)
{
    QFont f = m_titulo->font();
    f.setPixelSize(pixeles);
    m_titulo->setFont(f);
}

QString BarraApp::titulo() const
{
    return m_titulo->text();
}

QToolButton *BarraApp::botonAtras()
{
    if (!m_atras) {
        m_atras = new QToolButton(this);
        m_atras->setObjectName(QStringLiteral("atras"));
        m_atras->setAccessibleName(QStringLiteral("Atrás"));
        m_atras->setToolTip(QStringLiteral("Atrás"));
        m_atras->setFont(Iconos::fuente(28));
        m_atras->setText(QString(QChar(Iconos::kAtras)));
        m_atras->setAutoRaise(true);
        m_atras->setMinimumSize(48, 48);
        m_atras->setFocusPolicy(Qt::TabFocus);
        connect(m_atras, &QToolButton::clicked, this, &BarraApp::atrasPulsado);
        // Position 0 puts the arrow ahead of the title, which the constructor has already added.
        m_layout->insertWidget(0, m_atras);
    }
    return m_atras;
}

// Hiding does not create the arrow: on a bar that has none, false does nothing.
void BarraApp::setAtrasVisible(bool visible)
{
    if (visible)
        botonAtras()->setVisible(true);
    else if (m_atras)
        m_atras->setVisible(false);
}

void BarraApp::setColor(const QColor &fondo, const QColor &texto)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, fondo);
    // The title is drawn with WindowText and tool buttons with ButtonText, so both are set to keep
    // them alike.
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::ButtonText, texto);
    setPalette(p);
}

// Null just removes the current row. The old one is hidden at once because deleteLater() waits for
// the event loop, and until then both rows would be seen. Do not pass the row already in place,
// since it would be deleted.
void BarraApp::setFilaInferior(QWidget *fila)
{
    if (m_filaInferior) {
        m_filaInferior->hide();
        m_filaInferior->deleteLater();
    }
    m_filaInferior = fila;
    if (fila) {
        m_columna->addWidget(fila);
        // Now, not on the next turn of the event loop: the row must not appear late.
        fila->show();
    }
}
