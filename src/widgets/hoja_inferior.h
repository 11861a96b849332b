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

    // An entry: icon, text, and what it does after the sheet has closed.
    void agregar(char16_t icono, const QString &texto, std::function<void()> accion);
    // Entries added from now on draw their icon and text in this colour.
    void setColorEntradas(const QColor &color) { m_colorEntradas = color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void colocar();

    QWidget *m_hoja = nullptr;
    QVBoxLayout *m_entradas = nullptr;
    QColor m_colorEntradas;
};
