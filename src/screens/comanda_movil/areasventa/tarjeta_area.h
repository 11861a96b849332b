#pragma once

#include "data_clases_gestion.h"

#include <QAbstractButton>

// A sales area on the area page: an orange tile with its name and its tables.
class TarjetaArea final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaArea)

public:
    explicit TarjetaArea(const DRowAreaVenta &area, QWidget *parent = nullptr);

    const DRowAreaVenta &area() const { return m_area; }
    QSize sizeHint() const override { return {kAnchoMinimo, kAlto}; }

    static constexpr int kAlto = 80;
    static constexpr int kAnchoMinimo = 300;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DRowAreaVenta m_area;
};
