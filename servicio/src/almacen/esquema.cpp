#include "almacen/esquema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace servicio {

namespace {

constexpr const char *kEsquema = R"SQL(
CREATE TABLE IF NOT EXISTS config(clave TEXT PRIMARY KEY, valor TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS usuarios(id INTEGER PRIMARY KEY, nombre TEXT NOT NULL, codigo TEXT NOT NULL UNIQUE);
-- tres_pasos: the cook marks pending, in preparation, prepared; else straight to prepared.
CREATE TABLE IF NOT EXISTS impresoras(numero INTEGER PRIMARY KEY, nombre TEXT NOT NULL, tres_pasos INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS puestos_cocina(puesto TEXT NOT NULL, impresora INTEGER NOT NULL,
    PRIMARY KEY(puesto, impresora));
CREATE TABLE IF NOT EXISTS formas_pago(id INTEGER PRIMARY KEY, nombre TEXT NOT NULL, es_efectivo INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS areas(id INTEGER PRIMARY KEY, nombre TEXT NOT NULL, nombre_corto TEXT NOT NULL,
    gestion_comensales INTEGER NOT NULL, puede_facturar INTEGER NOT NULL, puede_cambiar_precios INTEGER NOT NULL,
    preguntar_imprimir INTEGER NOT NULL, preguntar_facturar INTEGER NOT NULL, num_cols_mesas INTEGER NOT NULL,
    num_dec_uds INTEGER NOT NULL, puede_quitar_art_imp_cocina INTEGER NOT NULL,
    puede_quitar_art_imp_doc_cli INTEGER NOT NULL, puede_modificar_doc_imp_doc_cli INTEGER NOT NULL,
    por_defecto_imprimir_comanda INTEGER NOT NULL, orden INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS mesas(id INTEGER PRIMARY KEY, area INTEGER NOT NULL REFERENCES areas(id),
    nombre TEXT NOT NULL, descripcion TEXT NOT NULL DEFAULT '', orden INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS grupos(id INTEGER PRIMARY KEY, nombre TEXT NOT NULL, orden INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS articulos(id INTEGER PRIMARY KEY, grupo INTEGER NOT NULL REFERENCES grupos(id),
    nombre TEXT NOT NULL, precio REAL NOT NULL, impresora INTEGER NOT NULL, plato_defecto INTEGER NOT NULL,
    solo_peso INTEGER NOT NULL, dec_uds_ventas INTEGER NOT NULL, compuesto TEXT, menu TEXT, orden INTEGER NOT NULL);
-- estado: bits of the table state (1 open, 2 customer ticket printed, 8 recovered); abierto: 1 while in use.
CREATE TABLE IF NOT EXISTS documentos(id INTEGER PRIMARY KEY AUTOINCREMENT, mesa INTEGER NOT NULL REFERENCES mesas(id),
    comensales INTEGER NOT NULL, estado INTEGER NOT NULL DEFAULT 1, abierto INTEGER NOT NULL DEFAULT 1,
    creado INTEGER NOT NULL, usuario INTEGER);
CREATE INDEX IF NOT EXISTS documentos_mesa ON documentos(mesa, abierto);
-- The document each device works on, known by its station and device id.
CREATE TABLE IF NOT EXISTS sesiones(puesto TEXT NOT NULL, uuid TEXT NOT NULL, documento INTEGER, usuario INTEGER,
    PRIMARY KEY(puesto, uuid));
CREATE TABLE IF NOT EXISTS lineas(id INTEGER PRIMARY KEY AUTOINCREMENT,
    documento INTEGER NOT NULL REFERENCES documentos(id), articulo INTEGER NOT NULL, nombre TEXT NOT NULL,
    uds REAL NOT NULL, uds_regalo REAL NOT NULL DEFAULT 0, precio REAL NOT NULL,
    plato1 INTEGER NOT NULL DEFAULT 0, plato2 INTEGER NOT NULL DEFAULT 0, plato3 INTEGER NOT NULL DEFAULT 0,
    plato4 INTEGER NOT NULL DEFAULT 0, impresora INTEGER NOT NULL, enviada INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS lineas_documento ON lineas(documento);
-- What the kitchen sees of a line: absolute counts, ages and the change counter.
CREATE TABLE IF NOT EXISTS uds_cocina(id INTEGER PRIMARY KEY AUTOINCREMENT,
    linea INTEGER NOT NULL UNIQUE REFERENCES lineas(id) ON DELETE CASCADE,
    uds_total REAL NOT NULL, uds_en_preparacion REAL NOT NULL DEFAULT 0, uds_preparadas REAL NOT NULL DEFAULT 0,
    cambio_camarero INTEGER NOT NULL, cambio_cocina INTEGER NOT NULL DEFAULT 0, secuencia INTEGER NOT NULL);
-- The change counter each kitchen screen has already rung for. Files from before may also
-- hold sondeos(puesto, secuencia), one mark per station: only its counter is still read.
CREATE TABLE IF NOT EXISTS sondeos_dispositivo(puesto TEXT NOT NULL, uuid TEXT NOT NULL, secuencia INTEGER NOT NULL,
    PRIMARY KEY(puesto, uuid));
-- The last compound sheet and the last menu sheet handed to each device: what it posts applies to them.
CREATE TABLE IF NOT EXISTS fichas(puesto TEXT NOT NULL, uuid TEXT NOT NULL, clase TEXT NOT NULL,
    documento INTEGER NOT NULL, accion TEXT NOT NULL, id INTEGER NOT NULL, plato INTEGER NOT NULL, hoja TEXT NOT NULL,
    PRIMARY KEY(puesto, uuid, clase));
CREATE TABLE IF NOT EXISTS comentarios(id INTEGER PRIMARY KEY AUTOINCREMENT, documento INTEGER NOT NULL,
    texto TEXT NOT NULL, imprimir INTEGER NOT NULL, creado INTEGER NOT NULL);
-- Invoices, numbered per series without gaps; amounts in cents, and what was billed before it was
-- rounded (exacto, in hundred-thousandths). One voided when its document was brought back to its
-- table keeps its number. tipo_cambio: 1 change handed back, 3 tip.
CREATE TABLE IF NOT EXISTS facturas(id INTEGER PRIMARY KEY AUTOINCREMENT, documento INTEGER NOT NULL REFERENCES documentos(id),
    tipo INTEGER NOT NULL, serie TEXT NOT NULL, numero INTEGER NOT NULL, fecha INTEGER NOT NULL, total INTEGER NOT NULL,
    exacto INTEGER NOT NULL,
    tipo_cambio INTEGER NOT NULL, cambio INTEGER NOT NULL, parcial INTEGER NOT NULL, puesto TEXT, usuario INTEGER,
    anulada INTEGER NOT NULL DEFAULT 0, UNIQUE(serie, numero));
CREATE INDEX IF NOT EXISTS facturas_documento ON facturas(documento);
-- What an invoice billed, as it was then: units of a document line, or a unit of a compound or a
-- menu (unidad > 0) of its own line. Quantities as lines keep them, money in cents.
CREATE TABLE IF NOT EXISTS factura_lineas(id INTEGER PRIMARY KEY AUTOINCREMENT, factura INTEGER NOT NULL REFERENCES facturas(id),
    linea INTEGER NOT NULL, unidad INTEGER NOT NULL, nombre TEXT NOT NULL, detalle TEXT NOT NULL, uds REAL NOT NULL,
    uds_regalo REAL NOT NULL, precio INTEGER NOT NULL, importe INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS factura_lineas_linea ON factura_lineas(linea);
CREATE TABLE IF NOT EXISTS factura_cobros(factura INTEGER NOT NULL REFERENCES facturas(id), forma_pago INTEGER NOT NULL,
    nombre TEXT NOT NULL, importe INTEGER NOT NULL);
-- The answer given to each change a device sent with an id of its own, written in the same batch
-- as the change: a repeat of it (a resend after a lost answer) is answered from here, not done again.
-- Rows go in the order they happen, so each batch appends to one page; the service finds them
-- by their key through an index it keeps in memory.
CREATE TABLE IF NOT EXISTS cambios_hechos(fila INTEGER PRIMARY KEY, puesto TEXT NOT NULL, uuid TEXT NOT NULL,
    id TEXT NOT NULL, respuesta TEXT NOT NULL, momento INTEGER NOT NULL);
)SQL";

// Columns that came after the first files were made: added to every file that lacks them.
struct ColumnaNueva
{
    const char *tabla;
    const char *columna;
    const char *definicion;
};
constexpr ColumnaNueva kColumnasNuevas[] = {
    // When the document was closed as paid (NULL otherwise: open, cancelled or left empty),
    // its number among the documents closed that day, and the station that opened it.
    {"documentos", "cerrado", "INTEGER"},
    {"documentos", "numero_diario", "INTEGER"},
    {"documentos", "puesto", "TEXT"},
    // The document this device ended itself, cancelled or invoiced whole, until it opens
    // another or leaves.
    {"sesiones", "anulado", "INTEGER"},
    // The change counter, so that a new comment rings like a new line.
    {"comentarios", "secuencia", "INTEGER NOT NULL DEFAULT 0"},
    // The parts of a compound or a set menu hang from its own line (padre), in a unit of it;
    // clase tells a plain line from such an own line, which keeps the choice (eleccion).
    {"lineas", "padre", "INTEGER REFERENCES lineas(id) ON DELETE CASCADE"},
    {"lineas", "unidad", "INTEGER NOT NULL DEFAULT 0"},
    {"lineas", "clase", "INTEGER NOT NULL DEFAULT 0"},
    {"lineas", "eleccion", "TEXT"},
    {"lineas", "peso", "REAL NOT NULL DEFAULT 0"},
    // Units, and gift units among them, that invoices have billed; for a compound or a menu,
    // whole units of it.
    {"lineas", "facturadas", "REAL NOT NULL DEFAULT 0"},
    {"lineas", "regalo_facturado", "REAL NOT NULL DEFAULT 0"},
    // The tax an invoice's total includes, as its bill prints it: name, rate (percent), cents.
    {"facturas", "impuesto", "TEXT NOT NULL DEFAULT ''"},
    {"facturas", "porcentaje", "INTEGER NOT NULL DEFAULT 0"},
    {"facturas", "cuota", "INTEGER NOT NULL DEFAULT 0"},
    // What the change kept for an id asked for besides the id: a repeat must ask the same.
    {"cambios_hechos", "huella", "TEXT NOT NULL DEFAULT ''"},
};

constexpr const char *kIndicesDeColumnasNuevas = R"SQL(
-- The day's next number is read off the end of this index; one on the closing time alone
-- left every closing of the day to be sorted on each invoice.
DROP INDEX IF EXISTS documentos_cerrado;
CREATE INDEX IF NOT EXISTS documentos_cierre ON documentos(cerrado, numero_diario);
CREATE INDEX IF NOT EXISTS comentarios_documento ON comentarios(documento);
CREATE INDEX IF NOT EXISTS lineas_padre ON lineas(padre);
)SQL";

bool tieneColumna(SQLite::Database &db, const char *tabla, const char *columna)
{
    SQLite::Statement q(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    q.bind(1, tabla);
    q.bind(2, columna);
    return q.executeStep();
}

} // namespace

void crearEsquema(SQLite::Database &db)
{
    db.exec(kEsquema);
    for (const ColumnaNueva &c : kColumnasNuevas) {
        if (!tieneColumna(db, c.tabla, c.columna))
            db.exec(std::string("ALTER TABLE ") + c.tabla + " ADD COLUMN " + c.columna + " " + c.definicion);
    }
    db.exec(kIndicesDeColumnasNuevas);
    // Units put in preparation on a two-step printer (by-course cards once could) have no
    // card to be finished from: they count as prepared, from now.
    db.exec("UPDATE uds_cocina SET uds_preparadas = uds_preparadas + uds_en_preparacion, uds_en_preparacion = 0,"
              " cambio_cocina = CAST(strftime('%s', 'now') AS INTEGER)"
              " WHERE uds_en_preparacion > 0 AND linea IN"
              " (SELECT l.id FROM lineas l JOIN impresoras i ON i.numero = l.impresora WHERE i.tres_pasos = 0)");
}

} // namespace servicio
