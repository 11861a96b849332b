#include "hoja_inferior.h"

#include "boton_icono.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The sheet itself: light, raised, its top corners rounded.
class Hoja final : public QWidget
{
public:
    Hoja(const QColor &fondo, QWidget *parent) : QWidget(parent), m_fondo(fondo) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath camino;
        // The rounded box and the square foot overlap: both filled, not their difference.
        camino.setFillRule(Qt::WindingFill);
        const QRectF r = rect();
        camino.addRoundedRect(r, 30, 30);
        camino.addRect(r.adjusted(0, 30, 0, 0));
        p.fillPath(camino, m_fondo);
    }

private:
    QColor m_fondo;
};

} // namespace

HojaInferior::HojaInferior(QWidget *pagina, const QColor &fondo) : QWidget(pagina)
{
    setObjectName(QStringLiteral("hojaInferior"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_hoja = new Hoja(fondo, this);
    m_entradas = new QVBoxLayout(m_hoja);
    m_entradas->setContentsMargins(16, 24, 16, 16);
    m_entradas->setSpacing(4);
    pagina->installEventFilter(this);
    colocar();
    show();
    raise();
}

void HojaInferior::agregar(char16_t icono, const QString &texto, std::function<void()> accion, Cierre cierre)
{
    auto *entrada = new BotonIcono(icono, 28, texto, m_hoja);
    entrada->setTextoTras(QLatin1String("   ") + texto);
    entrada->setMinimumHeight(48);
    if (m_colorEntradas.isValid()) {
        QPalette paleta = entrada->palette();
        paleta.setColor(QPalette::ButtonText, m_colorEntradas);
        entrada->setPalette(paleta);
    }
    connect(entrada, &QAbstractButton::clicked, this, [this, cierre, accion = std::move(accion)] {
        // Closed first: what the entry opens takes the sheet's place.
        if (cierre == Cierre::antes)
            close();
        else
            m_hoja->setEnabled(false);
        if (accion)
            accion();
    });
    m_entradas->addWidget(entrada, 0, Qt::AlignLeft);
    // Added after the sheet was shown: shown by hand.
    entrada->show();
    colocar();
}

void HojaInferior::cerrarSiLibre()
{
    if (m_hoja->isEnabled())
        close();
}

void HojaInferior::agregarContenido(QWidget *contenido)
{
    contenido->setParent(m_hoja);
    m_entradas->addWidget(contenido);
    contenido->show();
    colocar();
}

void HojaInferior::colocar()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // Entries shown a moment ago are not in the layout's cached size yet.
    m_entradas->invalidate();
    const int natural = m_hoja->hasHeightForWidth() ? m_hoja->heightForWidth(width()) : m_hoja->sizeHint().height();
    const int alto = qMin(natural, height() * 9 / 10);
    m_hoja->setGeometry(0, height() - alto, width(), alto);
}

bool HojaInferior::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        colocar();
    // A page that redraws puts its new body on top: the sheet stays above it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void HojaInferior::paintEvent(QPaintEvent *)
{
    // The page shows through, dimmed, and takes no taps meanwhile.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
}
