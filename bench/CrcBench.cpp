/*
 * Times three CRC-32/MPEG-2 routines over the same 1 KiB buffer: a bit-at-a-time reference and the
 * two table routines from the link code. Bytes per second are reported, so the three rates compare
 * directly.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "link/Crc32Mpeg2.h"

namespace {

std::vector<std::uint8_t> Buffer() {
  std::vector<std::uint8_t> b(1024);
  // The value i*131+7 is truncated to a byte. Byte 0 is 7, byte 1 is 138, and byte 2 is 13 (269
  // mod 256).
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 131 + 7);
  return b;
}

// Bit at a time: the reference the table routines are measured against.
std::uint32_t BitwiseCrc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= std::uint32_t(p[i]) << 24;
    // Shifts most significant bit first with the polynomial 0x04C11DB7, starting from all ones and
    // with no final inversion.
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

template <std::uint32_t (*Crc)(const std::uint8_t*, std::size_t)>
void Run(benchmark::State& state) {
  const auto b = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(Crc(b.data(), b.size()));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(b.size()));
}

BENCHMARK(Run<BitwiseCrc>)->Name("Crc1KiB/bitwise_reference");
BENCHMARK(Run<Crc32Mpeg2Bytewise>)->Name("Crc1KiB/table_bytewise");
BENCHMARK(Run<Crc32Mpeg2>)->Name("Crc1KiB/table_four_bytes");

}  // namespace
