/*
 * Computes CRC-32/MPEG-2 from four compile-time tables. Crc32Mpeg2Update folds four input bytes
 * per step and finishes any tail one byte at a time. Crc32Mpeg2 starts that from all ones, and
 * Crc32Mpeg2Bytewise uses only the first table. AppendCrc32 stores the result big-endian after the
 * data.
 */
#include "link/Crc32Mpeg2.h"

#include <array>

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// tables[0] is the classic byte table; tables[k] advances a byte that sits k
// bytes further from the end, so four bytes can be folded in per step.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeTables() {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The byte enters at the top of the register and is shifted eight times, MSB first.
    std::uint32_t reg = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      reg = (reg & 0x80000000u) ? (reg << 1) ^ kPolynomial : reg << 1;
    t[0][i] = reg;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 4; ++k)
      t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}

constexpr auto kTables = MakeTables();

}  // namespace

std::uint32_t Crc32Mpeg2Update(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    // The four bytes are XORed in big-endian. The top register byte is then furthest from the end,
    // which is why it indexes tables[3].
    crc ^= (std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
           (std::uint32_t(bytes[i + 2]) << 8) | std::uint32_t(bytes[i + 3]);
    crc = kTables[3][crc >> 24] ^ kTables[2][(crc >> 16) & 0xFF] ^
          kTables[1][(crc >> 8) & 0xFF] ^ kTables[0][crc & 0xFF];
  }
  // The tail is done bytewise. For example, length 6 takes one four-byte step and then two single
  // steps.
  for (; i < length; ++i) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ bytes[i]];
  return crc;
}

std::uint32_t Crc32Mpeg2(const std::uint8_t* bytes, std::size_t length) {
  return Crc32Mpeg2Update(0xFFFFFFFFu, bytes, length);
}

std::uint32_t Crc32Mpeg2Bytewise(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ bytes[i]];
  return crc;
}

std::size_t AppendCrc32(std::uint8_t* buffer, std::size_t length) {
  const std::uint32_t crc = Crc32Mpeg2(buffer, length);
  buffer[length] = std::uint8_t(crc >> 24);
  buffer[length + 1] = std::uint8_t(crc >> 16);
  buffer[length + 2] = std::uint8_t(crc >> 8);
  buffer[length + 3] = std::uint8_t(crc);
  return length + 4;
}
