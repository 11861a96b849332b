#pragma once

#include <QObject>

class QWidget;

// Lets every scrollable area be dragged with a finger or with the mouse, the
// same on a handheld as on a desktop screen. Installed once on the application.
class MyCustomScrollBehavior final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCustomScrollBehavior)

public:
    explicit MyCustomScrollBehavior(QObject *parent = nullptr);

    static void instalar(QObject *aplicacion);
    // For views that scroll without being a scroll area (swiped page views).
    static void habilitar(QWidget *destino);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
