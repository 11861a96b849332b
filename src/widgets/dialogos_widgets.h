#pragma once

#include "dialogos.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

class DialogoBase;
class QWidget;

// The real dialogs, window-modal over the main window.
class DialogosWidgets final : public QObject, public IDialogos
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogosWidgets)

public:
    explicit DialogosWidgets(QWidget *ventana, QObject *parent = nullptr);

    bool hayDialogoAbierto() const override;
    QCoro::Task<bool> mensaje(QString title, QString text, QColor backColor, QColor textColor) override;
    QCoro::Task<bool> pregunta(QString title, QString text) override;
    QCoro::Task<bool> nombre(QPointer<ControladorTexto> controller, QString title) override;
    QCoro::Task<bool> numero(QPointer<ControladorTexto> controller, QString labelTxt, qint64 nMax, QString title,
                             bool enmascarar) override;
    QCoro::Task<int> eleccion(QString title, QStringList opciones, int marcada) override;

private:
    // Opens the dialog now (so it counts as open at once) and waits for it to finish.
    QCoro::Task<bool> abrirYEsperar(DialogoBase *dialogo);

    QPointer<QWidget> m_ventana;
    QList<QPointer<QDialog>> m_abiertos;
};
