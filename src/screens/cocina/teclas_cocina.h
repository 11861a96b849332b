#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The keys that drive the kitchen screen, as a bump bar or a keyboard sends them. Read from the
// settings group "teclas_cocina": one entry per action, its keys separated by spaces
// ("marcar=Return Enter Space"); an action without an entry keeps its default keys.
class TeclasCocina final
{
public:
    enum class Accion { izquierda, derecha, arriba, abajo, marcar, devolver, pendientes, sonido, totales, deshacer, zona };
    struct Atajo
    {
        Accion accion = Accion::marcar;
        // For Accion::zona: the page it shows, from 0.
        int zona = -1;
        QList<QKeySequence> teclas;
    };

    // The entry names and their default keys, in the order the README lists them.
    static const QList<std::pair<QString, QString>> &porDefecto();
    // The map in the settings. A key given to two actions goes to the one set in the settings
    // (or to the first listed); a key that cannot be read is left out and logged.
    static QList<Atajo> leer();
};
