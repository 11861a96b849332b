#pragma once

#include <QAbstractButton>

// A glyph of the icon font, filled or outlined, with an optional text after it.
class BotonIcono final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BotonIcono)

public:
    BotonIcono(char16_t glifo, int lado, const QString &nombre, QWidget *parent = nullptr);

    void setGlifo(char16_t glifo, bool contorno = false);
    bool contorno() const { return m_contorno; }
    void setTextoTras(const QString &texto);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_glifo;
    bool m_contorno = false;
    int m_lado;
    QString m_texto;
};
