/*
 * Writes numbers as text, cuts doubles down to integers and checks whether a text has the shape of
 * a number. The two checks move one index over blanks, sign and digits, and accept the text only
 * if the index reaches its end. They judge shape, not size, so whoever converts the text must
 * still test for overflow.
 */
#include "numero_texto.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

QString textoNumero(double valor)
{
    if (!std::isfinite(valor))
        return std::isnan(valor) ? QStringLiteral("NaN") : (valor > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    // Fixed format without a precision writes the fewest digits that read back as the same double,
    // with no exponent. The largest doubles take 309 digits, which fit here.
    std::array<char, 400> buffer{};
    const auto [fin, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), valor, std::chars_format::fixed);
    if (error != std::errc())
        return QString::number(valor, 'g', 17);
    QString texto = QString::fromLatin1(buffer.data(), int(fin - buffer.data()));
    // A whole value comes out without a point, so 2.0 would read "2"; the suffix keeps it
    // recognisable as a decimal.
    if (!texto.contains(QLatin1Char('.')))
        texto += QLatin1String(".0");
    return texto;
}

QString textoNumero(qint64 valor)
{
    return QString::number(valor);
}

qint64 parteEntera(double valor)
{
    if (std::isnan(valor))
        return 0;
    // 2^63 is exact as a double; anything from there on does not fit.
    constexpr double limite = 9223372036854775808.0;
    if (valor >= limite)
        return std::numeric_limits<qint64>::max();
    // Strict because -2^63 itself fits. Casting a double outside the range is undefined in C++,
    // hence the clamping; inside it the cast cuts toward zero, so -2.7 gives -2.
    if (valor < -limite)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(valor);
}

namespace {

bool esDigito(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept those of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Skips what pasa accepts from i on; returns how many it skipped.
template<class F>
qsizetype saltar(QStringView t, qsizetype &i, F pasa)
{
    const qsizetype desde = i;
    while (i < t.size() && pasa(t.at(i)))
        ++i;
    return i - desde;
}

bool esBlanco(QChar c)
{
    return c.isSpace();
}

void saltarSigno(QStringView t, qsizetype &i)
{
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
}

} // namespace

bool esTextoEntero(QStringView t)
{
    qsizetype i = 0;
    saltar(t, i, esBlanco);
    saltarSigno(t, i);
    if (saltar(t, i, esDigito) == 0)
        return false;
    saltar(t, i, esBlanco);
    return i == t.size();
}

bool esTextoDecimal(QStringView t)
{
    qsizetype i = 0;
    saltar(t, i, esBlanco);
    saltarSigno(t, i);
    // Digits on both sides of the point are counted together, so "5." and ".5" pass but "." does
    // not.
    qsizetype cifras = saltar(t, i, esDigito);
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        cifras += saltar(t, i, esDigito);
    }
    if (cifras == 0)
        return false;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        saltarSigno(t, i);
        // An exponent needs a digit of its own: "1e-3" passes, "1e" and "1e-" do not.
        if (saltar(t, i, esDigito) == 0)
            return false;
    }
    saltar(t, i, esBlanco);
    return i == t.size();
}
