#pragma once

// Colour of a standard button; each stands for a light-to-strong vertical gradient.
enum class EnumColorsBtn { verde, rojo, azul, azulGris };
