/*
 * Checks what CartaController's commands ask the user, send to the service and leave in the shared
 * GBL state. A test puts the user's answers into s->dialogos, runs a command to its end with
 * QCoro::waitFor, and then reads the dialogs shown, the requests logged and the ticket in
 * GBL::lstDocActual. Page changes go to NavegacionGuion, which records routes and arguments
 * instead of opening pages. init opens a table with two lines and makes the second current. The
 * service logs a request slightly after answering it, so counts that should grow are polled with
 * QTRY_COMPARE.
 */
#include "app_controler.h"
#include "carta_controller.h"
#include "comentarios_cocina.h"
#include "controlador_texto.h"
#include "servicio_prueba.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// The order page's commands on a table of the reference service, with scripted dialogs.
class TestComandosTicket final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void borrarSegunDerechos_data();
    void borrarSegunDerechos();
    void anularSegunDerechos_data();
    void anularSegunDerechos();
    void textosLleganEnteros_data();
    void textosLleganEnteros();
    void describirMesaLarga();
    void cambiarComensales();
    void comentarioSegunAccion_data();
    void comentarioSegunAccion();
    void comentarioVacioNoSeEnvia_data();
    void comentarioVacioNoSeEnvia();
    void dividirRechazado_data();
    void dividirRechazado();
    void dividirAbreYRelee();
    void cobrarSegunResultado_data();
    void cobrarSegunResultado();
    void sinRedNadaSeEnvia();

private:
    // Opens a free table of the terrace with two lines; the second is the current one.
    void abrirMesaConLineas();
    void ponerDerechos(qint64 estado, bool quitarCocina, bool modificarImpreso, bool quitarImpreso);
    int lineasEnServicio();

    // Declaration order gives destruction in reverse: the controller goes first, then the
    // navigation and the service it uses. cleanup keeps the same order.
    std::unique_ptr<ServicioPrueba> s;
    std::unique_ptr<NavegacionGuion> nav;
    std::unique_ptr<CartaController> ctl;
};

void TestComandosTicket::init()
{
    s = std::make_unique<ServicioPrueba>();
    nav = std::make_unique<NavegacionGuion>();
    abrirMesaConLineas();
}

void TestComandosTicket::cleanup()
{
    ctl.reset();
    nav.reset();
    s.reset();
}

void TestComandosTicket::abrirMesaConLineas()
{
    // Leaves GBL::lstDocActualCopia alone, so the two lines count as added in this session until a
    // test copies the ticket there.
    QVERIFY(s->abrirPrimeraMesa(QStringLiteral("Terraza")));
    const QList<DRowArticuloCarta> &articulos = GBL::lstCarta.first().articulos;
    for (int i = 0; i < 2; ++i)
        QVERIFY(QCoro::waitFor(GBL::oCn->addUpdArticulo(articulos.at(i).idArticulo, articulos.at(i).platoDefecto)));
    // The ticket is read back because the commands address lines by the morlantID found in it.
    QVERIFY(QCoro::waitFor(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    ctl = std::make_unique<CartaController>();
    // No page exists to start the controller, so its initialisation is called by hand, before a
    // current line is assigned.
    ctl->onInit();
    ctl->asignarArtActual(GBL::lstDocActual.at(1).morlantID);
}

void TestComandosTicket::ponerDerechos(qint64 estado, bool quitarCocina, bool modificarImpreso, bool quitarImpreso)
{
    // Overwrites only the local copies, after the table has been opened. The service is not told,
    // so what these tests see is the controller's own check of rights.
    GBL::rowMesaActual.estadoMesa = estado;
    GBL::rowAV.puedeQuitarArtImpCocina = quitarCocina;
    GBL::rowAV.puedeModificarDocImpDocCli = modificarImpreso;
    GBL::rowAV.puedeQuitarArtImpDocCli = quitarImpreso;
}

int TestComandosTicket::lineasEnServicio()
{
    // Returns -1 when the reading fails, which no expected count can equal. The call replaces
    // GBL::lstDocActual, so checks on what the command itself left there must come before it.
    return QCoro::waitFor(GBL::oCn->getDocHotelActual()) ? int(GBL::lstDocActual.size()) : -1;
}

void TestComandosTicket::borrarSegunDerechos_data()
{
    QTest::addColumn<qint64>("estado");
    QTest::addColumn<bool>("quitarCocina");
    QTest::addColumn<bool>("modificarImpreso");
    QTest::addColumn<bool>("quitarImpreso");
    QTest::addColumn<bool>("existia");   // the line was there when the table was opened
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("aviso");  // the refusal, or empty when the line goes
    const QString impreso = QStringLiteral("El usario actual no puede modificar un documento impreso");
    const QString este = QStringLiteral("El usario actual no puede modificar este documento");
    // A line added in this session, on a table in state 1, goes without any right.
    QTest::newRow("nueva, sin derecho alguno") << qint64(1) << false << false << false << false << true << QString();
    QTest::newRow("existente, estado 1, quitar de cocina") << qint64(1) << true << false << false << true << true << QString();
    // In state 1 only the right over kitchen lines counts for an existing line; having the two
    // rights over printed documents does not make up for it.
    QTest::newRow("existente, estado 1, sin quitar de cocina") << qint64(1) << false << true << true << true << true << este;
    // In state 3 the right to remove printed lines is needed on top of the other two, and the lack
    // of it gives the general refusal.
    QTest::newRow("existente, estado 3, sin quitar impreso") << qint64(3) << true << true << false << true << true << este;
    QTest::newRow("existente, estado 3, todos los derechos") << qint64(3) << true << true << true << true << true << QString();
    // The right to change a printed document is asked for even when the line is new, and its
    // refusal has a text of its own.
    QTest::newRow("nueva, estado 3, sin modificar impreso") << qint64(3) << true << false << true << false << true << impreso;
    QTest::newRow("cancelada en la confirmación") << qint64(1) << true << true << true << false << false << QString();
}

void TestComandosTicket::borrarSegunDerechos()
{
    QFETCH(qint64, estado);
    QFETCH(bool, quitarCocina);
    QFETCH(bool, modificarImpreso);
    QFETCH(bool, quitarImpreso);
    QFETCH(bool, existia);
    QFETCH(bool, confirmar);
    QFETCH(QString, aviso);
    ponerDerechos(estado, quitarCocina, modificarImpreso, quitarImpreso);
    // The copy stands for the ticket as it was when the table was opened; a line found in it
    // counts as existing.
    if (existia)
        GBL::lstDocActualCopia = GBL::lstDocActual;
    const qint64 id = GBL::lstDocActual.at(1).morlantID;
    s->dialogos.respuestas = {confirmar};
    QCoro::waitFor(ctl->borrarArticulo(id));
    QVERIFY(!ctl->procesando());
    // One dialog in every row: either the refusal or the question, so a refused user is not asked
    // first.
    QCOMPARE(s->dialogos.vistos.size(), 1);
    const DialogoVisto &d = s->dialogos.vistos.first();
    if (!aviso.isEmpty()) {
        QCOMPARE(d.texto, aviso);
        QCOMPARE(d.fondo, QColor::fromRgba(0xFF607D8B));
        // Zero requests could also mean a log entry not yet written, so the count of lines read
        // from the service on the next line settles it.
        QCOMPARE(s->consultas("prcs=9").size(), 0);
        QCOMPARE(lineasEnServicio(), 2);
        QVERIFY(ctl->rowArtActual());
        return;
    }
    QCOMPARE(d.titulo, QStringLiteral("Confirmación"));
    QCOMPARE(d.texto, QStringLiteral("¿Desea borrar el artículo?"));
    // With an expected 0 this passes at once; for a cancelled question, the proof is the last
    // check, which still finds 2 lines at the service.
    QTRY_COMPARE(s->consultas("prcs=9").size(), confirmar ? 1 : 0);
    // Deleted: the ticket is read again and no line is current.
    QCOMPARE(GBL::lstDocActual.size(), confirmar ? 1 : 2);
    QCOMPARE(bool(ctl->rowArtActual()), !confirmar);
    QCOMPARE(lineasEnServicio(), confirmar ? 1 : 2);
}

void TestComandosTicket::anularSegunDerechos_data()
{
    QTest::addColumn<qint64>("estado");
    QTest::addColumn<bool>("quitarCocina");
    QTest::addColumn<bool>("modificarImpreso");
    QTest::addColumn<bool>("existia");     // the document had lines when the table was opened
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<bool>("falla");       // the service refuses the cancel
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<bool>("rechazado");   // refused for lack of rights
    const QString borrar = QStringLiteral("BORRAR_MESA");
    // A document begun in this session can be cancelled in state 3 with no rights at all, whereas
    // deleting a new line there still needs the right to change printed documents.
    QTest::newRow("empezado aquí, sin derechos") << qint64(3) << false << false << false << true << false << borrar << false;
    QTest::newRow("existente, estado 3, sin modificar impreso") << qint64(3) << true << false << true << true << false << QString() << true;
    QTest::newRow("existente, estado 1, sin quitar de cocina") << qint64(1) << false << true << true << true << false << QString() << true;
    QTest::newRow("existente, estado 1, quitar de cocina") << qint64(1) << true << false << true << true << false << borrar << false;
    QTest::newRow("cancelada en la confirmación") << qint64(1) << true << true << false << false << false << QString() << false;
    QTest::newRow("el servicio no anula: quedan líneas") << qint64(1) << true << true << false << true << true << QString() << false;
}

void TestComandosTicket::anularSegunDerechos()
{
    QFETCH(qint64, estado);
    QFETCH(bool, quitarCocina);
    QFETCH(bool, modificarImpreso);
    QFETCH(bool, existia);
    QFETCH(bool, confirmar);
    QFETCH(bool, falla);
    QFETCH(QString, resultado);
    QFETCH(bool, rechazado);
    // The right to remove printed lines is granted throughout, because the rows vary only the
    // other two.
    ponerDerechos(estado, quitarCocina, modificarImpreso, true);
    if (existia)
        GBL::lstDocActualCopia = GBL::lstDocActual;
    // The failure is tied to the cancel request alone, so the other requests of the command are
    // answered as usual.
    if (falla) {
        servicio::Fallo f;
        f.tipo = servicio::Fallo::Tipo::error;
        f.texto = "No se pudo anular";
        s->servidor().inyectarFallo("prcs=16", f);
    }
    s->dialogos.respuestas = {confirmar};
    // The returned text tells the caller whether the table is to be dropped; it is empty after a
    // refusal, a "no" or a failure at the service.
    QCOMPARE(QCoro::waitFor(ctl->anularMesa()), resultado);
    const DialogoVisto &primero = s->dialogos.vistos.first();
    if (rechazado) {
        // The same text in both refused rows, also in state 1, where deleting a line would give
        // the other one.
        QCOMPARE(primero.texto, QStringLiteral("El usario actual no puede modificar un documento impreso"));
        QCOMPARE(s->dialogos.vistos.size(), 1);
    } else {
        QCOMPARE(primero.titulo, QStringLiteral("Anulación"));
        QCOMPARE(primero.texto, QStringLiteral("¿Desea anular este documento?"));
    }
    // The condition groups as (!rechazado && confirmar) ? 1 : 0. A cancel that the service turns
    // down is still a request received, so that row expects 1 as well.
    QTRY_COMPARE(s->consultas("prcs=16").size(), !rechazado && confirmar ? 1 : 0);
    // Only the service's own refusal is shown after the question.
    QCOMPARE(s->dialogos.vistos.size(), falla ? 2 : 1);
    QCOMPARE(GBL::lstDocActual.isEmpty(), resultado == QLatin1String("BORRAR_MESA"));
    // The current line is kept only when nothing was sent. After a failure at the service the
    // ticket still has its lines, but none of them is current.
    QCOMPARE(bool(ctl->rowArtActual()), rechazado || !confirmar);
}

void TestComandosTicket::textosLleganEnteros_data()
{
    QTest::addColumn<QString>("texto");
    // Each sign has a meaning in a query: & starts a new parameter, # ends the query, % opens an
    // escape and + can be read as a space. Sent unescaped, the text would arrive cut or altered.
    QTest::newRow("signos de la consulta") << QStringLiteral("Caña & tapa #2 al 50% + hielo");
    QTest::newRow("comillas") << QStringLiteral("\"Especial\" de l'Empordà");
    QTest::newRow("saltos de línea") << QStringLiteral("Sin sal\nSin ajo\r\nbien hecho");
    QTest::newRow("emoji y acentos") << QStringLiteral("Tarta 🎂 cumpleaños ñandú");
    QTest::newRow("signo igual y barra") << QStringLiteral("a=b/c?d;e");
}

void TestComandosTicket::textosLleganEnteros()
{
    QFETCH(QString, texto);
    // A copy, because the command changes the ticket's list while it runs, and because the old
    // name is still needed for comparing the dialog's title.
    const DRowArtDocActual linea = GBL::lstDocActual.at(1);
    s->dialogos.textos = {texto};
    QCoro::waitFor(ctl->cambiarNombre(linea));
    QCOMPARE(s->dialogos.vistos.first().titulo, linea.nombre);
    // The old name appears as the title only; the dialog has no text of its own.
    QCOMPARE(s->dialogos.vistos.first().texto, QString());
    QCOMPARE(GBL::lstDocActual.at(1).nombre, texto);
    // It was the current line: the panel shows the new name.
    QCOMPARE(ctl->rowArtActual()->nombre, texto);

    s->dialogos.textos = {texto};
    QCoro::waitFor(ctl->describirMesa());
    // The tables are read again so that the text compared comes from the service and not from what
    // the command stored locally.
    QVERIFY(QCoro::waitFor(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, texto);

    s->dialogos.respuestas.clear();
    ComentariosCocina comentario;
    comentario.texto = QStringLiteral("Nota: ") + texto;
    QVERIFY(QCoro::waitFor(comentario.aceptar()));
    QVERIFY(QCoro::waitFor(GBL::oCn->getComanda(false, false)));
    bool enCocina = false;
    for (const DRowComanda &c : std::as_const(GBL::lstZelmora)) {
        // Looks for the comment within the name, so the kitchen's line may carry more around it,
        // but not less.
        for (const DRowComandaList &l : c.lstPlatos)
            enCocina = enCocina || l.nombre.contains(comentario.texto);
    }
    QVERIFY2(enCocina, "el comentario no llegó entero a la cocina");
}

void TestComandosTicket::describirMesaLarga()
{
    const QString texto = QStringLiteral("Cumpleaños de Ana & Luis #3, tarta al final, sin velas 🎂 ok!");
    // Counts whole characters: the cake takes two UTF-16 units, so the QString itself has a size
    // of 61.
    QCOMPARE(texto.toUcs4().size(), 60);
    GBL::rowMesaActual.descripcion = QStringLiteral("Antes");
    s->dialogos.textos = {texto};
    QCoro::waitFor(ctl->describirMesa());
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Antes"));
    // The whole text goes to the service; the table keeps its first 40 characters.
    QCOMPARE(GBL::rowMesaActual.descripcion, QStringLiteral("Cumpleaños de Ana & Luis #3, tarta al fi"));
    QVERIFY(QCoro::waitFor(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().descripcion, texto);
    // A character beyond the basic plane is never cut in two.
    s->dialogos.textos = {QString(39, QLatin1Char('a')) + QStringLiteral("🎂🎂")};
    QCoro::waitFor(ctl->describirMesa());
    QCOMPARE(GBL::rowMesaActual.descripcion, QString(39, QLatin1Char('a')) + QStringLiteral("🎂"));
}

void TestComandosTicket::cambiarComensales()
{
    // A known starting value, different from the 5 that is typed, so that the change can be seen.
    GBL::rowMesaActual.comensales = 2;
    s->dialogos.textos = {QStringLiteral("5")};
    // The service logs a request just after answering it: the opening's two reads must be in.
    const auto lecturas = 2;
    QTRY_COMPARE(s->consultas("prcs=6").size(), lecturas);
    QCoro::waitFor(ctl->cambiarComensales());
    QCOMPARE(s->dialogos.vistos.first().tipo, QStringLiteral("numero"));
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Número de comensales"));
    QCOMPARE(ctl->comensalesController()->text, QStringLiteral("5"));
    QCOMPARE(GBL::rowMesaActual.comensales, 5);
    QTRY_COMPARE(s->consultas("prcs=21&comensales=5").size(), 1);
    // Changing the guests brings exactly one more reading of the ticket, 2 + 1 = 3.
    QTRY_COMPARE(s->consultas("prcs=6").size(), lecturas + 1);
    QVERIFY(QCoro::waitFor(GBL::oCn->getMesasAndDocs()));
    QCOMPARE(GBL::lstMesas.first().comensales, 5);
    // An accepted empty field changes nothing.
    s->dialogos.textos = {QString()};
    QCoro::waitFor(ctl->cambiarComensales());
    QCOMPARE(GBL::rowMesaActual.comensales, 5);
    QCOMPARE(s->consultas("prcs=21").size(), 1);
}

void TestComandosTicket::comentarioSegunAccion_data()
{
    QTest::addColumn<int>("accion");   // index into the actions; -1 leaves "Nada"
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("enviado");
    // Actions are numbered as they are listed: 0 is "Marchar", 1 "Esperar" and 2 the added "Nada".
    // An action is sent before the text with a line break between them, and "Nada" contributes
    // nothing.
    QTest::newRow("acción sola") << 0 << QString() << QStringLiteral("Marchar");
    QTest::newRow("acción y texto") << 1 << QStringLiteral("mesa 4") << QStringLiteral("Esperar\nmesa 4");
    QTest::newRow("Nada y texto") << -1 << QStringLiteral("sin gluten") << QStringLiteral("sin gluten");
    QTest::newRow("Nada elegida a mano y texto") << 2 << QStringLiteral("rápido") << QStringLiteral("rápido");
}

void TestComandosTicket::comentarioSegunAccion()
{
    QFETCH(int, accion);
    QFETCH(QString, texto);
    QFETCH(QString, enviado);
    // Set before the ComentariosCocina is built, as its lists are checked right after
    // construction. Messages are separated by "|"; the two actions plus "Nada" make the 3
    // expected.
    GBL::rowAV.mensajesAccionCocina = QStringLiteral("Marchar|Esperar");
    GBL::rowAV.mensajesPredefinidosCocina = QStringLiteral("Sin sal|Poco hecho");
    GBL::rowAV.porDefectoImprimirComanda = false;
    ComentariosCocina c;
    QCOMPARE(c.acciones().size(), 3);
    QCOMPARE(c.acciones().last().texto, QStringLiteral("Nada"));
    QVERIFY(c.acciones().last().seleccionado);
    QCOMPARE(c.predefinidos(), (QStringList{QStringLiteral("Sin sal"), QStringLiteral("Poco hecho")}));
    QVERIFY(!c.imprimir);
    if (accion >= 0)
        c.seleccionarAccion(accion);
    c.texto = texto;
    QVERIFY(QCoro::waitFor(c.aceptar()));
    QTRY_COMPARE(s->consultas("prcs=29").size(), 1);
    const QStringList consultas = s->consultas("prcs=29");
    QVERIFY(consultas.first().endsWith(QStringLiteral("&imprimir=0")));
    // Decoded in full, so that a line break or an accent is compared as the text that was typed
    // and not in its escaped form.
    QCOMPARE(QUrlQuery(consultas.first()).queryItemValue(QStringLiteral("msg"), QUrl::FullyDecoded), enviado);
    QVERIFY(s->dialogos.vistos.isEmpty());
}

void TestComandosTicket::comentarioVacioNoSeEnvia_data()
{
    QTest::addColumn<QString>("acciones");
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nada escrito, sin acciones") << QString() << -1 << QString();
    QTest::newRow("nada escrito, Nada elegida") << QStringLiteral("Marchar") << -1 << QString();
    // The word "Nada" typed by hand counts as no text, even when there are no actions to choose
    // from.
    QTest::newRow("escrito Nada") << QString() << -1 << QStringLiteral("Nada");
}

void TestComandosTicket::comentarioVacioNoSeEnvia()
{
    QFETCH(QString, acciones);
    QFETCH(int, accion);
    QFETCH(QString, texto);
    GBL::rowAV.mensajesAccionCocina = acciones;
    ComentariosCocina c;
    // "Nada" is added only when there are other actions; with none configured, the list stays
    // empty.
    QCOMPARE(c.acciones().isEmpty(), acciones.isEmpty());
    if (accion >= 0)
        c.seleccionarAccion(accion);
    c.texto = texto;
    QVERIFY(!QCoro::waitFor(c.aceptar()));
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().titulo, QStringLiteral("Información"));
    QCOMPARE(s->dialogos.vistos.first().texto, QStringLiteral("No hay texto para enviar"));
    QCOMPARE(s->consultas("prcs=29").size(), 0);
}

void TestComandosTicket::dividirRechazado_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<qint64>("estado");
    QTest::addColumn<bool>("vacio");
    QTest::addColumn<QString>("aviso");
    const QString impresa = QStringLiteral("No se puede 'facturar parcialmente' si la factura ha sido impresa o recuperada."
                                           "\n\nDebe anular el documento previamente.");
    QTest::newRow("facturación parcial, cuenta impresa") << 1 << qint64(3) << false << impresa;
    QTest::newRow("división sin facturar, cuenta impresa") << 2 << qint64(3) << false << impresa;
    // State 9 is refused with the same text as state 3.
    QTest::newRow("división sin facturar, recuperado") << 2 << qint64(9) << false << impresa;
    QTest::newRow("sin líneas") << 1 << qint64(1) << true << QStringLiteral("No hay artículos");
}

void TestComandosTicket::dividirRechazado()
{
    QFETCH(int, modo);
    QFETCH(qint64, estado);
    QFETCH(bool, vacio);
    QFETCH(QString, aviso);
    GBL::rowMesaActual.estadoMesa = estado;
    if (vacio)
        GBL::lstDocActual.clear();
    QCoro::waitFor(ctl->dividirDocumento(modo));
    QCOMPARE(s->dialogos.vistos.size(), 1);
    QCOMPARE(s->dialogos.vistos.first().texto, aviso);
    QVERIFY(nav->rutas.isEmpty());
    // A refusal leaves the current line as it was, unlike a split that goes ahead, which clears
    // it.
    QVERIFY(ctl->rowArtActual());
}

void TestComandosTicket::dividirAbreYRelee()
{
    // The service logs a request just after answering it: the opening's two reads must be in.
    const auto lecturas = 2;
    QTRY_COMPARE(s->consultas("prcs=6").size(), lecturas);
    QCoro::waitFor(ctl->dividirDocumento(2));
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kDividir)});
    // The mode reaches the split page as its only argument.
    QCOMPARE(nav->argumentos.first(), QVariantList{2});
    QVERIFY(!ctl->rowArtActual());
    // One more reading of the ticket after the split page returns, since the split may have taken
    // lines out of it.
    QTRY_COMPARE(s->consultas("prcs=6").size(), lecturas + 1);
}

void TestComandosTicket::cobrarSegunResultado_data()
{
    QTest::addColumn<QVariant>("resultado");
    QTest::addColumn<bool>("cierra");
    // Only the result 1 closes the order. A partial payment, going back and a page that returns no
    // value leave it open.
    QTest::newRow("cobrado") << QVariant(1) << true;
    QTest::newRow("cobro parcial") << QVariant(2) << false;
    QTest::newRow("atrás") << QVariant(0) << false;
    QTest::newRow("sin resultado") << QVariant() << false;
}

void TestComandosTicket::cobrarSegunResultado()
{
    QFETCH(QVariant, resultado);
    QFETCH(bool, cierra);
    // Plays the part of the checkout page: whatever it returns is what facturar receives as that
    // page's result.
    nav->alAbrir = [resultado](const QString &) { return resultado; };
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    QCoro::waitFor(ctl->facturar());
    QCOMPARE(nav->rutas, QStringList{QLatin1String(Rutas::kCheckout)});
    QCOMPARE(nav->argumentos.first(), QVariantList());
    QCOMPARE(cierre.size(), cierra ? 1 : 0);
    // Holds for every result, whether or not the order is closed.
    QVERIFY(!ctl->rowArtActual());
    // Nothing to settle: nothing opens.
    GBL::lstDocActual.clear();
    QCoro::waitFor(ctl->facturar());
    // Still 1, the route from the first call: with an empty ticket the command stops at the
    // notice.
    QCOMPARE(nav->rutas.size(), 1);
    QCOMPARE(s->dialogos.vistos.last().titulo, QStringLiteral("Info"));
    QCOMPARE(s->dialogos.vistos.last().texto, QStringLiteral("No hay artículos"));
}

void TestComandosTicket::sinRedNadaSeEnvia()
{
    s->plataforma.red = EstadoRed::ninguna;
    // The opening's readings must be in the log before the count is taken; a late entry would look
    // like a request sent without network.
    QTRY_COMPARE(s->consultas("prcs=6").size(), 2);
    const auto antes = s->consultas("Quorvel").size();
    const qint64 id = GBL::lstDocActual.first().morlantID;
    QCoro::waitFor(ctl->borrarArticulo(id));
    QCoro::waitFor(ctl->cambiarNombre(GBL::lstDocActual.first()));
    QCoro::waitFor(ctl->describirMesa());
    QCoro::waitFor(ctl->cambiarComensales());
    QCOMPARE(QCoro::waitFor(ctl->anularMesa()), QString());
    QCoro::waitFor(ctl->dividirDocumento(1));
    QSignalSpy cierre(ctl.get(), &Controlador::cierrePedido);
    QCoro::waitFor(ctl->salir());
    QCOMPARE(cierre.size(), 0);
    // One notice for each of the seven commands called above, including leaving the table.
    QCOMPARE(s->dialogos.vistos.size(), 7);
    for (const DialogoVisto &d : std::as_const(s->dialogos.vistos)) {
        QCOMPARE(d.texto, QStringLiteral("No hay conexión de Red, WiFi o de internet"));
        QCOMPARE(d.fondo, QColor::fromRgba(0xFFF44336));
    }
    QCOMPARE(s->consultas("Quorvel").size(), antes);
    QVERIFY(nav->rutas.isEmpty());
    // The same spy and controller continue: once the network is back, leaving closes the order,
    // which shows that the earlier refusal came from the network state alone.
    s->plataforma.red = EstadoRed::conectada;
    QCoro::waitFor(ctl->salir());
    QCOMPARE(cierre.size(), 1);
}

// Runs without a GUI application, which is enough because dialogs and navigation are scripted.
QTEST_GUILESS_MAIN(TestComandosTicket)
#include "test_comandos_ticket.moc"
