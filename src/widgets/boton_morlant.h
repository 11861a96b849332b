#pragma once

#include "enums.h"

#include <QAbstractButton>
#include <QPixmap>

// The program's standard large button: a rounded gradient tile with a label and
// an optional image. Custom painted, so it names itself for assistive technology.
class BotonMorlant final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BotonMorlant)

public:
    BotonMorlant(const QString &label, const QString &imagen, EnumColorsBtn color, qreal width, qreal height,
                 QWidget *parent = nullptr, int margen = 5);

    EnumColorsBtn color() const { return m_color; }
    QString imagen() const { return m_imagen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imagen;
    QPixmap m_icono;
    EnumColorsBtn m_color;
    QSizeF m_caja;
    int m_margen;
};
