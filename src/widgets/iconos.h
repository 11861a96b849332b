#pragma once

#include <QChar>
#include <QFont>

// The Material icon font bundled in the resources.
namespace Iconos {

void cargarFuente();
QFont fuente(int pixeles);

inline constexpr char16_t kAtras = 0xE5C4;

} // namespace Iconos
