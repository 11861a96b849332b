#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class ControladorTexto;

// A labelled, green-outlined field bound to the caller's text: whatever is typed
// is left there. Gaining or losing focus selects all, so typing replaces it.
class CampoTextoDialogo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampoTextoDialogo)

public:
    CampoTextoDialogo(const QString &etiqueta, QPointer<ControladorTexto> controller, QWidget *parent = nullptr);

    QLineEdit *editor() const { return m_editor; }
    // Digits only, with the numeric keyboard; masked when it holds a password.
    void soloDigitos(bool enmascarar);
    void enfocar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_editor = nullptr;
    QPointer<ControladorTexto> m_controller;
};
