/*
 * Sets controls in one centred line and shrinks them together when the width is too small. anadir
 * records each control's unscaled font and sizes, and colocar scales from those records rather
 * than from the control's current state, so repeated resizes do not pile up rounding. Adding and
 * resizing both end in colocar, and heightForWidth uses the same factor, so the height asked for
 * matches what is drawn.
 */
#include "fila_ajustada.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

FilaAjustada::FilaAjustada(QWidget *parent, int separacion) : QWidget(parent), m_separacion(separacion)
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void FilaAjustada::anadir(QWidget *control)
{
    control->setParent(this);
    // Style sheet fonts and sizes must be applied before they are recorded below.
    control->ensurePolished();
    // The natural size is taken once, at the control's own font.
    m_controles.append({control, control->font(), control->minimumSize(),
                        control->sizeHint().expandedTo(control->minimumSize())});
    control->show();
    updateGeometry();
    colocar();
}

QSize FilaAjustada::natural() const
{
    int ancho = 0;
    int alto = 0;
    for (const Control &c : m_controles) {
        ancho += c.tamano.width();
        alto = std::max(alto, c.tamano.height());
    }
    // Gaps go only between controls: three of width 100 with a gap of 10 need 320.
    if (!m_controles.isEmpty())
        ancho += m_separacion * int(m_controles.size() - 1);
    return {ancho, alto};
}

qreal FilaAjustada::escalaPara(int width) const
{
    const int ancho = natural().width();
    if (ancho <= 0 || width >= ancho)
        return 1.0;
    // With 300 available for a natural 400 the factor is 0.75; the floor keeps it positive at
    // width 0.
    return std::max(qreal(0.1), qreal(width) / ancho);
}

QSize FilaAjustada::sizeHint() const
{
    return natural();
}

QSize FilaAjustada::minimumSizeHint() const
{
    // A zero minimum lets a layout make the row narrower than its natural width, which is when
    // scaling applies.
    return {0, 0};
}

int FilaAjustada::heightForWidth(int width) const
{
    return int(std::ceil(natural().height() * escalaPara(width)));
}

void FilaAjustada::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    colocar();
}

void FilaAjustada::colocar()
{
    const qreal escala = escalaPara(width());
    const bool cambia = !qFuzzyCompare(escala, m_escala);
    m_escala = escala;
    const QSize total = natural();
    qreal x = (width() - total.width() * escala) / 2;
    for (const Control &c : std::as_const(m_controles)) {
        if (!c.widget)
            continue;
        QFont f = c.fuente;
        // A font set in pixels reports a point size of -1, so its pixel size is scaled instead,
        // never below 1.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(c.fuente.pointSizeF() * escala);
        else
            f.setPixelSize(std::max(1, int(std::lround(c.fuente.pixelSize() * escala))));
        c.widget->setFont(f);
        const auto escalado = [escala](QSize s) {
            return QSize(int(std::lround(s.width() * escala)), int(std::lround(s.height() * escala)));
        };
        c.widget->setMinimumSize(escalado(c.minimo));
        const QSize tamano = escalado(c.tamano);
        const int y = (height() - tamano.height()) / 2;
        c.widget->setGeometry(int(std::lround(x)), y, tamano.width(), tamano.height());
        x += tamano.width() + m_separacion * escala;
    }
    // The height hint depends on the factor, so the parent layout is told only when that changed;
    // doing it on every resize could keep relayouts going.
    if (cambia)
        updateGeometry();
}
