#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A modal sheet that rises from the bottom of a page over a dimmed page; a tap
// outside it does nothing, so that only its entries close it.
class HojaInferior final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HojaInferior)

public:
    // Covers the page at once; deletes itself when closed.
    HojaInferior(QWidget *pagina, const QColor &fondo);

    // Who closes the sheet when an entry is tapped: the sheet, before the action runs,
    // or the action itself when it ends (the sheet takes no more taps meanwhile).
    enum class Cierre { antes, porLaAccion };
    // An entry: icon, text, and what it does.
    void agregar(char16_t icono, const QString &texto, std::function<void()> accion, Cierre cierre = Cierre::antes);
    // Any other content, below what is there; never taller than most of the page.
    void agregarContenido(QWidget *contenido);
    // Entries added from now on draw their icon and text in this colour.
    void setColorEntradas(const QColor &color) { m_colorEntradas = color; }
    // Back's way out: closes unless an entry's action is still running.
    void cerrarSiLibre();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void colocar();

    QWidget *m_hoja = nullptr;
    QVBoxLayout *m_entradas = nullptr;
    QColor m_colorEntradas;
};
