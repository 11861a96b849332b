#include "barra_app.h"

#include "iconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

BarraApp::BarraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraApp"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF2196F3));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    setPalette(p);
    setMinimumHeight(56);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);

    m_atras = new QToolButton(this);
    m_atras->setObjectName(QStringLiteral("atras"));
    m_atras->setAccessibleName(QStringLiteral("Atrás"));
    m_atras->setToolTip(QStringLiteral("Atrás"));
    m_atras->setFont(Iconos::fuente(28));
    m_atras->setText(QString(QChar(Iconos::kAtras)));
    m_atras->setAutoRaise(true);
    m_atras->setMinimumSize(48, 48);
    m_atras->setFocusPolicy(Qt::NoFocus);
    connect(m_atras, &QToolButton::clicked, this, &BarraApp::atrasPulsado);
    layout->addWidget(m_atras);

    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("tituloPagina"));
    QFont f = m_titulo->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_titulo->setFont(f);
    layout->addWidget(m_titulo, 1);

    m_acciones = new QHBoxLayout;
    m_acciones->setSpacing(4);
    layout->addLayout(m_acciones);
}

void BarraApp::setTitulo(const QString &titulo)
{
    m_titulo->setText(titulo);
}

QString BarraApp::titulo() const
{
    return m_titulo->text();
}

void BarraApp::setAtrasVisible(bool visible)
{
    m_atras->setVisible(visible);
}
