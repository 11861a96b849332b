/*
 * Turns the key settings of the kitchen screen into a list of shortcuts. leer walks porDefecto,
 * takes each action's keys from its setting or else from the default text, parses them with
 * teclasDe, and then hands out keys in order, the first taker keeping each one. Zone keys become
 * one shortcut apiece with a page number, while the keys of another action are gathered in a
 * single shortcut.
 */
#include "teclas_cocina.h"

#include "app_controler.h"

#include <QLoggingCategory>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcCocina)

namespace {

using Accion = TeclasCocina::Accion;

const QString kZonas = QStringLiteral("zonas");

Accion accionDe(const QString &nombre)
{
    static const QHash<QString, Accion> acciones{
        {QStringLiteral("izquierda"), Accion::izquierda}, {QStringLiteral("derecha"), Accion::derecha},
        {QStringLiteral("arriba"), Accion::arriba},       {QStringLiteral("abajo"), Accion::abajo},
        {QStringLiteral("marcar"), Accion::marcar},       {QStringLiteral("devolver"), Accion::devolver},
        {QStringLiteral("pendientes"), Accion::pendientes}, {QStringLiteral("sonido"), Accion::sonido},
        {QStringLiteral("totales"), Accion::totales},     {QStringLiteral("deshacer"), Accion::deshacer},
        {kZonas, Accion::zona}};
    // A name outside the table would count as a zone, so a new entry in porDefecto also needs its
    // action here.
    return acciones.value(nombre, Accion::zona);
}

QList<QKeySequence> teclasDe(const QString &nombre, const QString &texto)
{
    QList<QKeySequence> teclas;
    // Spaces separate keys, so the space bar has to be written by its name, Space; repeated spaces
    // add nothing.
    for (const QString &t : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeySequence tecla = QKeySequence::fromString(t, QKeySequence::PortableText);
        if (tecla.isEmpty() || tecla[0].key() == Qt::Key_unknown) {
            qCWarning(lcCocina) << "Tecla desconocida en" << Claves::kTeclasCocina + QLatin1Char('/') + nombre << t;
            continue;
        }
        teclas.append(tecla);
    }
    return teclas;
}

} // namespace

const QList<std::pair<QString, QString>> &TeclasCocina::porDefecto()
{
    static const QList<std::pair<QString, QString>> mapa{
        {QStringLiteral("izquierda"), QStringLiteral("Left")},
        {QStringLiteral("derecha"), QStringLiteral("Right")},
        {QStringLiteral("arriba"), QStringLiteral("Up")},
        {QStringLiteral("abajo"), QStringLiteral("Down")},
        {QStringLiteral("marcar"), QStringLiteral("Return Enter Space")},
        {QStringLiteral("devolver"), QStringLiteral("Backspace")},
        {QStringLiteral("pendientes"), QStringLiteral("P")},
        {QStringLiteral("sonido"), QStringLiteral("S")},
        {QStringLiteral("totales"), QStringLiteral("T")},
        {QStringLiteral("deshacer"), QStringLiteral("Z")},
        {kZonas, QStringLiteral("1 2 3 4 5 6 7 8 9")},
    };
    return mapa;
}

QList<TeclasCocina::Atajo> TeclasCocina::leer()
{
    // The settings' own entries first, so that they win a key a default also has.
    QList<std::pair<QString, QList<QKeySequence>>> entradas;
    QList<std::pair<QString, QList<QKeySequence>>> defectos;
    for (const auto &[nombre, teclas] : porDefecto()) {
        const QString clave = Claves::kTeclasCocina + QLatin1Char('/') + nombre;
        // A setting replaces the default whole. If none of its keys can be read, the action is
        // left without keys and does not fall back.
        if (GBL::hayPref(clave))
            entradas.append({nombre, teclasDe(nombre, GBL::leerPref(clave))});
        else
            defectos.append({nombre, teclasDe(nombre, teclas)});
    }
    entradas.append(defectos);
    QList<Atajo> atajos;
    QSet<QKeySequence> usadas;
    for (const auto &[nombre, teclas] : entradas) {
        const Accion accion = accionDe(nombre);
        for (qsizetype i = 0; i < teclas.size(); ++i) {
            const QKeySequence &tecla = teclas.at(i);
            // If marcar is set to 3, the default zone key 3 is skipped here, because settings were
            // placed before defaults.
            if (usadas.contains(tecla))
                continue;
            usadas.insert(tecla);
            if (accion == Accion::zona) {
                // The page is the key's place in its own list, not a count of those accepted: with
                // 3 taken by another action, 4 still shows page 3.
                atajos.append({accion, int(i), {tecla}});
                continue;
            }
            auto it = std::find_if(atajos.begin(), atajos.end(), [accion](const Atajo &a) { return a.accion == accion; });
            // The first accepted key creates the action's shortcut and later ones join it, so
            // Return, Enter and Space end up in one entry for marcar. An action whose keys were
            // all taken gets no entry.
            if (it == atajos.end())
                atajos.append({accion, -1, {tecla}});
            else
                it->teclas.append(tecla);
        }
    }
    return atajos;
}
