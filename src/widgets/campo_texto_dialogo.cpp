/*
 * Builds a label above a line edit and copies what is typed into the caller's controller. The
 * constructor loads the controller's text once; after that the copy goes one way, and changes made
 * to the controller elsewhere do not show in the field. The controller is held weakly and tested
 * before each use, so it may be destroyed before the field. soloDigitos adds a filter to the
 * finished editor, and an event filter on it handles the selection.
 */
#include "campo_texto_dialogo.h"

#include "controlador_texto.h"

#include <QEvent>
#include <QLabel>
#include <QValidator>
#include <QTimer>
#include <QVBoxLayout>

CampoTextoDialogo::CampoTextoDialogo(const QString &etiqueta, QPointer<ControladorTexto> controller,
                                     QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rotulo = new QLabel(etiqueta, this);
    rotulo->setObjectName(QStringLiteral("etiqueta"));
    rotulo->setTextFormat(Qt::PlainText);
    layout->addWidget(rotulo);

    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("campo"));
    m_editor->setAccessibleName(etiqueta);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { border: 4px solid #4CAF50; border-radius: 4px;"
                                           " padding: 6px; font-size: 20px; }"));
    rotulo->setBuddy(m_editor);
    layout->addWidget(m_editor);

    if (m_controller)
        m_editor->setText(m_controller->text);
    // Connected after the initial text is set, so that loading it does not write it back.
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (m_controller)
            m_controller->text = texto;
    });
    m_editor->installEventFilter(this);
}

namespace {

// Keeps only the digits of whatever is typed or pasted, as a filter rather than a refusal.
class FiltroDigitos final : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the input instead of rejecting it, and moves the cursor back by the characters
    // removed before it: "12a-3" with the cursor at 4 becomes "123" with the cursor at 2. Empty
    // input is acceptable too.
    State validate(QString &input, int &pos) const override
    {
        QString limpio;
        int nuevaPos = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            // isDigit also accepts digits of other scripts; the second test leaves only 0 to 9.
            if (input.at(i).isDigit() && input.at(i).unicode() < 128) {
                limpio += input.at(i);
                if (i < pos)
                    ++nuevaPos;
            }
        }
        input = limpio;
        pos = nuevaPos;
        return Acceptable;
    }
};

} // namespace

void CampoTextoDialogo::soloDigitos(bool enmascarar)
{
    // A line edit does not own its validator, so the editor is made its parent.
    m_editor->setValidator(new FiltroDigitos(m_editor));
    QString inicial = m_editor->text();
    int pos = 0;
    // Cleans the text loaded by the constructor. If that changes it, setText also updates the
    // controller through textChanged.
    m_editor->validator()->validate(inicial, pos);
    m_editor->setText(inicial);
    m_editor->setInputMethodHints(enmascarar ? Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                             : Qt::ImhDigitsOnly);
    if (enmascarar)
        m_editor->setEchoMode(QLineEdit::Password);
}

void CampoTextoDialogo::enfocar()
{
    m_editor->setFocus();
    m_editor->selectAll();
}

bool CampoTextoDialogo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // After the line edit's own focus handling, which would move the cursor.
        QTimer::singleShot(0, m_editor, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}
