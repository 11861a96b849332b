/*
 * Loads the icon font on first use and hands out fonts of its family at a pixel size.
 */
#include "iconos.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
QString s_familia;
}

void Iconos::cargarFuente()
{
    if (!s_familia.isEmpty())
        return;
#ifdef COMANDAS_FUENTE_ICONOS
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(COMANDAS_FUENTE_ICONOS));
#else
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fuentes/MaterialIcons-Regular.ttf"));
#endif
    // A font that failed to load gives an empty list; the fallback name also stops later calls
    // from retrying.
    const QStringList familias = QFontDatabase::applicationFontFamilies(id);
    s_familia = familias.isEmpty() ? QStringLiteral("Material Icons") : familias.first();
}

QFont Iconos::fuente(int pixeles)
{
    cargarFuente();
    QFont f(s_familia);
    f.setPixelSize(pixeles);
    return f;
}
