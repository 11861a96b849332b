#include "tabla_unidades.h"

#include "decoracion.h"
#include "text_extendido.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

BoxDecoration plano(const QColor &color, qreal radio = 0)
{
    BoxDecoration d = Temas::boxDecorationBase({color, color}, radio);
    d.conSombra = false;
    return d;
}

} // namespace

TablaUnidades::TablaUnidades(const QList<Fila> &filas, int columnas, const ColorCelda &color, const Celda &celda,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto *nombres = new QVBoxLayout;
    nombres->setSpacing(0);
    auto *celdas = new QWidget;
    celdas->setObjectName(QStringLiteral("celdas"));
    auto *rejilla = new QGridLayout(celdas);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(0);
    for (int i = 0; i < filas.size(); ++i) {
        auto *nombre = new FondoDecorado(plano(filas.at(i).color), this);
        nombre->setFixedSize(kAnchoNombre, kCelda + 2 * kMargen);
        auto *enNombre = new QVBoxLayout(nombre);
        enNombre->setContentsMargins(4, 0, 4, 0);
        enNombre->addWidget(new TextEx(filas.at(i).nombre, QStringLiteral("16, B"), std::nullopt, 2, nombre));
        nombres->addWidget(nombre);
        for (int k = 0; k < columnas; ++k) {
            auto *marco = new QWidget(celdas);
            marco->setFixedSize(kCelda + 2 * kMargen, kCelda + 2 * kMargen);
            auto *enMarco = new QVBoxLayout(marco);
            enMarco->setContentsMargins(kMargen, kMargen, kMargen, kMargen);
            auto *fondo = new FondoDecorado(plano(color(i), 3), marco);
            fondo->setObjectName(QStringLiteral("celda_%1_%2").arg(i).arg(k));
            auto *enFondo = new QVBoxLayout(fondo);
            enFondo->setContentsMargins(0, 0, 0, 0);
            if (QWidget *contenido = celda(i, k, fondo))
                enFondo->addWidget(contenido, 0, Qt::AlignCenter);
            enMarco->addWidget(fondo);
            rejilla->addWidget(marco, i, k);
        }
    }
    nombres->addStretch();
    fila->addLayout(nombres);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("columnas"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->viewport()->setAutoFillBackground(false);
    celdas->adjustSize();
    m_area->setWidget(celdas);
    m_area->setFixedHeight(celdas->sizeHint().height() + m_area->horizontalScrollBar()->sizeHint().height());
    fila->addWidget(m_area, 1, Qt::AlignTop);
}

void TablaUnidades::Posicion::guardar()
{
    m_valor = m_area ? m_area->horizontalScrollBar()->value() : 0;
}

void TablaUnidades::Posicion::restaurar(TablaUnidades *tabla, int columnas)
{
    const bool alFinal = m_columnas > 0 && columnas > m_columnas;
    m_columnas = columnas;
    m_area = tabla->areaColumnas();
    QPointer<QScrollArea> area = m_area;
    const int valor = m_valor;
    // Once laid out: a tap keeps the columns where they were; a new column comes into view.
    QTimer::singleShot(0, tabla, [area, valor, alFinal] {
        if (!area)
            return;
        QScrollBar *barra = area->horizontalScrollBar();
        if (!alFinal) {
            barra->setValue(valor);
            return;
        }
        auto *animacion = new QPropertyAnimation(barra, "value", barra);
        animacion->setDuration(500);
        animacion->setEasingCurve(QEasingCurve::InOutCubic);
        animacion->setStartValue(barra->value());
        animacion->setEndValue(barra->maximum());
        animacion->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
