#pragma once

#include <QColor>
#include <QDialog>

class QPushButton;
class QVBoxLayout;

// The chrome shared by every dialog: a title, content, and a row of buttons.
// Window-modal; Esc or the window's close button give false.
class DialogoBase final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoBase)

public:
    DialogoBase(QWidget *parent, const QString &titulo, const QColor &fondo = Qt::white,
                const QColor &colorTexto = Qt::black);

    QVBoxLayout *contenido() const { return m_contenido; }
    QPushButton *anadirBoton(const QString &texto, const QColor &fondo = {}, const QColor &colorTexto = {});

private:
    QVBoxLayout *m_contenido = nullptr;
    QLayout *m_botones = nullptr;
};
