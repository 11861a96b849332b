#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>

class QPainter;

// A text of pieces in different fonts and colours, laid out once for a width and
// painted as often as needed: the kitchen cards paint hundreds of them.
class TextoRico final
{
public:
    void agregar(const QString &texto, const QFont &fuente, const QColor &color);
    bool vacio() const { return m_texto.isEmpty(); }
    const QString &texto() const { return m_texto; }

    // Lays out at this width; a maximum of lines cuts the rest off. Returns the height.
    qreal maquetar(qreal ancho, int maxLineas = 0);
    qreal alto() const { return m_alto; }
    // The text of each line as last laid out.
    QStringList lineas() const;
    // The width of the text on one line, unwrapped.
    qreal anchoNatural();
    void pintar(QPainter &painter, const QPointF &origen) const;
    // On one line, shrunk as a whole when wider than the rect; vertically centred.
    // Laid out the first time only.
    void pintarEnUnaLinea(QPainter &painter, const QRectF &rect);

private:
    QString m_texto;
    QList<QTextLayout::FormatRange> m_formatos;
    QFont m_fuenteBase;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_alto = 0;
    qreal m_anchoNatural = -1;
};

QFont fuenteCocina(int pixeles, bool negrita = false, bool cursiva = false);
