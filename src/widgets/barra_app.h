#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;
class QToolButton;

// A page's top bar: back arrow, title and room for controls on the right.
class BarraApp final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BarraApp)

public:
    explicit BarraApp(QWidget *parent = nullptr);

    void setTitulo(const QString &titulo);
    void setTamanoTitulo(int pixeles);
    QString titulo() const;
    void setAtrasVisible(bool visible);
    // Made on first need: the bottom page has none, and the icon font is costly to open.
    QToolButton *botonAtras();
    QHBoxLayout *acciones() const { return m_acciones; }
    void setColor(const QColor &fondo, const QColor &texto);
    // A row of controls under the title row; replaces the earlier one (taken, deleted later).
    void setFilaInferior(QWidget *fila);

signals:
    void atrasPulsado();

private:
    QHBoxLayout *m_layout = nullptr;
    class QVBoxLayout *m_columna = nullptr;
    QWidget *m_filaInferior = nullptr;
    QToolButton *m_atras = nullptr;
    QLabel *m_titulo = nullptr;
    QHBoxLayout *m_acciones = nullptr;
};
