#pragma once

#include <QObject>
#include <QString>

// Editable text shared between a caller and an input dialog: the dialog starts
// from it and leaves what was typed in it.
class ControladorTexto final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControladorTexto)

public:
    explicit ControladorTexto(QObject *parent = nullptr) : QObject(parent) {}

    QString text;
};
