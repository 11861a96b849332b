/*
 * Checks how the records exchanged with the service are read from JSON and written back, with no
 * service running. The reading cases sit in one table, casos(): each pairs a JSON text with a
 * reader that checks the record, or with the message the reading must fail with, and lectura runs
 * them one by one by index. The other tests cover what the client writes or works out itself: the
 * menu's JSON, the rights on a table, the text of numbers and the recovery request.
 */
#include "app_controler.h"
#include "data_clases_gestion.h"
#include "data_clases_zelmora.h"
#include "lector_json.h"
#include "numero_texto.h"

#include <QTest>

#include <functional>

namespace {

using J = nlohmann::json;

// One reading to try. With error null, leer must return normally and its own checks must hold;
// with error set, leer must throw ErrorFormato with exactly that message, so those readers check
// nothing themselves.
struct Caso
{
    const char *nombre;
    const char *json;
    std::function<void(const J &)> leer; // reads the object and checks what was read
    const char *error = nullptr;         // when set, the reading must fail with this message
};

// Records the failure and returns from the lambda that uses it, so the later conditions of that
// case are not evaluated. The do/while form makes it a single statement that takes a semicolon.
#define VERIFICAR(cond) \
    do { \
        if (!QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__)) \
            return; \
    } while (false)

// Built afresh on each call. lectura_data names the rows and lectura fetches the case by position
// in a second call, so the order must not depend on anything that changes between the two.
QList<Caso> casos()
{
    return {
        // Sales areas
        {"área mínima", R"({"morlantID":"7","Nombre":"Sala"})",
         [](const J &j) {
             const auto a = DRowAreaVenta::fromJson(j);
             VERIFICAR(a.morlantID == 7 && a.nombre == QStringLiteral("Sala"));
             // Defaults for absent keys are not uniform: the two questions before printing and
             // billing default to 1, while the right to bill and the counts default to 0.
             VERIFICAR(a.puedeFacturar == 0 && a.preguntarImprimir == 1 && a.preguntarFacturar == 1);
             VERIFICAR(a.gestionComensales == 0 && a.numMesas == 0);
             // Permissions count as granted when their key is absent. In the cases that follow,
             // the text FaLsE in any mix of case and the boolean false turn one off, but the text
             // "0" leaves it on.
             VERIFICAR(a.puedeCambiarPrecios && a.puedeQuitarArtImpCocina && a.puedeQuitarArtImpDocCli
                       && a.puedeModificarDocImpDocCli && a.porDefectoImprimirComanda);
         }},
        {"bandera FALSE en texto", R"({"PuedeCambiarPrecios":"FaLsE"})",
         [](const J &j) { VERIFICAR(!DRowAreaVenta::fromJson(j).puedeCambiarPrecios); }},
        {"bandera false booleana", R"({"PuedeCambiarPrecios":false})",
         [](const J &j) { VERIFICAR(!DRowAreaVenta::fromJson(j).puedeCambiarPrecios); }},
        {"bandera 0 es verdadera", R"({"PuedeCambiarPrecios":"0"})",
         [](const J &j) { VERIFICAR(DRowAreaVenta::fromJson(j).puedeCambiarPrecios); }},
        {"nulos como ausentes", R"({"morlantID":null,"PreguntarImprimir":null,"Nombre":null})",
         [](const J &j) {
             const auto a = DRowAreaVenta::fromJson(j);
             // A null behaves as if the key were absent, so preguntarImprimir falls back to its
             // default of 1 and not to 0.
             VERIFICAR(a.morlantID == 0 && a.preguntarImprimir == 1 && a.nombre.isEmpty());
         }},
        {"entero en texto recibido como número", R"({"NumMesas":5})", [](const J &j) { DRowAreaVenta::fromJson(j); }, "«NumMesas» debe ser un entero en texto"},
        {"entero en texto con letras", R"({"morlantID":"7a"})", [](const J &j) { DRowAreaVenta::fromJson(j); }, "«morlantID» debe ser un entero en texto"},
        {"clave validada y no guardada", R"({"GestionCocina":1})", [](const J &j) { DRowAreaVenta::fromJson(j); }, "«GestionCocina» debe ser un entero en texto"},
        // Tables
        {"estado de mesa ilegible es libre", R"({"EstadoMesa":"x","ID_Mesa":4})",
         [](const J &j) {
             const auto m = DRowMesa::fromJson(j);
             // Unlike a malformed id, which is an error, a state that cannot be read is taken as 0
             // and the rest of the record is still read.
             VERIFICAR(m.estadoMesa == 0 && m.idMesa == 4);
         }},
        {"estado de mesa 2", R"({"EstadoMesa":"2"})", [](const J &j) { VERIFICAR(DRowMesa::fromJson(j).estadoMesa == 2); }},
        {"id de mesa en texto", R"({"ID_Mesa":"4"})", [](const J &j) { DRowMesa::fromJson(j); }, "«ID_Mesa» debe ser un entero"},
        // Documents, card, lines
        {"documento con importe entero", R"({"Mesa":"5","Importe":12,"ID_Mesa":3})",
         [](const J &j) { VERIFICAR(DRowDoc::fromJson(j).importe == 12.0); }},
        {"grupo sin artículos", R"({"ID_Carta":2,"Nombre":"Postres"})",
         [](const J &j) { VERIFICAR(DRowCarta::fromJson(j).articulos.isEmpty()); }},
        {"grupo con artículos", R"({"Articulos":[{"ID_Articulo":9,"EsMenu":true,"PedirSecciones":false}]})",
         [](const J &j) {
             const auto g = DRowCarta::fromJson(j);
             // The group reads its articles with their own reader, so an error inside one of them,
             // as in the next case, fails the whole group.
             VERIFICAR(g.articulos.size() == 1 && g.articulos.first().idArticulo == 9 && g.articulos.first().esMenu);
         }},
        {"artículo mal formado dentro del grupo", R"({"Articulos":[{"EsCompuesto":"true"}]})", [](const J &j) { DRowCarta::fromJson(j); },
         "«EsCompuesto» debe ser true o false"},
        {"línea por defecto", R"({"Importe":"12.50","Uds":2})",
         [](const J &j) {
             const auto l = DRowArtDocActual::fromJson(j);
             // On a line the amount comes as text and the units as a number. A missing price gives
             // 0.0 and gestionaPlatos defaults to true.
             VERIFICAR(l.gestionaPlatos && l.importe == 12.5 && l.uds == 2.0 && l.precio == 0.0);
         }},
        {"importe con coma", R"({"Importe":"12,50"})", [](const J &j) { DRowArtDocActual::fromJson(j); }, "«Importe» debe ser un decimal en texto"},
        // Billing
        {"cobro sin tipo ni totales", R"({"Diferencia":0,"TipoCambio":3,"Cobros":[{"Importe":12,"Nombre":"Efectivo"}]})",
         [](const J &j) {
             const auto d = DRowDatosCheckOut::fromJson(j);
             // Diferencia, Cobros and the Importe of each payment are required, as the failing
             // cases below show; the document type, the total and the change have defaults.
             VERIFICAR(d.tipoDoc == 1 && d.total == 0.0 && d.cambio == 0.0);
             VERIFICAR(d.cambioTxt == QStringLiteral("Cambio") && d.tipoCambio == 3);
             VERIFICAR(d.cobros.size() == 1 && d.cobros.first().importe == 12.0);
             // The text keeps the number as it came: 12 gives "12", with no fraction added, and
             // 20.5 gives "20.5" in the next case.
             VERIFICAR(d.cobros.first().importeTxt == QStringLiteral("12"));
         }},
        {"cobro con importe decimal", R"({"Diferencia":0.5,"Total":"20.5","Cobros":[{"Importe":20.5}]})",
         [](const J &j) {
             const auto d = DRowDatosCheckOut::fromJson(j);
             VERIFICAR(d.total == 20.5 && d.cobros.first().importeTxt == QStringLiteral("20.5"));
         }},
        {"cobro sin diferencia", R"({"Cobros":[]})", [](const J &j) { DRowDatosCheckOut::fromJson(j); }, "falta «Diferencia»"},
        {"cobro sin formas de pago", R"({"Diferencia":0})", [](const J &j) { DRowDatosCheckOut::fromJson(j); }, "falta «Cobros»"},
        {"forma de pago sin importe", R"({"Diferencia":0,"Cobros":[{"Nombre":"Tarjeta"}]})", [](const J &j) { DRowDatosCheckOut::fromJson(j); }, "falta «Importe»"},
        {"línea a dividir", R"({"ID_Articulo":1,"ID_ArticuloCompuesto":0,"ID_ArticuloMenu":0,"Nombre":"Caña",
                                "NumeroCompuesto":0,"NumeroMenu":0,"EsCompuesto":2,"EsMenu":1,"UdsTotal":"3.0"})",
         [](const J &j) {
             const auto d = DRowDividirDoc::fromJson(j);
             // These flags come as numbers: EsMenu 1 reads as true, while EsCompuesto 2 reads as
             // false.
             VERIFICAR(!d.esCompuesto && d.esMenu && d.udsTotal == 3.0);
         }},
        {"línea a dividir incompleta", R"({"ID_Articulo":1,"Nombre":"Caña"})", [](const J &j) { DRowDividirDoc::fromJson(j); }, "falta «ID_ArticuloCompuesto»"},
        {"documento recuperable", R"({"TotalImporte":23,"Mesa":"T4","Hora":"12:00"})",
         [](const J &j) { VERIFICAR(DRowDocRecuperado::fromJson(j).totalImporte == 23.0); }},
        {"documento recuperable sin total", R"({"Mesa":"T4"})", [](const J &j) { DRowDocRecuperado::fromJson(j); }, "falta «TotalImporte»"},
        // Kitchen
        {"comanda sin líneas", R"({"idDoc":31,"impresora":2})",
         [](const J &j) {
             const auto c = DRowComanda::fromJson(j);
             VERIFICAR(c.lstPlatos.isEmpty() && !c.columnaPlatos && c.impresora == 2);
         }},
        {"línea de cocina sin destino", R"({"comandaList":[{"idArticulo":1,"idArticuloCompuesto":0,"tipoOrigen":1,
                                            "peso":0,"udsTotal":2.0,"precioCompuestoPadre":null}]})",
         [](const J &j) {
             // value(0) gives an empty record when no line was read, so a wrong reading shows as a
             // failed check instead of an access past the end.
             const auto l = DRowComanda::fromJson(j).lstPlatos.value(0);
             // peso accepts a whole 0, but udsTotal must be written with a fraction: the 2.0 here
             // is read, and the 2 of the next case is an error.
             VERIFICAR(l.idUdsDestino.isEmpty() && l.peso == 0.0 && l.udsTotal == 2.0 && l.mesa.isNull());
         }},
        {"unidades enteras en cocina", R"({"comandaList":[{"idArticulo":1,"idArticuloCompuesto":0,"tipoOrigen":1,
                                           "peso":0,"udsTotal":2}]})",
         [](const J &j) { DRowComanda::fromJson(j); }, "«udsTotal» debe ser un número con decimales (2.0, no 2)"},
        {"línea de cocina sin peso", R"({"comandaList":[{"idArticulo":1,"idArticuloCompuesto":0,"tipoOrigen":1}]})", [](const J &j) { DRowComanda::fromJson(j); },
         "falta «peso»"},
        {"líneas que no son lista", R"({"comandaList":{"idArticulo":1}})", [](const J &j) { DRowComanda::fromJson(j); }, "«comandaList» debe ser una lista"},
        {"total de comanda entero", R"({"total":5})", [](const J &j) { DRowComanda::fromJson(j); }, "«total» debe ser un número con decimales (2.0, no 2)"},
        // Compounds and set menus
        {"componente sin valores", R"({"Componentes":[{"nombre":"Patatas","accion":0}]})",
         [](const J &j) {
             const auto c = DRowCompuesto::fromJson(j);
             VERIFICAR(c.componentes.size() == 1 && c.componentes.first().lstUds.isEmpty());
             VERIFICAR(c.componentes.first().udsElegidas == 0);
         }},
        {"valores como textos y números", R"({"Modo":"TABLA","Componentes":[{"lst_uds":["1","0.5",1,1.0]}]})",
         [](const J &j) {
             // Texts, whole numbers and decimals may be mixed in one list. The extra parentheses
             // keep the commas of the braced list from splitting the macro's argument.
             VERIFICAR(DRowCompuesto::fromJson(j).componentes.first().lstUds == (QList<double>{1.0, 0.5, 1.0, 1.0}));
         }},
        {"ficha sin componentes", R"({"Modo":"TABLA"})", [](const J &j) { DRowCompuesto::fromJson(j); }, "falta «Componentes»"},
        {"fila de menú vacía", R"({"idRow":4})",
         [](const J &j) {
             const auto m = DRowMenu::fromJson(j);
             // A row without lists still stands for one unit: zero units, course 0 and one empty
             // choice list. An empty lstCompuestos, in the next case, is also brought up to one.
             VERIFICAR(m.lstUds == QList<double>{0.0} && m.lstPlatoUds == QList<qint64>{0});
             VERIFICAR(m.lstCompuestos.size() == 1 && m.lstCompuestos.first().isEmpty());
         }},
        {"fila de menú con compuestos vacíos", R"({"lstCompuestos":[]})",
         [](const J &j) { VERIFICAR(DRowMenu::fromJson(j).lstCompuestos.size() == 1); }},
        {"platos con decimales", R"({"plato_uds":[1.0]})", [](const J &j) { DRowMenu::fromJson(j); }, "«plato_uds» debe ser una lista de enteros"},
        {"elección sin número de unidad", R"({"id":"articulo","id_origen":5,"value":1})",
         [](const J &j) {
             const auto e = DRowArtCompuestoTablaJson::fromJson(j);
             // A missing unit number reads as 0, and a whole value is accepted and kept as a
             // decimal.
             VERIFICAR(e.numComp == 0 && e.idOrigen == 5 && e.value == 1.0);
         }},
    };
}

} // namespace

class TestRegistros final : public QObject
{
    Q_OBJECT

private slots:
    void lectura_data();
    void lectura();
    void menuSeEscribeConSusClaves();
    void derechosDeLaMesa_data();
    void derechosDeLaMesa();
    void peticionDeRecuperacion_data();
    void peticionDeRecuperacion();
    void textoDeNumeros_data();
    void textoDeNumeros();
};

void TestRegistros::lectura_data()
{
    QTest::addColumn<int>("indice");
    const auto lista = casos();
    // Rows carry the position of the case instead of the case itself, which holds a function.
    for (int i = 0; i < lista.size(); ++i)
        QTest::newRow(lista[i].nombre) << i;
}

void TestRegistros::lectura()
{
    QFETCH(int, indice);
    const Caso caso = casos().at(indice);
    const J j = J::parse(caso.json);
    try {
        caso.leer(j);
        // Getting here means the reading threw nothing, which is wrong for a case that expects a
        // message.
        if (caso.error)
            QFAIL("se leyó una respuesta mal formada");
    } catch (const ErrorFormato &e) {
        // The reverse: a case meant to be read was refused. Otherwise the whole message is
        // compared, not a part of it.
        if (!caso.error)
            QFAIL(qPrintable(QStringLiteral("no se pudo leer: ") + e.mensaje()));
        QCOMPARE(e.mensaje(), QString::fromUtf8(caso.error));
    }
}

void TestRegistros::menuSeEscribeConSusClaves()
{
    // The keys read and the keys written differ: lst_uds comes back as lstUds and plato_uds as
    // lstPlatoUds. The text "2" becomes the number 2, units gain a fraction (1 becomes 1.0), and
    // row_number is not written back.
    const J leido = J::parse(R"({"idRow":12,"accion":0,"nombre":"Entrecot","idArticulo":501,"plato":2,
        "impresora1":3,"impresora2":4,"tipoControl":6,"lst_uds":[1,0],"plato_uds":["2",0],
        "noImprimirComanda":true,"lstCompuestos":[[{"id":"articulo","accion_comp":0,"num_comp":1,
        "id_origen":77,"value":1,"nombre":""}],[]],"row_number":1})");
    const DRowMenu menu = DRowMenu::fromJson(leido);
    // Compared as text, so the order of the keys counts as much as their values.
    QCOMPARE(QString::fromStdString(menu.toJson().dump()),
             QStringLiteral(R"({"idRow":12,"accion":0,"nombre":"Entrecot","idArticulo":501,"plato":2,)"
                            R"("impresora1":3,"impresora2":4,"tipoControl":6,"lstUds":[1.0,0.0],"lstPlatoUds":[2,0],)"
                            R"("lstCompuestos":[[{"id":"articulo","accion_comp":0,"num_comp":1,"id_origen":77,)"
                            R"("value":1.0,"nombre":""}],[]],"noImprimirComanda":true})"));
    // Each column owns its own choice list.
    DRowMenu copia = menu;
    // Appending to the copy's second column must show neither in its first column nor in the
    // original menu.
    copia.lstCompuestos[1].append(DRowArtCompuestoTablaJson{});
    QCOMPARE(copia.lstCompuestos[0].size(), 1);
    QCOMPARE(menu.lstCompuestos[1].size(), 0);
}

void TestRegistros::derechosDeLaMesa_data()
{
    QTest::addColumn<bool>("quitarCocina");
    QTest::addColumn<bool>("modificarImpreso");
    QTest::addColumn<bool>("quitarImpreso");
    QTest::addColumn<qint64>("estado");
    QTest::addColumn<bool>("puedeQuitar");
    QTest::addColumn<bool>("nadaCambia");
    // In these states 1 stands for occupied and 2 for printed, so 3 is both. The second and last
    // rows have the same rights and differ only in state: occupied allows removing units, free
    // does not.
    QTest::newRow("todo permitido, impresa") << true << true << true << qint64(3) << true << false;
    QTest::newRow("ocupada sin imprimir") << true << false << false << qint64(1) << true << false;
    QTest::newRow("impresa sin derecho a quitar") << true << true << false << qint64(2) << false << false;
    QTest::newRow("impresa sin derecho a modificar") << true << false << true << qint64(2) << false << true;
    QTest::newRow("sin quitar lo de cocina") << false << true << true << qint64(1) << false << false;
    QTest::newRow("libre sin derecho a modificar") << true << false << false << qint64(0) << false << false;
}

void TestRegistros::derechosDeLaMesa()
{
    QFETCH(bool, quitarCocina);
    QFETCH(bool, modificarImpreso);
    QFETCH(bool, quitarImpreso);
    QFETCH(qint64, estado);
    QFETCH(bool, puedeQuitar);
    QFETCH(bool, nadaCambia);
    // The area record is shared by the whole process, so it is reset before this row's three
    // rights are set.
    GBL::rowAV = {};
    GBL::rowAV.puedeQuitarArtImpCocina = quitarCocina;
    GBL::rowAV.puedeModificarDocImpDocCli = modificarImpreso;
    GBL::rowAV.puedeQuitarArtImpDocCli = quitarImpreso;
    DRowMesa mesa;
    mesa.estadoMesa = estado;
    QCOMPARE(mesa.usrPuedeQuitarUdsBorrar(), puedeQuitar);
    QCOMPARE(mesa.usrNoPodeCambiarNada(), nadaCambia);
}

void TestRegistros::textoDeNumeros_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("entero") << 3.0 << "3.0";
    QTest::newRow("medio") << 2.5 << "2.5";
    QTest::newRow("más corto que vuelve igual") << 0.1 << "0.1";
    // 0.1 + 0.2 is not the double nearest to 0.3, so its text needs all seventeen digits to read
    // back as the same number.
    QTest::newRow("suma inexacta") << (0.1 + 0.2) << "0.30000000000000004";
    QTest::newRow("grande sin exponente") << 1e20 << "100000000000000000000.0";
    QTest::newRow("negativo") << -12.75 << "-12.75";
    QTest::newRow("cero") << 0.0 << "0.0";
}

void TestRegistros::textoDeNumeros()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(textoNumero(valor), texto);
    // QCOMPARE allows a small relative difference between doubles, so the exact digits are pinned
    // by the text comparison above and this one confirms that the text can be read back.
    QCOMPARE(textoNumero(valor).toDouble(), valor);
}

void TestRegistros::peticionDeRecuperacion_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("entero") << 23.0 << QStringLiteral("23.0");
    QTest::newRow("dos decimales") << 23.25 << QStringLiteral("23.25");
    QTest::newRow("un decimal") << 23.5 << QStringLiteral("23.5");
    QTest::newRow("suma que no es exacta") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
    QTest::newRow("cero") << 0.0 << QStringLiteral("0.0");
}

void TestRegistros::peticionDeRecuperacion()
{
    QFETCH(double, total);
    QFETCH(QString, escrito);
    DRowDocRecuperado doc;
    // Ten different numbers, so that two fields written under each other's key would change the
    // text.
    doc.morlantID = 57;
    doc.idMesa = 4;
    doc.idCliente = 9;
    doc.ocupantes = 3;
    doc.numeroDocDiario = 12;
    doc.idUsuario = 2;
    doc.idPuesto = 89;
    doc.idAlmacen = 1;
    doc.idTarifa = 5;
    doc.opcionesCalculo = 7;
    doc.totalImporte = total;
    // Keys in this order, nothing quoted, the total always with a fraction.
    QCOMPARE(DocRecJson{doc}.texto(),
             QStringLiteral("{ID_Recuperado: 57, ID_Cliente: 9, Ocupantes: 3, NumeroDocDiario: 12, ID_Mesa: 4,"
                            " ID_UsuarioDoc: 2, ID_PuestoDoc: 89, ID_AlmacenDoc: 1, ID_TarifaDoc: 5,"
                            " OpcionesCalculoDoc: 7, TotalImporteDoc: ")
                 + escrito + QLatin1Char('}'));
}

QTEST_GUILESS_MAIN(TestRegistros)
#include "test_registros.moc"
