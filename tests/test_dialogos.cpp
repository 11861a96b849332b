/*
 * Drives the dialogs behind Dialogos the way a user would and checks the answer that each awaiting
 * coroutine receives. A test starts a dialog without blocking, polls Pantalla until it is open,
 * types or presses a button, and then waits for the result to appear in a shared optional. Results
 * and windows change through the event loop, which is why most checks are the retrying QTRY kind.
 * Before each test init builds a fresh environment, window and DialogosWidgets, and cleanup closes
 * what is left and takes them down in reverse order.
 */
#include "controlador_texto.h"
#include "dialogos.h"
#include "dialogos_widgets.h"
#include "entorno_pruebas.h"
#include "pantalla.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <optional>

namespace {

// Keeps a dialog's result once the detached coroutine finishes.
QCoro::Task<> guardar(QCoro::Task<bool> tarea, std::shared_ptr<std::optional<bool>> destino)
{
    *destino = co_await tarea;
}

// Starts the coroutine and returns at once, so the test can act on the dialog while the task
// waits. The result has three states: no value while waiting, then true or false. It is shared
// because the coroutine keeps its own reference and may finish after the test has let go of its
// copy.
std::shared_ptr<std::optional<bool>> lanzar(QCoro::Task<bool> tarea)
{
    auto destino = std::make_shared<std::optional<bool>>();
    guardar(std::move(tarea), destino);
    return destino;
}

// Gives null both when no dialog is open and when the open one has no field, so tests can poll it
// until the field exists.
QLineEdit *campoAbierto()
{
    QDialog *d = Pantalla::dialogoAbierto();
    return d ? d->findChild<QLineEdit *>(QStringLiteral("campo")) : nullptr;
}

// Keeps a choice dialog's result once the detached coroutine finishes.
QCoro::Task<> guardarIndice(QCoro::Task<int> tarea, std::shared_ptr<std::optional<int>> destino)
{
    *destino = co_await tarea;
}

// Global because a Qt message handler is a plain function and cannot carry state of its own. The
// test that uses it clears it first.
QStringList s_registro;

// Records messages of every category and severity and prints none of them, so while it is
// installed the normal log output is silent.
void capturar(QtMsgType, const QMessageLogContext &, const QString &mensaje)
{
    s_registro.append(mensaje);
}

} // namespace

class TestDialogos final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mensajeLimpiaEtiquetasYColorea();
    void escapeDaFalso();
    void preguntaSiYCancelar();
    void unSegundoMensajeEsperaAlPrimero();
    void comensales_data();
    void comensales();
    void soloCifrasYContrasenaOculta();
    void nombreQuedaEnElControlador();
    void dialogoDestruidoLiberaAQuienEspera();
    void eleccionConLectorDePantalla();

private:
    // The dialogs are built on the window, and the window inside the environment. Members are
    // destroyed in reverse order of declaration, so keep this order: it matches the one that
    // cleanup follows.
    std::unique_ptr<EntornoPruebas> m_entorno;
    std::unique_ptr<QMainWindow> m_ventana;
    std::unique_ptr<DialogosWidgets> m_dialogos;
};

// Qt Test calls this before each test function and each data row, so no dialog or setting of these
// objects carries over from one to the next.
void TestDialogos::init()
{
    m_entorno = std::make_unique<EntornoPruebas>();
    m_ventana = std::make_unique<QMainWindow>();
    m_ventana->resize(480, 640);
    m_ventana->show();
    // Waits until the window is really on screen, because the dialogs open over it and take
    // keyboard input.
    QVERIFY(QTest::qWaitForWindowExposed(m_ventana.get()));
    m_dialogos = std::make_unique<DialogosWidgets>(m_ventana.get());
    // Only the raw pointer is handed over; m_dialogos keeps ownership, so cleanup has to uninstall
    // it before destroying it.
    Dialogos::instalar(m_dialogos.get());
}

void TestDialogos::cleanup()
{
    // Runs after a failed test too, when a dialog may still be open. The loop asks again after
    // each rejection, in case another dialog is open behind it.
    while (QDialog *d = Pantalla::dialogoAbierto())
        d->reject();
    Dialogos::desinstalar(m_dialogos.get());
    m_dialogos.reset();
    m_ventana.reset();
    m_entorno.reset();
}

// The expected text shows the conversion: the P tags disappear and each B tag becomes a single
// quote, so <B>ocupada</B> turns into 'ocupada'. The result must still have no value before the
// button is pressed, which proves that the call waits for the user.
void TestDialogos::mensajeLimpiaEtiquetasYColorea()
{
    auto r = lanzar(Dialogos::okMessage(QString(), QStringLiteral("<P>Mesa 5</P> <B>ocupada</B>"), Qt::red, Qt::white));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QDialog *d = Pantalla::dialogoAbierto();
    QVERIFY(d->isModal());
    QCOMPARE(d->windowModality(), Qt::WindowModal);
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("texto"))->text(), QStringLiteral("Mesa 5 'ocupada'"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("titulo"))->text(), QString());
    QCOMPARE(d->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(d->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!r->has_value());
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    QTRY_COMPARE(*r, std::optional<bool>(true));
    QTRY_VERIFY(!Pantalla::dialogoAbierto());
}

// Comparing with an optional that holds false matters: a dialog that ignored the key would leave
// the optional without a value, which is not equal to false.
void TestDialogos::escapeDaFalso()
{
    auto r = lanzar(Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("Hola")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QTest::keyClick(Pantalla::dialogoAbierto(), Qt::Key_Escape);
    QTRY_COMPARE(*r, std::optional<bool>(false));
}

void TestDialogos::preguntaSiYCancelar()
{
    auto si = lanzar(Dialogos::ynMessage(QStringLiteral("Borrar"), QStringLiteral("¿Seguro?")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    // Comparing the whole list fixes the order of the buttons as well as their texts, and fails if
    // an extra one appears.
    QCOMPARE(Pantalla::textos(Pantalla::botonesVisibles(Pantalla::dialogoAbierto())),
             (QStringList{QStringLiteral("Sí"), QStringLiteral("Cancelar")}));
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Sí")));
    QTRY_COMPARE(*si, std::optional<bool>(true));

    auto no = lanzar(Dialogos::ynMessage(QStringLiteral("Borrar"), QStringLiteral("<B>no se limpia</B>")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    // Shown as it came: tags are neither removed nor interpreted.
    auto *texto = Pantalla::dialogoAbierto()->findChild<QLabel *>(QStringLiteral("texto"));
    QCOMPARE(texto->text(), QStringLiteral("<B>no se limpia</B>"));
    QCOMPARE(texto->textFormat(), Qt::PlainText);
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Cancelar")));
    QTRY_COMPARE(*no, std::optional<bool>(false));
}

// While one dialog is open a second request must wait, not stack on top or get lost. The waiting
// side repeats its check every kIntervaloEsperaMs, and the debug messages make those repeats
// countable.
void TestDialogos::unSegundoMensajeEsperaAlPrimero()
{
    auto primero = lanzar(Dialogos::ynMessage(QStringLiteral("Primero"), QStringLiteral("uno")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    s_registro.clear();
    const auto anterior = qInstallMessageHandler(capturar);
    auto segundo = lanzar(Dialogos::okMessage(QStringLiteral("Segundo"), QStringLiteral("dos")));
    // The interface keeps running while the second one waits; it says so only when asked.
    QTest::qWait(2 * Dialogos::kIntervaloEsperaMs);
    QCOMPARE(s_registro.count(QStringLiteral("Abriendo dialogo")), 0);
    QLoggingCategory::setFilterRules(QStringLiteral("comandas.dialogos.debug=true"));
    QTest::qWait(3 * Dialogos::kIntervaloEsperaMs);
    // The default rules and the previous handler go back before the checks below, since a failing
    // check leaves the function at once.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(anterior);
    QCOMPARE(Pantalla::dialogoAbierto()->windowTitle(), QStringLiteral("Primero"));
    // Three intervals were waited but only two messages are required, which leaves room for a
    // timer that was in the middle of its interval when logging was switched on.
    QVERIFY(s_registro.count(QStringLiteral("Abriendo dialogo")) >= 2);
    QVERIFY(!segundo->has_value());

    // Answering the first dialog is what releases the second. The title is then checked because
    // for a moment there may be no dialog, or still the old one.
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Cancelar")));
    QTRY_COMPARE(*primero, std::optional<bool>(false));
    QTRY_VERIFY(Pantalla::dialogoAbierto() && Pantalla::dialogoAbierto()->windowTitle() == QStringLiteral("Segundo"));
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    QTRY_COMPARE(*segundo, std::optional<bool>(true));
}

void TestDialogos::comensales_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("cierra");
    // The rows sit on both sides of the upper limit: 999 is accepted and 1000, one more, is
    // refused. Zero is refused at the lower end.
    QTest::newRow("0 no cierra") << "0" << false;
    QTest::newRow("1000 no cierra") << "1000" << false;
    QTest::newRow("999 cierra") << "999" << true;
    QTest::newRow("vacío cierra") << "" << true;
}

void TestDialogos::comensales()
{
    QFETCH(QString, tecleado);
    QFETCH(bool, cierra);
    // The dialog is given the address of this local, so the object has to live for as long as the
    // dialog can write to it.
    ControladorTexto texto;
    texto.text = QStringLiteral("4");
    auto r = lanzar(Dialogos::dialogUsrOrComensales(&texto));
    QTRY_VERIFY(campoAbierto());
    QDialog *d = Pantalla::dialogoAbierto();
    QCOMPARE(d->windowTitle(), QStringLiteral("Número de comensales"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("etiqueta"))->text(), QStringLiteral("Comensales"));
    QLineEdit *campo = campoAbierto();
    QCOMPARE(campo->text(), QStringLiteral("4"));
    // Selection is polled because it may come after the field appears. It matters for the typing
    // below: with 4 selected, typing 999 gives 999, without it 4999.
    QTRY_COMPARE(campo->selectedText(), QStringLiteral("4"));
    // Typing replaces the selected text.
    if (tecleado.isEmpty())
        QTest::keyClick(campo, Qt::Key_Backspace);
    else
        QTest::keyClicks(campo, tecleado);
    // Checked before any button is pressed: the controller follows the field as the user types and
    // does not wait for acceptance.
    QCOMPARE(texto.text, tecleado);
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    if (cierra) {
        QTRY_COMPARE(*r, std::optional<bool>(true));
    } else {
        // That something does not happen cannot be polled for, so the test gives the dialog 50 ms
        // in which it could wrongly close. It then checks that the very same dialog is still there
        // and can be cancelled.
        QTest::qWait(50);
        QVERIFY(!r->has_value());
        QVERIFY(Pantalla::dialogoAbierto() == d);
        QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Cancelar")));
        QTRY_COMPARE(*r, std::optional<bool>(false));
    }
}

void TestDialogos::soloCifrasYContrasenaOculta()
{
    ControladorTexto texto;
    auto r = lanzar(Dialogos::dialogUsrOrComensales(&texto, QStringLiteral("Contraseña"), 9999999,
                                                    QStringLiteral("Usuario"), true));
    QTRY_VERIFY(campoAbierto());
    QLineEdit *campo = campoAbierto();
    QCOMPARE(campo->echoMode(), QLineEdit::Password);
    QVERIFY(campo->inputMethodHints() & Qt::ImhDigitsOnly);
    // Each key arrives on its own, so the letter, the hyphen and the space are dropped one by one
    // and 1234 remains.
    QTest::keyClicks(campo, QStringLiteral("1a2-3 4"));
    QCOMPARE(campo->text(), QStringLiteral("1234"));
    // Pasted text keeps its digits instead of being refused whole.
    campo->clear();
    campo->insert(QStringLiteral("98 76x5"));
    QCOMPARE(campo->text(), QStringLiteral("98765"));
    campo->setText(QStringLiteral("1234"));
    // The Return key must accept the dialog just as the button does, with the same result of true.
    QTest::keyClick(campo, Qt::Key_Return);
    QTRY_COMPARE(*r, std::optional<bool>(true));
    QCOMPARE(texto.text, QStringLiteral("1234"));
}

// Cancelling gives false but does not restore the old text: the controller keeps what was typed.
// Callers must therefore look at the result before using the text.
void TestDialogos::nombreQuedaEnElControlador()
{
    ControladorTexto texto;
    texto.text = QStringLiteral("Entrecot");
    auto r = lanzar(Dialogos::dialogNombreArticulo(&texto, QStringLiteral("Entrecot")));
    QTRY_VERIFY(campoAbierto());
    QLineEdit *campo = campoAbierto();
    QCOMPARE(Pantalla::dialogoAbierto()->findChild<QLabel *>(QStringLiteral("etiqueta"))->text(),
             QStringLiteral("Nombre / descripción"));
    QTRY_COMPARE(campo->selectedText(), QStringLiteral("Entrecot"));
    QTest::keyClicks(campo, QStringLiteral("Entrecot al punto"));
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Cancelar")));
    QTRY_COMPARE(*r, std::optional<bool>(false));
    QCOMPARE(texto.text, QStringLiteral("Entrecot al punto"));
}

// Whoever awaits a message must get an answer even if its dialog is deleted from outside. It
// counts as false, and the record of an open dialog must be cleared too, or later messages would
// wait forever.
void TestDialogos::dialogoDestruidoLiberaAQuienEspera()
{
    auto r = lanzar(Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("Hola")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    // Its window goes away with it, without any button pressed.
    delete Pantalla::dialogoAbierto();
    QTRY_COMPARE(*r, std::optional<bool>(false));
    QVERIFY(!m_dialogos->hayDialogoAbierto());
    // And the next message is not held back by a dialog that no longer exists.
    auto siguiente = lanzar(Dialogos::okMessage(QStringLiteral("Info"), QStringLiteral("Otra")));
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    QVERIFY(Pantalla::pulsarEnDialogo(QStringLiteral("Aceptar")));
    QTRY_COMPARE(*siguiente, std::optional<bool>(true));
}

void TestDialogos::eleccionConLectorDePantalla()
{
    // A screen reader toggles a radio choice rather than clicking it: that chooses too.
    const QStringList opciones{QStringLiteral("Factura"), QStringLiteral("Albaran"), QStringLiteral("Factura simplificada")};
    // The helper lanzar handles only yes or no results, so the holder for the chosen index is made
    // here and passed to guardarIndice.
    auto r = std::make_shared<std::optional<int>>();
    guardarIndice(Dialogos::eleccion(QStringLiteral("Alert"), opciones, 0), r);
    QTRY_VERIFY(Pantalla::dialogoAbierto());
    // The third option is picked because its index, 2, differs from the 0 passed to the call, so
    // the result can only come from the toggle. Its name also begins with that of the first
    // option, which a lookup by partial name could confuse.
    QAccessibleInterface *radio = Pantalla::accesible(Pantalla::dialogoAbierto(), opciones.at(2));
    QVERIFY(radio && radio->role() == QAccessible::RadioButton);
    QAccessibleActionInterface *acciones = radio->actionInterface();
    QVERIFY(acciones && acciones->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    acciones->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(*r, std::optional<int>(2));
    // The dialog has to close by itself after the choice, since no button is pressed.
    QTRY_VERIFY(!Pantalla::dialogoAbierto());
}

// Creates a full QApplication, which the widgets, the accessibility interfaces and the coroutines'
// waits need.
QTEST_MAIN(TestDialogos)
#include "test_dialogos.moc"
