// Compounds and set menus through the service's sheets: by table and by buttons, fixed-only ones,
// refused choices and sheets, a compound's line, and a menu from its sheet to the kitchen.
#include "app_controler.h"
#include "cocina_reglas.h"
#include "pedidos_prueba.h"
#include "servicio_comun.h"
#include "tareas.h"

#include <QTest>

#include <algorithm>

namespace {

DRowComponente *filaDeAccion(qint64 accion)
{
    auto &filas = filasFicha();
    const auto f = std::find_if(filas.begin(), filas.end(), [&](const DRowComponente &c) { return c.accion == accion; });
    return f == filas.end() ? nullptr : &*f;
}

// What the buttons page posts after taps on those buttons: a unit per tap, in sheet order,
// each with its course and every fixed component.
QList<DRowArtCompuestoTablaJson> filasBotones(const QStringList &pulsados, qint64 plato)
{
    QList<DRowArtCompuestoTablaJson> filas;
    qint64 unidad = 1;
    for (const auto &c : filasFicha()) {
        for (qsizetype n = pulsados.count(c.nombre); n > 0; --n, ++unidad) {
            if (plato > 0)
                filas << filaEleccion(c, 3, unidad, double(plato));
            filas << filaEleccion(c, c.accion, unidad, 1.0);
            for (const auto &f : filasFicha()) {
                if (!f.fijo)
                    continue;
                DRowArtCompuestoTablaJson e = filaEleccion(f, 0, unidad, f.lstUds.first());
                e.id = QStringLiteral("articulo");
                e.idOrigen = f.idArticulo;
                filas << e;
            }
        }
    }
    return filas;
}

// A fixed-only compound as the order page posts it, with no editor shown.
QList<DRowArtCompuestoTablaJson> filasSoloFijos()
{
    QList<DRowArtCompuestoTablaJson> filas;
    for (const auto &c : filasFicha())
        if (c.accion > 0 && c.accion != 1)
            filas << DRowArtCompuestoTablaJson{QString(), c.accion, 1, 0, c.lstUds.first(), QString()};
    for (const auto &c : filasFicha())
        if (c.accion == 0)
            filas << filaEleccion(c, 0, 1, c.lstUds.first());
    return filas;
}

// A table's lines on a printer's card as the kitchen writes them: headings starred,
// parts with their compound's or menu's number.
QStringList lineasEnCocina(const QString &mesa, qint64 impresora)
{
    QStringList lineas;
    for (const auto &c : GBL::lstZelmora) {
        if (c.mesa != mesa || c.impresora != impresora)
            continue;
        for (const auto &l : c.lstPlatos) {
            QString t = l.esCompuesto == 1 ? QStringLiteral("* ") : QString();
            if (l.tipoOrigen != 1)
                t += QStringLiteral("[%1] ").arg(l.numeroMenu >= 1 ? l.numeroMenu : l.numeroCompuesto);
            lineas << t + l.nombre;
        }
    }
    return lineas;
}

const DRowComandaList *lineaEnCocina(const QString &mesa, const QString &nombre, qint64 numero)
{
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (c.mesa == mesa && c.impresora != CocinaReglas::kPorPlatos && l.nombre == nombre && l.esCompuesto != 1
                && (l.numeroMenu >= 1 ? l.numeroMenu : l.numeroCompuesto) == numero)
                return &l;
    return nullptr;
}

const DRowComanda *pedidoConLinea(const DRowComandaList *linea)
{
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            if (&l == linea)
                return &c;
    return nullptr;
}

// The last error shown, without the lines the transport adds after it.
QString ultimoError(const DialogosGuion &dialogos)
{
    return dialogos.vistos.isEmpty() ? QString() : dialogos.vistos.last().texto.section(QStringLiteral("\n\n"), 0, 0);
}

} // namespace

class TestServicioCompuestos final : public QObject, private PruebaServicio
{
    Q_OBJECT

private slots:
    void init() { iniciar(); }
    void cleanup() { terminar(); }
    void compuestoPorTabla();
    void compuestoSeCambiaEnSuFicha();
    void compuestoPorBotones();
    void compuestosSinEditor();
    void eleccionesRechazadas_data();
    void eleccionesRechazadas();
    void fichaQueNoCorresponde();
    void lineaDeUnCompuesto();
    void menuDeLaFichaALaCocina();
    void menusRechazados_data();
    void menusRechazados();
};

void TestServicioCompuestos::compuestoPorTabla()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 3)));
    QCOMPARE(GBL::lstCompuestos.size(), 1);
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("TABLA"));
    // A new line: a header numbering one column, no deletion row, the course asked for.
    QCOMPARE(filasFicha().first().accion, qint64(-1));
    QCOMPARE(filasFicha().first().lstUds, QList<double>{1.0});
    QVERIFY(!filaDeAccion(1));
    QCOMPARE(filaDeAccion(3)->lstUds, QList<double>{3.0});
    QCOMPARE(filaFicha(QStringLiteral("Al punto"))->lstUds, QList<double>{1.0});
    anadirColumna();
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    elegirEnColumna(QStringLiteral("Ensalada verde"), 1);
    filaFicha(QStringLiteral("Chimichurri"))->lstUds[1] = 1.0;
    filaDeAccion(3)->lstUds[1] = 2.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));

    // The answer is the document: one compound line of two units at the article's price.
    QCOMPARE(GBL::lstDocActual.size(), 1);
    const DRowArtDocActual linea = GBL::lstDocActual.first();
    QVERIFY(linea.fichaCompuestos && !linea.fichaMenu);
    QCOMPARE(linea.uds, 2.0);
    QCOMPARE(linea.importe, 44.0);
    QCOMPARE(linea.udsPlato3, 1);
    QCOMPARE(linea.udsPlato2, 1);

    // The kitchen cooks its components unit by unit under its heading, each in its course.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
    const QStringList esperadas = {QStringLiteral("* Entrecot a la brasa"), QStringLiteral("[1] Al punto"),
                                   QStringLiteral("[1] Patatas fritas"),    QStringLiteral("[2] Poco hecho"),
                                   QStringLiteral("[2] Ensalada verde"),    QStringLiteral("[2] Chimichurri")};
    QCOMPARE(lineasEnCocina(mesa, 3), esperadas);
    const DRowComandaList *pocoHecho = lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2);
    QVERIFY(pocoHecho);
    QCOMPARE(pocoHecho->idArticuloCompuesto, entrecot);
    QCOMPARE(pocoHecho->nombreCompuesto, QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(pocoHecho->udsTotal, 1.0);
    QCOMPARE(pocoHecho->udsPlato2, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Al punto"), 1)->udsPlato3, 1.0);
    // Second courses on their by-course card, named with their compound.
    QVERIFY(pedidoPorPlato(2, QStringLiteral("Poco hecho")));
    QVERIFY(!pedidoPorPlato(2, QStringLiteral("Entrecot a la brasa")));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(ultimoError(s->dialogos)));
}

void TestServicioCompuestos::compuestoSeCambiaEnSuFicha()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    anadirColumna();
    elegirEnColumna(QStringLiteral("Poco hecho"), 1);
    filaFicha(QStringLiteral("Chimichurri"))->lstUds[1] = 1.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // The cook starts the second unit.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const DRowComandaList enMarcha = *lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2);
    QVERIFY(tocar(*pedidoConLinea(lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 2)), enMarcha, 0));

    // Reopened, the sheet has a column per unit with what was chosen, and a deletion row first.
    QVERIFY(ok(GBL::oCn->getCompuestos(false, linea, 0)));
    QCOMPARE(filasFicha().first().accion, qint64(1));
    QCOMPARE(filasFicha().first().lstUds, QList<double>({0.0, 0.0}));
    QCOMPARE(filaDeAccion(-1)->lstUds, QList<double>({1.0, 2.0}));
    QCOMPARE(filaFicha(QStringLiteral("Al punto"))->lstUds, QList<double>({1.0, 0.0}));
    QCOMPARE(filaFicha(QStringLiteral("Poco hecho"))->lstUds, QList<double>({0.0, 1.0}));
    QCOMPARE(filaFicha(QStringLiteral("Chimichurri"))->lstUds, QList<double>({0.0, 1.0}));
    QCOMPARE(filaDeAccion(3)->lstUds, QList<double>({2.0, 2.0}));

    // The first unit goes, the second stays as it was, a third is added.
    filasFicha().first().lstUds[0] = 1.0;
    anadirColumna();
    elegirEnColumna(QStringLiteral("Muy hecho"), 2);
    filaDeAccion(3)->lstUds[2] = 3.0;
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(linea, textoEleccion(filasTabla()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const QStringList esperadas = {QStringLiteral("* Entrecot a la brasa"), QStringLiteral("[1] Poco hecho"),
                                   QStringLiteral("[1] Patatas fritas"),    QStringLiteral("[1] Chimichurri"),
                                   QStringLiteral("[2] Muy hecho"),         QStringLiteral("[2] Patatas fritas"),
                                   QStringLiteral("[2] Chimichurri")};
    QCOMPARE(lineasEnCocina(mesa, 3), esperadas);
    // What the cook had started is still started: the unit kept its kitchen line.
    const DRowComandaList *sigue = lineaEnCocina(mesa, QStringLiteral("Poco hecho"), 1);
    QCOMPARE(sigue->idUdsDestino, enMarcha.idUdsDestino);
    QCOMPARE(sigue->udsEnPreparacion, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Muy hecho"), 2)->udsPlato3, 1.0);

    // The sheet is spent: posting again is refused, and nothing changes.
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(linea, textoEleccion(filasTabla()))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("Este dispositivo no ha pedido ninguna ficha de compuestos")));
    QCOMPARE(huella(s->almacen()), antes);
}

void TestServicioCompuestos::compuestoPorBotones()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const DRowArticuloCarta *hamburguesa = articulo(QStringLiteral("Hamburguesa completa"));
    QVERIFY(ok(GBL::oCn->getCompuestos(true, hamburguesa->idArticulo, hamburguesa->platoDefecto)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("BOTONES"));
    // The buttons page makes a button of every row that is not fixed: only components there.
    for (const auto &c : filasFicha())
        QCOMPARE(c.accion, qint64(0));
    QVERIFY(!esperar(GBL::oCn->gestionaSoloFijos(hamburguesa->idArticulo)));
    const QStringList pulsados = {QStringLiteral("Al punto"), QStringLiteral("Poco hecha"), QStringLiteral("Al punto")};
    QVERIFY(ok(GBL::oCn->saveCompuestosBotones(hamburguesa->idArticulo, textoEleccion(filasBotones(pulsados, 2)))));
    QCOMPARE(GBL::lstDocActual.first().uds, 3.0);
    QCOMPARE(GBL::lstDocActual.first().udsPlato2, 3);

    // Each unit has its own copy of the fixed components.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    const QStringList lineas = lineasEnCocina(mesa, 3);
    QCOMPARE(lineas.size(), 1 + 3 * 6);
    QCOMPARE(lineas.count(QStringLiteral("[2] Lechuga")), 1);
    QCOMPARE(lineas.count(QStringLiteral("[3] Bacon")), 1);
    QCOMPARE(lineas.count(QStringLiteral("[1] Poco hecha")), 1);
    QCOMPARE(lineas.count(QStringLiteral("[3] Al punto")), 1);
}

void TestServicioCompuestos::compuestosSinEditor()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    // Fixed components only: saved without an editor, one unit with all of them.
    const DRowArticuloCarta *parrillada = articulo(QStringLiteral("Parrillada de verduras"));
    QVERIFY(ok(GBL::oCn->getCompuestos(true, parrillada->idArticulo, parrillada->platoDefecto)));
    QVERIFY(esperar(GBL::oCn->gestionaSoloFijos(parrillada->idArticulo)));
    QVERIFY(ok(GBL::oCn->saveCompuestosBotones(parrillada->idArticulo, textoEleccion(filasSoloFijos()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    QVERIFY(GBL::lstDocActual.first().fichaCompuestos);
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QCOMPARE(lineasEnCocina(mesa, 3).size(), 1 + 6);
    QCOMPARE(lineasEnCocina(mesa, 3).at(1), QStringLiteral("[1] Calabacín"));

    // No sheet: it is ordered as any article, and nothing can be posted for it.
    const DRowArticuloCarta *sandwich = articulo(QStringLiteral("Sándwich mixto"));
    QVERIFY(sandwich && sandwich->esCompuesto);
    QVERIFY(ok(GBL::oCn->getCompuestos(true, sandwich->idArticulo, sandwich->platoDefecto)));
    QCOMPARE(GBL::lstCompuestos.first().modo, QStringLiteral("NO_FICHA_COMPUESTOS"));
    QVERIFY(!ok(GBL::oCn->saveCompuestosBotones(sandwich->idArticulo, QStringLiteral("[]"))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("«Sándwich mixto» no tiene ficha de compuestos")));
    QVERIFY(ok(GBL::oCn->addUpdArticulo(sandwich->idArticulo, sandwich->platoDefecto)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.size(), 2);
    QVERIFY(!GBL::lstDocActual.last().fichaCompuestos);
    // Any other compound is put together on its sheet, never ordered bare.
    QVERIFY(!ok(GBL::oCn->addUpdArticulo(parrillada->idArticulo, 1)));
    QCOMPARE(ultimoError(s->dialogos),
             QStringLiteral("«Parrillada de verduras» es un artículo compuesto: elija sus componentes en su ficha"));
}

void TestServicioCompuestos::eleccionesRechazadas_data()
{
    QTest::addColumn<QString>("eleccion");
    QTest::addColumn<QString>("error");
    const auto fila = [](const char *id, int accion, int numero, const QString &origen, const char *valor) {
        return QStringLiteral("{\"id\":\"%1\",\"accion_comp\":%2,\"num_comp\":%3,\"id_origen\":%4,\"value\":%5,\"nombre\":\"\"}")
            .arg(QLatin1String(id))
            .arg(accion)
            .arg(numero)
            .arg(origen, QLatin1String(valor));
    };
    const QString alPunto = fila("seccion", 0, 1, QStringLiteral("@Al punto"), "1.0");
    QTest::newRow("componente desconocido") << "[" + fila("articulo", 0, 1, QStringLiteral("999999"), "1.0") + "]"
                                            << "Fila 1 de la elección: «articulo» 999999 no es ningún componente de «Entrecot a la brasa»";
    QTest::newRow("sección de otro compuesto")
        << "[" + alPunto + "," + fila("seccion", 0, 1, QStringLiteral("907"), "1.0") + "]"
        << "Fila 2 de la elección: «seccion» 907 no es ningún componente";
    QTest::newRow("unidad fuera de rango") << "[" + fila("seccion", 0, 100, QStringLiteral("@Al punto"), "1.0") + "]"
                                           << "Fila 1 de la elección: la unidad 100 está fuera de rango (1 a 99)";
    QTest::newRow("unidad negativa") << "[" + fila("seccion", 0, -1, QStringLiteral("@Al punto"), "1.0") + "]"
                                     << "Fila 1 de la elección: la unidad -1 está fuera de rango";
    QTest::newRow("borrar en una línea nueva") << "[" + alPunto + "," + fila("", 1, 1, QStringLiteral("0"), "1.0") + "]"
                                               << "Fila 2 de la elección: solo se borran unidades de una línea ya pedida";
    QTest::newRow("dos puntos a la vez")
        << "[" + alPunto + "," + fila("seccion", 0, 1, QStringLiteral("@Muy hecho"), "1.0") + "]"
        << "En la unidad 1 de «Entrecot a la brasa» se eligieron «Al punto» y «Muy hecho», que se excluyen";
    QTest::newRow("plato que no existe") << "[" + alPunto + "," + fila("", 3, 1, QStringLiteral("0"), "7.0") + "]"
                                         << "Fila 2 de la elección: el plato 7 no existe (1 a 4)";
    QTest::newRow("bebida fuera de un menú") << "[" + alPunto + "," + fila("", 3, 1, QStringLiteral("0"), "100.0") + "]"
                                             << "Fila 2 de la elección: el plato 100 no existe (1 a 4)";
    QTest::newRow("peso de lo que no se pesa") << "[" + alPunto + "," + fila("", 4, 1, QStringLiteral("0"), "0.35") + "]"
                                               << "Fila 2 de la elección: «Entrecot a la brasa» no tiene fila de acción 4";
    QTest::newRow("valor en texto") << "[" + fila("seccion", 0, 1, QStringLiteral("@Al punto"), "\"1\"") + "]"
                                    << "Fila 1 de la elección: «value» debe ser un número";
    QTest::newRow("unidad en texto") << QStringLiteral("[{\"id\":\"seccion\",\"num_comp\":\"1\"}]")
                                     << "Fila 1 de la elección: «num_comp» debe ser un número entero";
    QTest::newRow("sin unidades") << QStringLiteral("[]") << "No queda ninguna unidad de «Entrecot a la brasa»";
    QTest::newRow("no es una lista") << QStringLiteral("{\"id\":\"articulo\"}")
                                     << "La elección de «Entrecot a la brasa» debe ser una lista de filas";
    QTest::newRow("no es JSON") << QStringLiteral("[{\"id\":") << "La elección de «Entrecot a la brasa» no es JSON válido";
}

void TestServicioCompuestos::eleccionesRechazadas()
{
    QFETCH(QString, eleccion);
    QFETCH(QString, error);
    cargarSala();
    abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    // Components named in the table by their name stand for their section.
    for (const auto &c : filasFicha())
        if (c.idSeccion > 0)
            eleccion.replace(QLatin1Char('@') + c.nombre, QString::number(c.idSeccion));
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, eleccion)));
    QVERIFY2(ultimoError(s->dialogos).startsWith(error), qPrintable(ultimoError(s->dialogos)));
    QCOMPARE(huella(s->almacen()), antes);
    // A refusal keeps the sheet: the waiter corrects and saves.
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    QCOMPARE(GBL::lstDocActual.size(), 1);
}

void TestServicioCompuestos::fichaQueNoCorresponde()
{
    cargarSala();
    abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    const qint64 solomillo = articulo(QStringLiteral("Solomillo de ternera"))->idArticulo;
    // No sheet handed out yet.
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, QStringLiteral("[]"))));
    QVERIFY(ultimoError(s->dialogos).startsWith(QStringLiteral("Este dispositivo no ha pedido ninguna ficha de compuestos")));
    // The post names another article than the sheet it was made on.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(solomillo, textoEleccion(filasTabla()))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La ficha de compuestos que tiene este dispositivo es de %1, no de %2")
                                           .arg(entrecot)
                                           .arg(solomillo));
    // A sheet of another device is not this one's.
    s->comoDispositivo(QStringLiteral("90"), QStringLiteral("otro"));
    abrirPrimeraMesa(1);
    QVERIFY(!ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    // Nor a line of a compound the sheet of a plain line.
    QVERIFY(ok(GBL::oCn->addUpdArticulo(articulo(QStringLiteral("Croquetas de jamón"))->idArticulo, 1)));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QVERIFY(!ok(GBL::oCn->getCompuestos(false, GBL::lstDocActual.first().morlantID, 0)));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La línea «Croquetas de jamón» no es un artículo compuesto"));
    QVERIFY(!ok(GBL::oCn->getMenu(false, GBL::lstDocActual.first().morlantID)));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("La línea «Croquetas de jamón» no es un menú"));
}

void TestServicioCompuestos::lineaDeUnCompuesto()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 entrecot = articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getCompuestos(true, entrecot, 2)));
    anadirColumna();
    QVERIFY(ok(GBL::oCn->saveCompuestosTabla(entrecot, textoEleccion(filasTabla()))));
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    // The line editor changes only its price: units and courses are its sheet's.
    QVERIFY(ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=2.0&uds_reg=0.0&precio=20.0").arg(linea))));
    QVERIFY(ok(GBL::oCn->getDocHotelActual()));
    QCOMPARE(GBL::lstDocActual.first().importe, 40.0);
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=3.0&uds_reg=0.0&precio=20.0").arg(linea))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("Las unidades de «Entrecot a la brasa» se cambian en su ficha"));
    QVERIFY(!ok(GBL::oCn->updArtCalculadora(
        QStringLiteral("&prcs=7&accion=MODIFICAR&id_articulo=%1&uds=2.0&precio=20.0&platos=1,1,0,0").arg(linea))));
    QCOMPARE(ultimoError(s->dialogos), QStringLiteral("Los platos de «Entrecot a la brasa» se eligen en su ficha"));
    // Its parts are not lines of the ticket.
    QVERIFY(!ok(GBL::oCn->borrarArticulo(linea + 1)));
    QCOMPARE(huella(s->almacen()), antes);
    // Deleting it takes its parts out of the kitchen.
    QVERIFY(ok(GBL::oCn->borrarArticulo(linea)));
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(lineasEnCocina(mesa, 3).isEmpty());
}

void TestServicioCompuestos::menuDeLaFichaALaCocina()
{
    cargarSala();
    const QString mesa = abrirPrimeraMesa();
    const qint64 menu = articulo(QStringLiteral("Menú degustación"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    // One diner's menu to start with, under a header; no deletion row.
    QCOMPARE(GBL::lstMenus.first().accion, qint64(-1));
    QCOMPARE(GBL::lstMenus.first().lstUds, QList<double>{1.0});
    QCOMPARE(filaMenu(QStringLiteral("Entrecot a la brasa"))->tipoControl, qint64(7));
    QCOMPARE(filaMenu(QStringLiteral("Jamón ibérico de bellota"))->tipoControl, qint64(2));
    QCOMPARE(filaMenu(QStringLiteral("Copa de Albariño"))->plato, qint64(100));
    QVERIFY(filaMenu(QStringLiteral("Copa de Albariño"))->noImprimirComanda);
    anadirUnidadMenu();
    elegirPlato(QStringLiteral("Jamón ibérico de bellota"), 0);
    elegirPlato(QStringLiteral("Entrecot a la brasa"), 0);
    elegirPlato(QStringLiteral("Tarta de queso"), 0);
    elegirPlato(QStringLiteral("Copa de Albariño"), 0);
    // The entrecot's own choice for that diner, made on its table page.
    QVERIFY(ok(GBL::oCn->getCompuestos(true, articulo(QStringLiteral("Entrecot a la brasa"))->idArticulo, 2)));
    elegirEnColumna(QStringLiteral("Muy hecho"), 0);
    filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos[0] = filasTabla();
    elegirPlato(QStringLiteral("Pulpo a la gallega"), 1);
    elegirPlato(QStringLiteral("Lubina a la espalda"), 1);
    elegirPlato(QStringLiteral("Crema catalana"), 1);
    elegirPlato(QStringLiteral("Agua con gas"), 1);
    QVERIFY(ok(GBL::oCn->saveMenu(true, menu, textoMenu())));
    QCOMPARE(GBL::lstDocActual.size(), 1);
    const qint64 linea = GBL::lstDocActual.first().morlantID;
    QVERIFY(GBL::lstDocActual.first().fichaMenu);
    QCOMPARE(GBL::lstDocActual.first().uds, 2.0);
    QCOMPARE(GBL::lstDocActual.first().importe, 70.0);

    // Each kitchen cooks its dishes under the menu, by diner; drinks are not its business.
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    CocinaReglas::quitarCompuestosSinComponentes(GBL::lstZelmora);
    QCOMPARE(lineasEnCocina(mesa, 2), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Jamón ibérico de bellota")}));
    QCOMPARE(lineasEnCocina(mesa, 3),
             QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("* [1] Entrecot a la brasa"),
                          QStringLiteral("[1] Muy hecho"), QStringLiteral("[1] Patatas fritas"),
                          QStringLiteral("[2] Lubina a la espalda")}));
    QCOMPARE(lineasEnCocina(mesa, 4), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Tarta de queso"),
                                                   QStringLiteral("[2] Crema catalana")}));
    for (const auto &c : GBL::lstZelmora)
        for (const auto &l : c.lstPlatos)
            QVERIFY(l.nombre != QStringLiteral("Copa de Albariño") && l.nombre != QStringLiteral("Agua con gas"));
    const DRowComandaList *muyHecho = lineaEnCocina(mesa, QStringLiteral("Muy hecho"), 1);
    QCOMPARE(muyHecho->numeroCompuesto, qint64(1));
    QCOMPARE(muyHecho->udsPlato2, 1.0);
    QCOMPARE(muyHecho->nombreCompuesto, QStringLiteral("Entrecot a la brasa"));
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)->udsPlato1, 1.0);
    QCOMPARE(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)->idArticuloCompuesto, menu);
    QVERIFY(pedidoPorPlato(3, QStringLiteral("Tarta de queso")));
    QVERIFY2(s->dialogos.vistos.isEmpty(), qPrintable(ultimoError(s->dialogos)));

    // The cook serves the ham; then the second diner's menu is taken back.
    const DRowComandaList jamon = *lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1);
    QVERIFY(tocar(*pedidoConLinea(lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1)), jamon, 0));
    QVERIFY(ok(GBL::oCn->getMenu(false, linea)));
    QCOMPARE(GBL::lstMenus.first().accion, qint64(1));
    QCOMPARE(GBL::lstMenus.first().lstUds, QList<double>({0.0, 0.0}));
    QCOMPARE(GBL::lstMenus.at(1).lstUds, QList<double>({1.0, 2.0}));
    QCOMPARE(filaMenu(QStringLiteral("Jamón ibérico de bellota"))->lstUds, QList<double>({1.0, 0.0}));
    QCOMPARE(filaMenu(QStringLiteral("Agua con gas"))->lstPlatoUds, QList<qint64>({0, 100}));
    QCOMPARE(filaMenu(QStringLiteral("Entrecot a la brasa"))->lstPlatoUds, QList<qint64>({2, 0}));
    const auto eleccion = filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos.first();
    QVERIFY(std::any_of(eleccion.cbegin(), eleccion.cend(), [](const DRowArtCompuestoTablaJson &e) {
        return e.id == QStringLiteral("seccion") && e.numComp == 1 && e.value == 1.0;
    }));
    GBL::lstMenus.first().lstUds[1] = 1.0;
    QVERIFY(ok(GBL::oCn->saveMenu(false, linea, textoMenu())));
    QCOMPARE(GBL::lstDocActual.first().uds, 1.0);
    QCOMPARE(GBL::lstDocActual.first().importe, 35.0);
    QVERIFY(ok(GBL::oCn->getComanda(false, false)));
    QVERIFY(lineasEnCocina(mesa, 1).isEmpty());
    QCOMPARE(lineasEnCocina(mesa, 4), QStringList({QStringLiteral("* Menú degustación"), QStringLiteral("[1] Tarta de queso")}));
    const DRowComandaList *servido = lineaEnCocina(mesa, QStringLiteral("Jamón ibérico de bellota"), 1);
    QCOMPARE(servido->idUdsDestino, jamon.idUdsDestino);
    QCOMPARE(servido->udsPreparadas, 1.0);
}

void TestServicioCompuestos::menusRechazados_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("error");
    QTest::newRow("unidad sin platos") << "nada" << "En la unidad 1 del menú no se eligió ningún plato";
    QTest::newRow("dos primeros") << "dos primeros"
                                  << "En la unidad 1 del menú se eligieron «Jamón ibérico de bellota» y «Pulpo a la gallega»,"
                                     " y solo se elige un plato de cada";
    QTest::newRow("compuesto sin elección") << "compuesto sin elección"
                                            << "El compuesto «Entrecot a la brasa» de la unidad 1 del menú no tiene elección";
    QTest::newRow("elección que no es del compuesto")
        << "elección ajena" << "Fila 1 de la elección: «articulo» 999999 no es ningún componente de «Entrecot a la brasa»";
    QTest::newRow("plato que no existe") << "plato 7"
                                         << "El plato de «Jamón ibérico de bellota» en la unidad 1 del menú debe ser de 1 a 4";
    QTest::newRow("fila cambiada") << "fila cambiada" << "La fila 2 del menú no es la que se entregó («Jamón ibérico de bellota»)";
    QTest::newRow("fila de menos") << "fila de menos" << "El menú enviado tiene 14 filas y su ficha 15";
    QTest::newRow("guardado como otro") << "modificar" << "La ficha de menú que tiene este dispositivo es para NUEVO";
    QTest::newRow("no es JSON") << "texto" << "El menú enviado no es JSON válido";
}

void TestServicioCompuestos::menusRechazados()
{
    QFETCH(QString, cambio);
    QFETCH(QString, error);
    cargarSala();
    abrirPrimeraMesa();
    const qint64 menu = articulo(QStringLiteral("Menú degustación"))->idArticulo;
    QVERIFY(ok(GBL::oCn->getMenu(true, menu)));
    if (cambio != QStringLiteral("nada"))
        elegirPlato(QStringLiteral("Jamón ibérico de bellota"), 0);
    if (cambio == QStringLiteral("dos primeros"))
        elegirPlato(QStringLiteral("Pulpo a la gallega"), 0);
    if (cambio == QStringLiteral("compuesto sin elección") || cambio == QStringLiteral("elección ajena"))
        elegirPlato(QStringLiteral("Entrecot a la brasa"), 0);
    if (cambio == QStringLiteral("elección ajena"))
        filaMenu(QStringLiteral("Entrecot a la brasa"))->lstCompuestos[0] = {{QStringLiteral("articulo"), 0, 1, 999999, 1.0, {}}};
    if (cambio == QStringLiteral("plato 7"))
        filaMenu(QStringLiteral("Jamón ibérico de bellota"))->lstPlatoUds[0] = 7;
    if (cambio == QStringLiteral("fila cambiada"))
        filaMenu(QStringLiteral("Jamón ibérico de bellota"))->idArticulo = 1001;
    if (cambio == QStringLiteral("fila de menos"))
        GBL::lstMenus.removeLast();
    const QString texto = cambio == QStringLiteral("texto") ? QStringLiteral("[{") : textoMenu();
    const std::string antes = huella(s->almacen());
    QVERIFY(!ok(GBL::oCn->saveMenu(cambio != QStringLiteral("modificar"), menu, texto)));
    QVERIFY2(ultimoError(s->dialogos).startsWith(error), qPrintable(ultimoError(s->dialogos)));
    QCOMPARE(huella(s->almacen()), antes);
}

QTEST_GUILESS_MAIN(TestServicioCompuestos)
#include "test_servicio_compuestos.moc"
