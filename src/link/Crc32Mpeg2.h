#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32/MPEG-2: polynomial 0x04C11DB7, MSB first, initial 0xFFFFFFFF, no
// reflection, no final XOR. The one CRC of the system: link frames and PSI/SI
// sections both close with it.
std::uint32_t Crc32Mpeg2(const std::uint8_t* bytes, std::size_t length);

// Continues a CRC over more bytes (start with 0xFFFFFFFF).
std::uint32_t Crc32Mpeg2Update(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length);

// The plain table-driven routine (one table lookup per byte); kept as the
// reference the faster routine is measured and tested against.
std::uint32_t Crc32Mpeg2Bytewise(const std::uint8_t* bytes, std::size_t length);

// Writes the CRC of the first `length` bytes big-endian right after them and
// returns length + 4. The buffer must have room for the four bytes.
std::size_t AppendCrc32(std::uint8_t* buffer, std::size_t length);
