#pragma once

// Colour of a standard button; each stands for a light-to-strong vertical gradient.
enum class EnumColorsBtn { verde, rojo, azul, azulGris, morado };

// The two line procedures the line data editor can run.
enum class EnumProcsWCF { addArtPeso, addUpdArtSimple };
