#include "tabla_unidades.h"

#include "decoracion.h"
#include "desplazable.h"
#include "formato_texto.h"
#include "iconos.h"
#include "text_extendido.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPaso = TablaUnidades::kPaso;

// The first and last index of the steps a band of pixels touches, within [0, n).
std::pair<int, int> tramo(int desde, int hasta, int n)
{
    return {std::clamp(desde / kPaso, 0, n), std::clamp(hasta / kPaso + 1, 0, n)};
}

// The rows' names, each on its row colour.
class NombresFilas final : public QWidget
{
public:
    NombresFilas(const QList<TablaUnidades::Fila> &filas, QWidget *parent) : QWidget(parent), m_filas(filas)
    {
        m_fuente = FormatoTexto::desdeCodigos(QString(), QStringLiteral("16, B")).fuente(font());
        m_altoLinea = QFontMetricsF(m_fuente).lineSpacing();
        setFixedSize(TablaUnidades::kAnchoNombre, int(filas.size()) * kPaso);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const auto [primera, fin] = tramo(event->rect().top(), event->rect().bottom(), int(m_filas.size()));
        for (int i = primera; i < fin; ++i) {
            const QRect fila(0, i * kPaso, width(), kPaso);
            p.fillRect(fila, m_filas.at(i).color);
            QTextLayout layout(m_filas.at(i).nombre);
            const int lineas = maquetarTexto(layout, m_fuente, Qt::AlignLeft, width() - 8, m_altoLinea, 2);
            p.setPen(Qt::black);
            layout.draw(&p, QPointF(4, fila.top() + (kPaso - lineas * m_altoLinea) / 2));
        }
    }

private:
    QList<TablaUnidades::Fila> m_filas;
    QFont m_fuente;
    qreal m_altoLinea = 0;
};

// The cells; a tap is a press and a release on the same cell that takes taps.
class RejillaCeldas final : public QWidget
{
public:
    RejillaCeldas(int filas, int columnas, TablaUnidades::ColorCelda color, TablaUnidades::ContenidoCelda contenido,
                  TablaUnidades::Pulsada pulsada, std::function<void(QPoint)> movida, QWidget *parent)
        : QWidget(parent), m_filas(filas), m_columnas(columnas), m_color(std::move(color)),
          m_contenido(std::move(contenido)), m_pulsada(std::move(pulsada)), m_movida(std::move(movida))
    {
        setObjectName(QStringLiteral("celdas"));
        setFixedSize(columnas * kPaso, filas * kPaso);
        // Reached by Tab, not by a tap: a finger leaves no ring behind.
        setFocusPolicy(Qt::TabFocus);
    }

    // The cell the keyboard is on: (column, row).
    QPoint actual() const { return m_actual; }
    bool tecleada() const { return m_tecleada; }
    void setActual(QPoint celda)
    {
        celda = {std::clamp(celda.x(), 0, std::max(0, m_columnas - 1)), std::clamp(celda.y(), 0, std::max(0, m_filas - 1))};
        if (celda == m_actual)
            return;
        update(TablaUnidades::rectCelda(m_actual.y(), m_actual.x()));
        m_actual = celda;
        update(TablaUnidades::rectCelda(m_actual.y(), m_actual.x()));
        m_movida(m_actual);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect zona = event->rect();
        const auto [fila0, filaFin] = tramo(zona.top(), zona.bottom(), m_filas);
        const auto [col0, colFin] = tramo(zona.left(), zona.right(), m_columnas);
        for (int f = fila0; f < filaFin; ++f) {
            const QColor color = m_color(f);
            for (int c = col0; c < colFin; ++c)
                pintarCelda(p, f, c, color);
        }
        if (hasFocus())
            pintarFoco(p, TablaUnidades::rectCelda(m_actual.y(), m_actual.x()), 3);
    }

    // Arrows move between the cells, Space or Enter taps the one the keyboard is on.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QPoint pasos[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const int flechas[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        for (int i = 0; i < 4; ++i) {
            if (event->key() == flechas[i]) {
                setActual(m_actual + pasos[i]);
                return;
            }
        }
        const int k = event->key();
        if ((k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) && m_filas > 0 && m_columnas > 0
            && !event->isAutoRepeat()) {
            if (m_contenido(m_actual.y(), m_actual.x()).pulsable) {
                // The page may take this table away before it asks where the keyboard was.
                m_tecleada = true;
                m_pulsada(m_actual.y(), m_actual.x());
            }
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        m_movida(m_actual);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint celda = celdaEn(event->position().toPoint());
        if (event->button() == Qt::LeftButton && celda.x() >= 0 && m_contenido(celda.y(), celda.x()).pulsable)
            marcar(celda);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (celdaEn(event->position().toPoint()) != m_pulsando)
            marcar({-1, -1});
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint celda = m_pulsando;
        marcar({-1, -1});
        if (event->button() == Qt::LeftButton && celda.x() >= 0 && celdaEn(event->position().toPoint()) == celda)
            m_pulsada(celda.y(), celda.x());
    }

private:
    // (column, row), or (-1, -1) outside the cells.
    QPoint celdaEn(const QPoint &punto) const
    {
        if (!rect().contains(punto))
            return {-1, -1};
        return {punto.x() / kPaso, punto.y() / kPaso};
    }

    void marcar(const QPoint &celda)
    {
        if (celda == m_pulsando)
            return;
        if (m_pulsando.x() >= 0)
            update(TablaUnidades::rectCelda(m_pulsando.y(), m_pulsando.x()));
        m_pulsando = celda;
        if (celda.x() >= 0)
            update(TablaUnidades::rectCelda(celda.y(), celda.x()));
    }

    const QFont &fuente(const QString &codigos) const
    {
        auto it = m_fuentes.find(codigos);
        if (it == m_fuentes.end())
            it = m_fuentes.insert(codigos, FormatoTexto::desdeCodigos(QString(), codigos).fuente(font()));
        return *it;
    }

    void pintarTexto(QPainter &p, const QRectF &caja, const TablaUnidades::Contenido &k) const
    {
        QFont f = fuente(k.codigos);
        if (k.tamanoMinimo > 0) {
            const qreal ancho = caja.width() - 4;
            while (f.pixelSize() > k.tamanoMinimo && QFontMetricsF(f).horizontalAdvance(k.texto) > ancho)
                f.setPixelSize(f.pixelSize() - 1);
        }
        p.setFont(f);
        p.setPen(k.color);
        p.drawText(caja, Qt::AlignCenter, k.texto);
    }

    void pintarCelda(QPainter &p, int f, int c, const QColor &color) const
    {
        const QRectF celda = TablaUnidades::rectCelda(f, c);
        p.setPen(Qt::NoPen);
        p.setBrush(QPoint(c, f) == m_pulsando ? color.darker(115) : color);
        p.drawRoundedRect(celda, 3, 3);
        const TablaUnidades::Contenido k = m_contenido(f, c);
        using Forma = TablaUnidades::Contenido::Forma;
        switch (k.forma) {
        case Forma::nada:
            return;
        case Forma::texto:
            pintarTexto(p, celda, k);
            return;
        case Forma::icono:
            p.setFont(Iconos::fuente(k.lado));
            p.setPen(k.color);
            p.drawText(celda, Qt::AlignCenter, k.texto);
            return;
        case Forma::caja: {
            QRectF caja(0, 0, k.lado, k.lado);
            caja.moveCenter(celda.center());
            p.setBrush(k.fondo);
            p.setPen(k.borde > 0 ? QPen(Qt::white, k.borde) : QPen(Qt::NoPen));
            const qreal medio = k.borde / 2.0;
            p.drawRoundedRect(caja.adjusted(medio, medio, -medio, -medio), k.radio, k.radio);
            pintarTexto(p, caja, k);
            return;
        }
        }
    }

    int m_filas;
    int m_columnas;
    TablaUnidades::ColorCelda m_color;
    TablaUnidades::ContenidoCelda m_contenido;
    TablaUnidades::Pulsada m_pulsada;
    std::function<void(QPoint)> m_movida;
    QPoint m_pulsando{-1, -1};
    QPoint m_actual{0, 0};
    bool m_tecleada = false;
    mutable QHash<QString, QFont> m_fuentes;
};

} // namespace

TablaUnidades::TablaUnidades(const QList<Fila> &filas, int columnas, const ColorCelda &color,
                             const ContenidoCelda &contenido, const Pulsada &pulsada, QWidget *parent)
    : QWidget(parent), m_numeroColumnas(columnas), m_contenido(contenido), m_pulsada(pulsada)
{
    for (const Fila &f : filas)
        m_nombresFilas.append(f.nombre);
    auto *dentro = new QWidget;
    auto *fila = new QHBoxLayout(dentro);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    m_nombres = new NombresFilas(filas, dentro);
    fila->addWidget(m_nombres, 0, Qt::AlignTop);
    m_celdas = new RejillaCeldas(int(filas.size()), columnas, color, contenido,
                                 [this](int f, int c) { pulsar(f, c); }, [this](QPoint c) { mostrarActual(c); }, nullptr);
    m_columnas = new QScrollArea(dentro);
    m_columnas->setObjectName(QStringLiteral("columnas"));
    m_columnas->setFrameShape(QFrame::NoFrame);
    m_columnas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnas->viewport()->setAutoFillBackground(false);
    m_columnas->setWidget(m_celdas);
    m_columnas->setFixedHeight(m_celdas->height() + m_columnas->horizontalScrollBar()->sizeHint().height());
    fila->addWidget(m_columnas, 1, Qt::AlignTop);
    auto *columna = new QHBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    m_filas = desplazable(dentro, parent ? parent->size() : QSize());
    columna->addWidget(m_filas);
}

QRect TablaUnidades::rectCelda(int fila, int columna)
{
    return {columna * kPaso + kMargen, fila * kPaso + kMargen, kCelda, kCelda};
}

TablaUnidades::Contenido TablaUnidades::contenido(int fila, int columna) const
{
    return m_contenido(fila, columna);
}

QPoint TablaUnidades::celdaActual() const
{
    return static_cast<RejillaCeldas *>(m_celdas)->actual();
}

void TablaUnidades::setCeldaActual(QPoint celda)
{
    static_cast<RejillaCeldas *>(m_celdas)->setActual(celda);
}

void TablaUnidades::mostrarActual(QPoint celda)
{
    // In view in both scrolled areas, and said to a screen reader.
    const QRect r = rectCelda(celda.y(), celda.x());
    m_columnas->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + kMargen, 0);
    const QPoint enFilas = m_celdas->mapTo(m_filas->widget(), r.center());
    m_filas->ensureVisible(0, enFilas.y(), 0, r.height() / 2 + kMargen);
    if (QAccessible::isActive() && m_celdas->hasFocus()) {
        QAccessibleEvent evento(this, QAccessible::Focus);
        evento.setChild(celda.y() * (m_numeroColumnas + 1) + celda.x() + 1);
        QAccessible::updateAccessibility(&evento);
    }
}

QString TablaUnidades::nombreCelda(int fila, int columna) const
{
    if (m_nombreCelda)
        return m_nombreCelda(fila, columna);
    return nombreFila(fila) + QStringLiteral(", ") + QString::number(columna + 1);
}

void TablaUnidades::pulsar(int fila, int columna)
{
    if (fila >= 0 && fila < numeroFilas() && columna >= 0 && columna < m_numeroColumnas
        && m_contenido(fila, columna).pulsable)
        m_pulsada(fila, columna);
}

QRect TablaUnidades::rectGlobalCelda(int fila, int columna) const
{
    const QRect r = rectCelda(fila, columna);
    return {m_celdas->mapToGlobal(r.topLeft()), r.size()};
}

QRect TablaUnidades::rectGlobalNombre(int fila) const
{
    return {m_nombres->mapToGlobal(QPoint(0, fila * kPaso)), QSize(kAnchoNombre, kPaso)};
}

bool TablaUnidades::seVe(const QRect &global) const
{
    const QRect filas(m_filas->viewport()->mapToGlobal(QPoint()), m_filas->viewport()->size());
    const QRect columnas(m_columnas->viewport()->mapToGlobal(QPoint()), m_columnas->viewport()->size());
    if (!isVisible() || !filas.intersects(global))
        return false;
    // The names stay put sideways; the cells scroll under the columns' viewport.
    return global.left() < columnas.left() || columnas.intersects(global);
}

void TablaUnidades::Posicion::guardar()
{
    if (!m_tabla)
        return;
    m_horizontal = m_tabla->areaColumnas()->horizontalScrollBar()->value();
    m_vertical = m_tabla->areaFilas()->verticalScrollBar()->value();
    m_actual = m_tabla->celdaActual();
    m_conFoco = m_tabla->celdas()->hasFocus() || static_cast<RejillaCeldas *>(m_tabla->celdas())->tecleada();
}

void TablaUnidades::Posicion::restaurar(TablaUnidades *tabla, int columnas)
{
    const bool alFinal = m_columnas > 0 && columnas > m_columnas;
    m_columnas = columnas;
    m_tabla = tabla;
    const int horizontal = m_horizontal, vertical = m_vertical;
    // A key that tapped a cell keeps the keyboard on it in the table built anew.
    tabla->setCeldaActual(m_actual);
    const bool foco = std::exchange(m_conFoco, false);
    // Once laid out and shown: a tap keeps the table where it was; a new column comes into view.
    QTimer::singleShot(0, tabla, [tabla, horizontal, vertical, alFinal, foco] {
        if (foco)
            tabla->celdas()->setFocus(Qt::TabFocusReason);
        tabla->areaFilas()->verticalScrollBar()->setValue(vertical);
        QScrollBar *barra = tabla->areaColumnas()->horizontalScrollBar();
        if (!alFinal) {
            barra->setValue(horizontal);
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
