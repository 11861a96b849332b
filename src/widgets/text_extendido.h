#pragma once

#include "formato_texto.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QTextLayout;

// Lays a text out in lines of this width and height, each centred in its line box, word
// wrapped, at most maxLineas of them; returns the number of lines used (at least 1).
int maquetarTexto(QTextLayout &layout, const QFont &fuente, Qt::Alignment alineacion, qreal ancho, qreal altoLinea,
                  std::optional<int> maxLineas);

// A text whose look comes from a short string of format codes ("16, B, C").
// Painted directly: pages such as the kitchen screen show hundreds of them.
class TextEx final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextEx)

public:
    explicit TextEx(const QString &texto, const QString &codigos = {},
                    std::optional<QColor> color = std::nullopt, std::optional<int> maxLines = std::nullopt,
                    QWidget *parent = nullptr);

    QString textoMostrado() const { return m_formato.texto; }
    Qt::Alignment alignment() const { return m_formato.alineacion; }
    void setTexto(const QString &texto);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal alturaLinea() const;
    // Lays the text out at this width; returns the number of lines used.
    int maquetar(QTextLayout &layout, qreal ancho) const;

    FormatoTexto m_formato;
    std::optional<int> m_maxLines;
    mutable QSize m_hint;
    mutable QSize m_minimo;
};
