#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A row of controls at their natural size, scaled down as a whole (text and
// spacing) when the width is too small for them, so nothing is cut off.
class FilaAjustada final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilaAjustada)

public:
    explicit FilaAjustada(QWidget *parent = nullptr, int separacion = 10);

    // Takes ownership.
    void anadir(QWidget *control);
    // 1 when everything fits at its natural size.
    qreal escala() const { return m_escala; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize natural() const;
    qreal escalaPara(int width) const;
    void colocar();

    struct Control
    {
        QPointer<QWidget> widget;
        QFont fuente;
        QSize minimo;
        QSize tamano;
    };
    QList<Control> m_controles;
    int m_separacion;
    qreal m_escala = 1.0;
};
