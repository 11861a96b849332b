/*
 * Opens the SQLite file, brings its schema up to date, seeds it when it holds no areas, and groups
 * changes into batches that one background thread commits. A change is an Escritura: a savepoint
 * inside the transaction shared by the whole batch, kept by commit() and undone otherwise. The
 * thread commits under m_cerrojo, flushes the log without it, and then publishes the batch number.
 * A caller works under m_cerrojo, takes the number from loteAEsperar(), releases the lock and
 * waits in esperarLote() before it answers.
 */
#include "almacen.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>
#include <stdexcept>

namespace servicio {

using nlohmann::json;

namespace {

// Run on every start, so each statement must be harmless on a file that already has its table. For
// the same reason, a column added to a definition here does not reach existing files; it belongs
// in kColumnasNuevas.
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
)SQL";

// Columns that came after the first files were made: added to every file that lacks them.
struct ColumnaNueva
{
    const char *tabla;
    const char *columna;
    // Pasted after the column name in ALTER TABLE. SQLite accepts NOT NULL there only with a
    // default that is not null, and, with foreign keys on, a REFERENCES column only if it defaults
    // to NULL.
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
};

// Kept apart from kEsquema because these indexes name columns that an older file gains only from
// kColumnasNuevas; creating them earlier would fail there.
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

// A flag of the seed as the 0 or 1 its column holds. The default covers a missing key only: a
// value that is present but not a JSON boolean, such as 1 or null, throws and aborts the seeding.
int bandera(const json &j, const char *clave, bool porDefecto)
{
    return j.value(clave, porDefecto) ? 1 : 0;
}

} // namespace

Almacen::Almacen(const std::string &fichero, const json &semilla)
    // Every use of the connection is under the store's lock: SQLite's own locking on each
    // call would only be paid twice.
    : m_db(fichero, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOMUTEX)
{
    // The batches depend on this mode: volcarRegistro() makes a commit durable by flushing the
    // "-wal" file, which exists only with it.
    m_db.exec("PRAGMA journal_mode=WAL");
    // Commits are made durable by the committer's own flush of the log (see confirmarLotes),
    // outside the lock; SQLite still syncs before every checkpoint.
    m_db.exec("PRAGMA synchronous=NORMAL");
    // SQLite leaves foreign keys off on each new connection. Without this, deleting a line would
    // not take its uds_cocina row and its child lines with it.
    m_db.exec("PRAGMA foreign_keys=ON");
    // Milliseconds to wait for a lock held by another connection to the file before giving up with
    // a busy error.
    m_db.setBusyTimeout(5000);
    crearEsquema();
    {
        // An empty areas table marks a file still to be seeded. Since sembrar() is a single
        // transaction, a seeding that fails leaves the table empty and the next start tries again.
        SQLite::Statement sembrada(m_db, "SELECT COUNT(*) FROM areas");
        sembrada.executeStep();
        if (sembrada.getColumn(0).getInt() == 0) {
            sembrar(semilla);
            m_recienSembrada = true;
        }
    }
    // The change counter lives in memory; on start it continues from what was stored, or a
    // screen's mark would be ahead of the next changes and they would not ring.
    std::string maximos = "COALESCE((SELECT MAX(secuencia) FROM uds_cocina), 0),"
                          " COALESCE((SELECT MAX(secuencia) FROM comentarios), 0),"
                          " COALESCE((SELECT MAX(secuencia) FROM sondeos_dispositivo), 0)";
    // Only older files have this table, and naming a missing one would make the whole query fail.
    if (m_db.tableExists("sondeos"))
        maximos += ", COALESCE((SELECT MAX(secuencia) FROM sondeos), 0)";
    // With several arguments MAX is a plain function that gives NULL if one of them is NULL, hence
    // each COALESCE. Stored maxima of 40, 42 and 41 give 42, so the next change gets 43; a new
    // file gives 0.
    SQLite::Statement secuencia(m_db, "SELECT MAX(" + maximos + ")");
    secuencia.executeStep();
    m_secuencia = secuencia.getColumn(0).getInt64();
    m_confirmador = std::thread([this] { confirmarLotes(); });
}

// Ends the committer before anything it uses goes away. A batch still open is committed first,
// because the thread leaves its loop only with none open.
Almacen::~Almacen()
{
    {
        // Set under the lock, or the committer could test its condition, miss the flag and then
        // sleep through the notice below.
        std::lock_guard<std::mutex> lock(m_cerrojo);
        m_parar = true;
    }
    m_hayLote.notify_all();
    m_confirmador.join();
    // Prepared statements have to be finalised before the connection that made them closes.
    m_sentencias.clear();
    if (m_descriptorWal >= 0)
        ::close(m_descriptorWal);
}

// Hands out the one prepared statement kept for this exact text, ready to bind. Asking for the
// same text again resets it, so it cannot be used inside a loop over its own rows. Values should
// be bound rather than written into the text, since each different text stays in the cache.
SQLite::Statement &Almacen::sentencia(const std::string &sql)
{
    auto &s = m_sentencias[sql];
    if (!s)
        s = std::make_unique<SQLite::Statement>(m_db, sql);
    // A statement whose last step failed reports it again on reset; that is not news here.
    s->tryReset();
    // A reset keeps the old bindings; cleared, a parameter that a caller leaves unbound is NULL
    // instead of a value from an earlier use.
    s->clearBindings();
    // The same statement may be listed several times in a batch; resetting it again does no harm.
    m_usadas.push_back(s.get());
    return *s;
}

// Resets what was handed out since the last call. A statement left halfway through its rows would
// hold its read open beyond the COMMIT, and an unfinished write would make the COMMIT fail.
void Almacen::terminarSentencias()
{
    for (SQLite::Statement *s : m_usadas)
        s->tryReset();
    m_usadas.clear();
}

// The batch an answer must wait for, or 0 when all that could have been read is already finished.
// To be asked under m_cerrojo, before another change can open a later batch.
std::uint64_t Almacen::loteAEsperar() const
{
    // This holds for a plain read too: on this connection it sees the open batch's changes, which
    // could still be lost.
    if (m_enLote)
        return m_lote;
    // Covers the gap between COMMIT and the end of the flush: with m_lote at 7 and m_confirmado at
    // 6 the answer waits for 7; once both are 7 there is nothing to wait for.
    return m_lote > m_confirmado.load() ? m_lote : 0;
}

// Joins the open batch or opens one, then sets a savepoint so that this change can be undone
// without losing its neighbours. Three changes made before the committer gets the lock share one
// COMMIT and one flush. BEGIN IMMEDIATE takes the write lock at once, so a busy file is met here
// and not halfway through a change; if it throws, no batch is marked open.
Almacen::Escritura::Escritura(Almacen &almacen) : m_almacen(almacen)
{
    if (!m_almacen.m_enLote) {
        m_almacen.m_db.exec("BEGIN IMMEDIATE");
        m_almacen.m_enLote = true;
        ++m_almacen.m_lote;
    }
    ++m_almacen.m_escriturasTotales;
    // A constructor that throws gets no destructor call, so the notice the destructor would have
    // sent must go out from here.
    try {
        m_almacen.sentencia("SAVEPOINT escritura").exec();
    } catch (...) {
        // The batch is open: the committer must close it even if this change never starts.
        m_almacen.m_hayLote.notify_one();
        throw;
    }
}

// Undoes the change unless commit() succeeded, which covers early returns and exceptions alike.
// Nothing may escape from here, since it can run while another exception is unwinding.
Almacen::Escritura::~Escritura()
{
    if (m_confirmada)
        return;
    try {
        // ROLLBACK TO undoes the work but leaves the savepoint in place; the RELEASE after it
        // removes it, and the batch goes on with its other changes.
        m_almacen.sentencia("ROLLBACK TO escritura").exec();
        m_almacen.sentencia("RELEASE escritura").exec();
    } catch (...) {
        // The batch itself will fail to commit and tell its waiters.
    }
    // A refused change still leaves its batch open: the committer must close it.
    m_almacen.m_hayLote.notify_one();
}

// Folds the change into the batch; it is not on disk yet, so success may be reported only after
// esperarLote(). If the RELEASE throws, m_confirmada stays false and the destructor rolls back.
void Almacen::Escritura::commit()
{
    m_almacen.sentencia("RELEASE escritura").exec();
    m_confirmada = true;
    m_almacen.m_hayLote.notify_one();
}

// The committer's loop. It holds m_cerrojo except while it waits and while it flushes, so changes
// gather into the next batch during a slow flush.
void Almacen::confirmarLotes()
{
    std::unique_lock<std::mutex> lock(m_cerrojo);
    for (;;) {
        // The condition is tested before sleeping, so a batch opened during the flush, whose
        // notice found nobody waiting, is still picked up.
        m_hayLote.wait(lock, [this] { return m_enLote || m_parar; });
        if (m_enLote) {
            terminarSentencias();
            // Copied because m_lote may move on once the lock is released: batch 13 can open while
            // 12 is being flushed.
            const std::uint64_t lote = m_lote;
            std::string error;
            try {
                m_db.exec("COMMIT");
            } catch (const std::exception &e) {
                error = e.what();
                try {
                    // A failed COMMIT can leave the transaction open, and the next BEGIN would
                    // then fail. SQLite may also have rolled back by itself, in which case the
                    // error from this is of no interest.
                    m_db.exec("ROLLBACK");
                } catch (...) {
                }
            }
            m_enLote = false;
            // The commit is in the log file; making it durable needs no lock, so the
            // next batch works meanwhile. Answers wait for this flush.
            lock.unlock();
            if (error.empty() && !volcarRegistro())
                error = "no se pudo volcar el registro de escritura a disco";
            {
                // Results have a mutex of their own, so waiters do not compete with work on the
                // database. Publishing under it keeps a waiter from testing the old number and
                // then missing the notice.
                std::lock_guard<std::mutex> lotes(m_mutexLotes);
                if (!error.empty()) {
                    m_errorLote = error;
                    m_fallidos.insert(lote);
                }
                // Advances for a failed batch as well: it means finished, not saved. The failure
                // is recorded just before, so whoever sees the number also finds the failure.
                m_confirmado = lote;
            }
            m_loteHecho.notify_all();
            lock.lock();
        }
        // Checked with the lock retaken, as a change may have opened a batch during the flush;
        // that one is committed in another round before the thread ends.
        if (m_parar && !m_enLote)
            return;
    }
}

// Makes the commits written to the log durable. It runs without m_cerrojo, and the destructor
// closes the descriptor only after joining the thread.
bool Almacen::volcarRegistro()
{
    // Opened at the first flush and then kept. If opening fails the descriptor stays negative, the
    // batch counts as failed, and the next one tries again.
    if (m_descriptorWal < 0)
        m_descriptorWal = ::open((m_db.getFilename() + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    return m_descriptorWal >= 0 && ::fdatasync(m_descriptorWal) == 0;
}

// Blocks until the batch is finished and throws if it could not be saved. Must not be called with
// m_cerrojo held: the committer needs that lock to commit, and both would wait forever.
void Almacen::esperarLote(std::uint64_t lote)
{
    if (lote == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutexLotes);
    // Batches finish in order, so a higher number also means this one is done.
    m_loteHecho.wait(lock, [this, lote] { return m_confirmado.load() >= lote; });
    if (m_fallidos.count(lote))
        throw std::runtime_error("no se pudieron guardar los datos: " + m_errorLote);
}

// Safe to repeat on every start: tables first, then missing columns, then the indexes over them,
// and last a correction of the data. In that UPDATE every right-hand side reads the old row, so 1
// prepared and 2 in preparation become 3 and 0.
void Almacen::crearEsquema()
{
    m_db.exec(kEsquema);
    for (const ColumnaNueva &c : kColumnasNuevas) {
        if (!tieneColumna(m_db, c.tabla, c.columna))
            m_db.exec(std::string("ALTER TABLE ") + c.tabla + " ADD COLUMN " + c.columna + " " + c.definicion);
    }
    m_db.exec(kIndicesDeColumnasNuevas);
    // Units put in preparation on a two-step printer (by-course cards once could) have no
    // card to be finished from: they count as prepared, from now.
    m_db.exec("UPDATE uds_cocina SET uds_preparadas = uds_preparadas + uds_en_preparacion, uds_en_preparacion = 0,"
              " cambio_cocina = CAST(strftime('%s', 'now') AS INTEGER)"
              " WHERE uds_en_preparacion > 0 AND linea IN"
              " (SELECT l.id FROM lineas l JOIN impresoras i ON i.numero = l.impresora WHERE i.tres_pasos = 0)");
}

// Fills a new file from the seed, all or nothing. What is read with at() is required and throws
// when absent; what is read with value() has a default. Areas go in before their tables and groups
// before their articles, as the foreign keys demand.
void Almacen::sembrar(const json &s)
{
    SQLite::Transaction t(m_db);
    const json &cfg = s.at("configuracion");
    SQLite::Statement config(m_db, "INSERT OR REPLACE INTO config(clave, valor) VALUES(?, ?)");
    auto poner = [&config](const std::string &clave, const std::string &valor) {
        config.bind(1, clave);
        config.bind(2, valor);
        config.exec();
        config.reset();
    };
    poner("version", cfg.value("version", std::string("17")));
    poner("pedirUsuario", cfg.value("pedirUsuario", false) ? "1" : "0");
    const json &mensajes = s.value("mensajesCocina", json::object());
    // Joins a list into one config value: "Sin sal" and "Urgente" become "Sin sal|Urgente", and an
    // empty list gives an empty text.
    auto unir = [](const json &lista) {
        std::string texto;
        for (const auto &m : lista) {
            if (!texto.empty())
                texto += '|';
            texto += m.get<std::string>();
        }
        return texto;
    };
    const json &facturacion = s.value("facturacion", json::object());
    poner("tipoDocPorDefecto", std::to_string(facturacion.value("tipoDocPorDefecto", 4)));
    // A named copy, because items() refers to the object it walks and, in the loop's header, a
    // temporary would be gone before the first step. A key "4" is stored as "serie4".
    const json series = facturacion.value("series", json::object());
    for (const auto &[tipo, prefijo] : series.items())
        poner("serie" + tipo, prefijo.get<std::string>());
    const json &impuesto = facturacion.value("impuesto", json::object());
    poner("impuestoNombre", impuesto.value("nombre", std::string()));
    poner("impuestoPorcentaje", std::to_string(impuesto.value("porcentaje", 0)));
    poner("mensajesPredefinidos", unir(mensajes.value("predefinidos", json::array())));
    poner("mensajesAccion", unir(mensajes.value("acciones", json::array())));

    SQLite::Statement usuario(m_db, "INSERT INTO usuarios(id, nombre, codigo) VALUES(?, ?, ?)");
    for (const auto &u : s.at("usuarios")) {
        usuario.bind(1, u.at("id").get<std::int64_t>());
        usuario.bind(2, u.at("nombre").get<std::string>());
        usuario.bind(3, u.at("codigo").get<std::string>());
        usuario.exec();
        usuario.reset();
    }
    SQLite::Statement impresora(m_db, "INSERT INTO impresoras(numero, nombre, tres_pasos) VALUES(?, ?, ?)");
    for (const auto &i : s.at("impresoras")) {
        impresora.bind(1, i.at("numero").get<std::int64_t>());
        impresora.bind(2, i.at("nombre").get<std::string>());
        impresora.bind(3, i.value("tresPasos", true) ? 1 : 0);
        impresora.exec();
        impresora.reset();
    }
    SQLite::Statement puesto(m_db, "INSERT INTO puestos_cocina(puesto, impresora) VALUES(?, ?)");
    for (const auto &p : s.at("puestosCocina")) {
        // One row for each pair of station and printer; a printer repeated within a station breaks
        // the primary key and undoes the whole seeding.
        for (const auto &i : p.at("impresoras")) {
            puesto.bind(1, p.at("puesto").get<std::string>());
            puesto.bind(2, i.get<std::int64_t>());
            puesto.exec();
            puesto.reset();
        }
    }
    SQLite::Statement pago(m_db, "INSERT INTO formas_pago(id, nombre, es_efectivo) VALUES(?, ?, ?)");
    for (const auto &f : s.at("formasPago")) {
        pago.bind(1, f.at("id").get<std::int64_t>());
        pago.bind(2, f.at("nombre").get<std::string>());
        pago.bind(3, f.value("esEfectivo", false) ? 1 : 0);
        pago.exec();
        pago.reset();
    }
    SQLite::Statement area(m_db,
                           "INSERT INTO areas(id, nombre, nombre_corto, gestion_comensales, puede_facturar,"
                           " puede_cambiar_precios, preguntar_imprimir, preguntar_facturar, num_cols_mesas, num_dec_uds,"
                           " puede_quitar_art_imp_cocina, puede_quitar_art_imp_doc_cli, puede_modificar_doc_imp_doc_cli,"
                           " por_defecto_imprimir_comanda, orden) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::Statement mesa(m_db, "INSERT INTO mesas(id, area, nombre, orden) VALUES(?, ?, ?, ?)");
    // Display order is the position in the seed, counted from 0: across all areas here, and afresh
    // within each area for its tables.
    int ordenArea = 0;
    for (const auto &a : s.at("areas")) {
        area.bind(1, a.at("id").get<std::int64_t>());
        area.bind(2, a.at("nombre").get<std::string>());
        area.bind(3, a.value("nombreCorto", std::string()));
        area.bind(4, a.value("gestionComensales", 0));
        area.bind(5, a.value("puedeFacturar", 0));
        area.bind(6, bandera(a, "puedeCambiarPrecios", true));
        area.bind(7, a.value("preguntarImprimir", 1));
        area.bind(8, a.value("preguntarFacturar", 1));
        area.bind(9, a.value("numColsMesas", 4));
        area.bind(10, a.value("numDecUds", 0));
        area.bind(11, bandera(a, "puedeQuitarArtImpCocina", true));
        area.bind(12, bandera(a, "puedeQuitarArtImpDocCli", true));
        area.bind(13, bandera(a, "puedeModificarDocImpDocCli", true));
        area.bind(14, bandera(a, "porDefectoImprimirComanda", true));
        area.bind(15, ordenArea++);
        area.exec();
        area.reset();
        int ordenMesa = 0;
        // Table ids are the primary key of mesas, so they must be unique across all areas, not
        // just within their own.
        for (const auto &m : a.at("mesas")) {
            mesa.bind(1, m.at("id").get<std::int64_t>());
            mesa.bind(2, a.at("id").get<std::int64_t>());
            mesa.bind(3, m.at("nombre").get<std::string>());
            mesa.bind(4, ordenMesa++);
            mesa.exec();
            mesa.reset();
        }
    }
    SQLite::Statement grupo(m_db, "INSERT INTO grupos(id, nombre, orden) VALUES(?, ?, ?)");
    SQLite::Statement articulo(m_db,
                               "INSERT INTO articulos(id, grupo, nombre, precio, impresora, plato_defecto, solo_peso,"
                               " dec_uds_ventas, compuesto, menu, orden) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    int ordenGrupo = 0;
    for (const auto &g : s.at("carta")) {
        grupo.bind(1, g.at("id").get<std::int64_t>());
        grupo.bind(2, g.at("nombre").get<std::string>());
        grupo.bind(3, ordenGrupo++);
        grupo.exec();
        grupo.reset();
        int ordenArticulo = 0;
        for (const auto &a : g.at("articulos")) {
            articulo.bind(1, a.at("id").get<std::int64_t>());
            articulo.bind(2, g.at("id").get<std::int64_t>());
            articulo.bind(3, a.at("nombre").get<std::string>());
            articulo.bind(4, a.at("precio").get<double>());
            articulo.bind(5, a.value("impresora", 0));
            articulo.bind(6, a.value("platoDefecto", 0));
            articulo.bind(7, a.value("soloPeso", false) ? 1 : 0);
            articulo.bind(8, a.value("decUdsVentas", 0));
            // Kept as JSON text, or NULL when the key is absent or null. The bind without a value
            // in the other branch is needed: reset() keeps bindings, so a plain article would
            // otherwise inherit the previous one's compound. The menu below works alike.
            if (a.contains("compuesto") && !a.at("compuesto").is_null())
                articulo.bind(9, a.at("compuesto").dump());
            else
                articulo.bind(9);
            if (a.contains("menu") && !a.at("menu").is_null())
                articulo.bind(10, a.at("menu").dump());
            else
                articulo.bind(10);
            articulo.bind(11, ordenArticulo++);
            articulo.exec();
            articulo.reset();
        }
    }
    // Leaving earlier through an exception destroys the transaction uncommitted, which rolls
    // everything back.
    t.commit();
}

// The number is kept only in the rows that callers store it in. A change that is undone leaves a
// gap, and a number no row kept may be given out again after a restart.
std::int64_t Almacen::siguienteSecuencia()
{
    return ++m_secuencia;
}

// The default stands in for a missing row only; a stored empty text is returned as it is.
std::string Almacen::config(const std::string &clave, const std::string &porDefecto)
{
    SQLite::Statement &q = sentencia("SELECT valor FROM config WHERE clave = ?");
    q.bind(1, clave);
    // The text is copied out before the reset, which ends the read at once instead of leaving it
    // to the end of the batch.
    const std::string valor = q.executeStep() ? q.getColumn(0).getString() : porDefecto;
    q.reset();
    return valor;
}

} // namespace servicio
