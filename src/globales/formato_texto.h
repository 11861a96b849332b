#pragma once

#include <QFont>
#include <QString>
#include <Qt>

#include <optional>

// What a string of comma-separated format codes asks of a text element.
struct FormatoTexto
{
    QString texto;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool overflow = false;
    Qt::Alignment alineacion = Qt::AlignLeft;
    // Empty codes leave size and line height to the toolkit.
    std::optional<qreal> tamano;
    std::optional<qreal> alturaLinea;

    static FormatoTexto desdeCodigos(const QString &texto, const QString &codigos);
    // The base font with the weight, slant, underline and size asked for.
    QFont fuente(QFont base) const;
};
