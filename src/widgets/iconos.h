#pragma once

#include <QChar>
#include <QFont>

// The Material icon font bundled in the resources.
namespace Iconos {

void cargarFuente();
QFont fuente(int pixeles);

inline constexpr char16_t kAtras = 0xE5C4;
inline constexpr char16_t kRefrescar = 0xE5D5;
inline constexpr char16_t kLista = 0xE896;
inline constexpr char16_t kFiltro = 0xE152;

} // namespace Iconos
