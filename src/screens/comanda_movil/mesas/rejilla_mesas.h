#pragma once

#include <QList>

#include <algorithm>
#include <QWidget>

class TarjetaMesa;

// Tables in a fixed number of columns, each cell as tall as it is wide less 5.
class RejillaMesas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RejillaMesas)

public:
    RejillaMesas(int columnas, QWidget *parent = nullptr);

    void agregar(TarjetaMesa *tarjeta);
    int columnas() const { return m_columnas; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override { return {m_columnas * 60, heightForWidth(m_columnas * 60)}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnasPara(int ancho) const;

    int m_columnas;
    QList<TarjetaMesa *> m_tarjetas;
};
