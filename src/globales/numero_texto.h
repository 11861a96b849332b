#pragma once

#include <QString>
#include <QStringView>

// How numbers are written on screen and into requests: reals in the shortest form
// that reads back to the same value, always with a fraction (3.0, 2.5); whole
// numbers as plain integers.
QString textoNumero(double valor);
QString textoNumero(qint64 valor);

// The whole part of a count, fraction dropped, held within 64 bits: a count too large
// for an integer reads as the largest one, and one that is not a number as 0.
qint64 parteEntera(double valor);

// Whether a text is a whole number or a decimal one ("12", "-3.5", ".5", "1e3"), blanks
// around it allowed. A single pass: an answer of a million digits costs a million steps.
bool esTextoEntero(QStringView texto);
bool esTextoDecimal(QStringView texto);
