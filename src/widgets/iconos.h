/*
 * Names icons by their code points and gives the font that draws them. The values lie in Unicode's
 * private use area, so they mean these icons only in text set in the font from fuente.
 */
#pragma once

#include <QChar>
#include <QFont>

// The Material icon font bundled in the resources.
namespace Iconos {

// Needs the application object to exist. fuente calls it too, so calling it earlier only moves the
// loading forward.
void cargarFuente();
QFont fuente(int pixeles);

// Each value fits one char16_t, so a single QChar holds an icon without surrogate pairs.
inline constexpr char16_t kAtras = 0xE5C4;
inline constexpr char16_t kImpresora = 0xE8AD;
inline constexpr char16_t kLista = 0xE896;
inline constexpr char16_t kReanudar = 0xE1C4;
inline constexpr char16_t kParar = 0xEF71;
inline constexpr char16_t kRefrescar = 0xE5D5;
inline constexpr char16_t kVoz = 0xE91F;
inline constexpr char16_t kSinVoz = 0xE94A;
inline constexpr char16_t kFiltro = 0xEF4F;
inline constexpr char16_t kUno = 0xE400;
inline constexpr char16_t kDos = 0xE401;
inline constexpr char16_t kTres = 0xE3FB;
inline constexpr char16_t kPestana = 0xE8D8;
inline constexpr char16_t kMenu = 0xE5D2;
inline constexpr char16_t kCopiar = 0xE14D;
inline constexpr char16_t kComida = 0xE57A;
inline constexpr char16_t kSalir = 0xE879;
inline constexpr char16_t kBorrar = 0xE872;
inline constexpr char16_t kDinero = 0xE227;
inline constexpr char16_t kDescripcion = 0xE873;
inline constexpr char16_t kVistaLista = 0xE8EF;
inline constexpr char16_t kPersonas = 0xE7FB;
inline constexpr char16_t kLapiz = 0xE3C9;
inline constexpr char16_t kComentario = 0xE0B9;
inline constexpr char16_t kCasillaMarcada = 0xE834;
inline constexpr char16_t kCasillaVacia = 0xE835;
inline constexpr char16_t kRadioVacio = 0xE836;
inline constexpr char16_t kRadioMarcado = 0xE837;

} // namespace Iconos
