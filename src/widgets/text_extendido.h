#pragma once

#include <QColor>
#include <QLabel>

#include <optional>

// A text whose look comes from a short string of format codes ("16, B, C").
class TextEx final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextEx)

public:
    explicit TextEx(const QString &texto, const QString &codigos = {},
                    std::optional<QColor> color = std::nullopt, std::optional<int> maxLines = std::nullopt,
                    QWidget *parent = nullptr);

    QString textoMostrado() const { return m_texto; }

private:
    QString m_texto;
};
