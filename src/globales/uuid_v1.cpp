/*
 * Builds time-based identifiers from the clock, a random sequence and a random node.
 * marcaDeTiempo() supplies a strictly rising timestamp, which generarUuidV1() cuts into fields and
 * writes as hexadecimal text.
 */
#include "uuid_v1.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace {

// 100-ns intervals between the Gregorian reform (1582-10-15) and the Unix epoch.
constexpr std::uint64_t kDesfaseGregoriano = 0x01B21DD213814000ULL;

std::uint64_t marcaDeTiempo()
{
    // Several ids in the same 100 ns tick stay unique by counting up within it.
    static std::uint64_t ultima = 0;
    std::uint64_t ahora = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 10000ULL
                          + kDesfaseGregoriano;
    // The clock only moves in whole milliseconds, 10,000 ticks each, so a second id in the same
    // millisecond gets the last value plus 1. The same step covers a clock that was set back.
    if (ahora <= ultima)
        ahora = ultima + 1;
    ultima = ahora;
    return ahora;
}

} // namespace

QString generarUuidV1()
{
    const std::uint64_t t = marcaDeTiempo();
    auto *azar = QRandomGenerator::system();
    const auto secuencia = static_cast<std::uint16_t>(azar->generate() & 0x3FFF);

    std::array<std::uint8_t, 16> b{};
    const auto bajo = static_cast<std::uint32_t>(t & 0xFFFFFFFFULL);
    const auto medio = static_cast<std::uint16_t>((t >> 32) & 0xFFFF);
    // The top 12 bits of the time share this field with the version, 1, so the third group of the
    // text starts with "1".
    const auto alto = static_cast<std::uint16_t>(((t >> 48) & 0x0FFF) | 0x1000);
    b[0] = bajo >> 24;
    b[1] = bajo >> 16;
    b[2] = bajo >> 8;
    b[3] = bajo;
    b[4] = medio >> 8;
    b[5] = medio;
    b[6] = alto >> 8;
    b[7] = alto;
    // The two highest bits are fixed to binary 10, the variant mark; the fourth group therefore
    // starts with 8, 9, a or b.
    b[8] = static_cast<std::uint8_t>(((secuencia >> 8) & 0x3F) | 0x80);
    b[9] = static_cast<std::uint8_t>(secuencia);
    for (int i = 10; i < 16; ++i)
        b[i] = static_cast<std::uint8_t>(azar->generate());
    b[10] |= 0x01;

    static constexpr char kHex[] = "0123456789abcdef";
    QString texto;
    texto.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            texto += QLatin1Char('-');
        texto += QLatin1Char(kHex[b[i] >> 4]);
        texto += QLatin1Char(kHex[b[i] & 0x0F]);
    }
    return texto;
}
