#pragma once

#include "data_clases_gestion.h"

#include <QAbstractButton>
#include <QColor>

// A table on the tables page: its state's colours, its name, its diners.
class TarjetaMesa final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarjetaMesa)

public:
    explicit TarjetaMesa(const DRowMesa &mesa, QWidget *parent = nullptr);

    const DRowMesa &mesa() const { return m_mesa; }

    // The card's light and strong colours for a colour name of the service.
    static QList<QColor> getColorCard(const QString &color);
    // The strip along the card's foot for a colour code of the service.
    static QColor getColorFromInt(qint64 colorInt);

    static constexpr int kMargen = 3;
    static constexpr int kFranja = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DRowMesa m_mesa;
};
