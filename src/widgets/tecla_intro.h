#pragma once

#include <QObject>

// Enter presses the button that has the keyboard's focus, as Space does: on a bar computer
// the waiter reaches for the big key. Installed once on the application.
class TeclaIntro final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TeclaIntro)

public:
    explicit TeclaIntro(QObject *parent = nullptr);

    static void instalar(QObject *aplicacion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
