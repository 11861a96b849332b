/*
 * Lays out and paints one text row per dish, and turns a tap or a screen reader's press into
 * elegida with the row number. mostrar compares the new texts with the old by position and
 * repaints as little as it can. Positions and heights are a cache for one width, filled by
 * maquetar, so the methods that need them call it first with the current width. The accessible
 * classes hold only row numbers and ask the list for text and place each time.
 */
#include "lista_totales.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kMargen = 8;
constexpr int kLetra = 20;

TextoRico textoDeFila(const TotalesCocina::TotalPlato &total, const QString &texto)
{
    // The dish in bold, its counts after it: the same words a screen reader says.
    TextoRico t;
    const QColor negro(Qt::black);
    t.agregar(total.nombre, fuenteCocina(kLetra, true), negro);
    // Relies on texto beginning with the name: for "Sopa" and "Sopa 3" the plain part is " 3".
    t.agregar(texto.mid(total.nombre.size()), fuenteCocina(kLetra), negro);
    return t;
}

// Stands for a row number, not for a dish: after mostrar it speaks of whatever dish is now in that
// row, and is no longer valid if the list became shorter.
class FilaAccesible final : public PartePintada
{
public:
    FilaAccesible(ListaTotales *lista, int fila) : PartePintada(lista), m_fila(fila) {}

    bool isValid() const override { return lista() && m_fila < lista()->cuenta(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? lista()->texto(m_fila) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = lista()->rectDe(m_fila);
        // Screen readers expect screen coordinates, while rectDe answers in the list's own.
        return {lista()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !lista() || !lista()->isVisible();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString &) const override { return QStringLiteral("Elegir"); }
    QString localizedActionDescription(const QString &) const override
    {
        return QStringLiteral("Elegir la línea más antigua de este plato");
    }
    void doAction(const QString &accion) override
    {
        // Goes through elegir, as a tap does, so both send the same signal.
        if (accion == pressAction() && isValid())
            lista()->elegir(m_fila);
    }

private:
    ListaTotales *lista() const { return static_cast<ListaTotales *>(m_duenio.data()); }

    int m_fila;
};

} // namespace

ListaTotales::ListaTotales(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listaTotales"));
    setAccessibleName(QStringLiteral("Platos por hacer"));
    // Promises Qt that each paint covers its whole region, so paintEvent has to fill the
    // background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

// Rows match by position: a dish inserted at the top changes the text of the rows below it, and
// those are built again.
void ListaTotales::mostrar(const QList<TotalesCocina::TotalPlato> &totales)
{
    std::vector<Fila> filas;
    filas.reserve(std::size_t(totales.size()));
    bool iguales = totales.size() == cuenta();
    QList<int> cambiadas;
    for (int i = 0; i < totales.size(); ++i) {
        const QString texto = TotalesCocina::texto(totales.at(i));
        if (i < cuenta() && m_filas[std::size_t(i)].texto == texto) {
            filas.push_back(std::move(m_filas[std::size_t(i)]));
            continue;
        }
        filas.push_back({texto, textoDeFila(totales.at(i), texto), 0, 0});
        cambiadas.append(i);
    }
    // A shorter list can have no changed row, so the count is checked as well.
    if (cambiadas.isEmpty() && iguales)
        return;
    const int ancho = m_anchoMaquetado;
    std::vector<int> altos;
    // Rows moved out above still have their heights here, since moving a Fila copies its integers.
    for (const Fila &f : m_filas)
        altos.push_back(f.alto);
    m_filas = std::move(filas);
    // New rows have no position or height yet, so the cached layout is voided even though the
    // width is the same.
    m_anchoMaquetado = -1;
    if (ancho > 0)
        maquetar(ancho);
    // Same rows of the same heights: only those whose text changed are painted again.
    for (std::size_t i = 0; iguales && i < m_filas.size(); ++i)
        iguales = m_filas[i].alto == altos[i];
    // Another count or height shifts the rows below, so the layout is told and the whole list is
    // painted.
    if (!iguales || ancho <= 0) {
        updateGeometry();
        update();
        return;
    }
    for (int i : std::as_const(cambiadas))
        update(rectDe(i));
}

// Const, as size queries need it, but it rewrites the cached positions through mutable fields. The
// same width twice costs nothing.
int ListaTotales::maquetar(int ancho) const
{
    if (ancho == m_anchoMaquetado)
        return m_altoTotal;
    m_anchoMaquetado = ancho;
    int y = 0;
    for (const Fila &f : m_filas) {
        f.y = y;
        // At width 300 the text gets 300 - 16 = 284; a text 23.4 high rounds up to 24 and makes a
        // row of 40. The extra pixel below is the separator, so the next row starts at 41.
        f.alto = int(std::ceil(f.rico.maquetar(std::max(40, ancho - 2 * kMargen)))) + 2 * kMargen;
        y += f.alto + 1;
    }
    m_altoTotal = y;
    return m_altoTotal;
}

// A layout may ask about widths the list never takes, which leaves the cache at that width;
// painting and rectDe go back to the real one.
int ListaTotales::heightForWidth(int ancho) const
{
    return maquetar(ancho);
}

QSize ListaTotales::sizeHint() const
{
    // Until the first layout there is no height to offer, so it is 0.
    return {300, m_anchoMaquetado > 0 ? m_altoTotal : 0};
}

QRect ListaTotales::rectDe(int fila) const
{
    maquetar(width());
    if (fila < 0 || fila >= cuenta())
        return {};
    const Fila &f = m_filas[std::size_t(fila)];
    return {0, f.y, width(), f.alto};
}

void ListaTotales::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    maquetar(width());
}

void ListaTotales::paintEvent(QPaintEvent *event)
{
    maquetar(width());
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setPen(Qt::black);
    for (const Fila &f : m_filas) {
        // One pixel taller than rectDe, to take in the separator painted under the row.
        const QRect r(0, f.y, width(), f.alto + 1);
        if (!r.intersects(event->rect()))
            continue;
        f.rico.pintar(painter, QPointF(kMargen, f.y + kMargen));
        painter.fillRect(QRect(kMargen, f.y + f.alto, width() - 2 * kMargen, 1), QColor(0xCF, 0xD8, 0xDC));
    }
}

// A point on a separator belongs to no row and gives -1.
int ListaTotales::filaEn(const QPoint &punto) const
{
    for (int i = 0; i < cuenta(); ++i) {
        if (rectDe(i).contains(punto))
            return i;
    }
    return -1;
}

void ListaTotales::mousePressEvent(QMouseEvent *event)
{
    // Another button stores -1, so its release chooses nothing.
    m_pulsada = event->button() == Qt::LeftButton ? filaEn(event->position().toPoint()) : -1;
    QWidget::mousePressEvent(event);
}

void ListaTotales::mouseReleaseEvent(QMouseEvent *event)
{
    const int fila = filaEn(event->position().toPoint());
    // A press that slides to another row before release chooses neither.
    if (fila >= 0 && fila == m_pulsada)
        elegir(fila);
    m_pulsada = -1;
    QWidget::mouseReleaseEvent(event);
}

void ListaTotales::elegir(int fila)
{
    if (fila >= 0 && fila < cuenta())
        emit elegida(fila);
}

int ListaTotalesAccesible::cuentaDePartes() const
{
    return static_cast<ListaTotales *>(widget())->cuenta();
}

QRect ListaTotalesAccesible::rectDeParte(int indice) const
{
    return static_cast<ListaTotales *>(widget())->rectDe(indice);
}

QAccessibleInterface *ListaTotalesAccesible::crearParte(int indice) const
{
    return new FilaAccesible(static_cast<ListaTotales *>(widget()), indice);
}

QAccessibleInterface *ListaTotalesAccesible::fabrica(const QString &, QObject *objeto)
{
    if (auto *l = qobject_cast<ListaTotales *>(objeto))
        return new ListaTotalesAccesible(l);
    // A null answer tells Qt that this factory does not serve the object, so it can ask others.
    return nullptr;
}
