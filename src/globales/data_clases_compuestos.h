#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

// Compound articles and set menus: the sheets the service hands out and the
// choice rows posted back.

// One chosen value of one unit of a compound; also the element of the
// compound choice document that is posted.
struct DRowArtCompuestoTablaJson {
    QString id;              // "articulo", "seccion", or "" for a row without article
    qint64 accionComp = 0;   // action code of the component row it comes from
    qint64 numComp = 0;      // unit of the compound, from 1; 0 = choice removed
    qint64 idOrigen = 0;     // article or section id, as `id` says
    double value = 0.0;      // 1.0 chosen; course for action 3; weight for action 4
    QString nombre;          // always ""

    static DRowArtCompuestoTablaJson fromJson(const nlohmann::json &j);
    nlohmann::ordered_json toJson() const;
};

// One component row of a compound sheet.
struct DRowComponente {
    qint64 control = 0;      // how the cells are drawn: check, radio, card...
    qint64 accion = 0;       // -1 header, 0 component, 1 deletion, 2 own action, 3 course, 4 weight
    QString nombre;
    QList<double> lstUds;    // one value per unit of the compound
    qint64 grupo = 0;        // radio rows of the same group exclude each other per column
    qint64 idArticulo = 0;
    qint64 idSeccion = 0;
    bool fijo = false;       // part of every unit; not editable, no button
    qint64 udsElegidas = 0;  // chosen on the buttons page; never in JSON

    static DRowComponente fromJson(const nlohmann::json &j);
};

// One compound sheet; only the first of the answer is used.
struct DRowCompuesto {
    QString modo;            // "BOTONES", "TABLA" or "NO_FICHA_COMPUESTOS"
    QList<DRowComponente> componentes;

    static DRowCompuesto fromJson(const nlohmann::json &j);
};

// One row of a set-menu table; each list holds one element per column (unit).
struct DRowMenu {
    qint64 idRow = 0;        // posted back unchanged
    qint64 accion = 0;       // -1 header, 0 dish, >= 1 check-box row
    QString nombre;
    qint64 idArticulo = 0;   // 0: not a dish
    qint64 plato = 0;        // course; 100 = drink
    qint64 impresora1 = 0;   // posted back unchanged
    qint64 impresora2 = 0;   // posted back unchanged
    qint64 tipoControl = 0;  // 1 many per course, 2 one per course, 6/7 compound dish likewise
    QList<double> lstUds{0.0};        // 1.0 chosen, 0.0 not
    QList<qint64> lstPlatoUds{0};     // course served in that unit; 100 drink; 0 none
    bool noImprimirComanda = false;   // posted back unchanged
    // Each column owns its own choice list, even when empty.
    QList<QList<DRowArtCompuestoTablaJson>> lstCompuestos{QList<DRowArtCompuestoTablaJson>{}};

    static DRowMenu fromJson(const nlohmann::json &j);
    nlohmann::ordered_json toJson() const;
};
