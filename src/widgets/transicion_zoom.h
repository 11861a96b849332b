#pragma once

#include <QPixmap>
#include <QWidget>

// A short zoom-in of a newly pushed page: a snapshot grows and fades in over the
// stack, then gives way to the live page.
class TransicionZoom final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransicionZoom)

public:
    static void animar(QWidget *contenedor, QWidget *pagina);

    static constexpr int kDuracionMs = 180;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TransicionZoom(QWidget *contenedor, const QPixmap &instantanea);

    QPixmap m_instantanea;
    qreal m_progreso = 0;
};
