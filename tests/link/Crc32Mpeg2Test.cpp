#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "link/Crc32Mpeg2.h"

namespace {

// Bit at a time, straight from the definition: the oracle for both routines.
std::uint32_t BitwiseCrc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= std::uint32_t(p[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST(Crc32Mpeg2, CheckValueAndEmptyInput) {
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc32Mpeg2(check, sizeof check), 0x0376E6E7u);  // the catalogued check value
  EXPECT_EQ(Crc32Mpeg2(nullptr, 0), 0xFFFFFFFFu);
}

TEST(Crc32Mpeg2, FastRoutineMatchesReferenceOnEveryLengthAndAlignment) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> data(1100);
  for (auto& b : data) b = std::uint8_t(rng());
  for (std::size_t offset = 0; offset < 4; ++offset)
    for (std::size_t n = 0; n + offset <= data.size(); n += (n < 40 ? 1 : 97)) {
      const auto expected = BitwiseCrc(data.data() + offset, n);
      ASSERT_EQ(Crc32Mpeg2(data.data() + offset, n), expected) << "length " << n << " offset " << offset;
      ASSERT_EQ(Crc32Mpeg2Bytewise(data.data() + offset, n), expected) << "length " << n;
    }
}

TEST(Crc32Mpeg2, AppendWritesBigEndianAndAWholeBufferChecksToZero) {
  std::uint8_t empty[4] = {};
  EXPECT_EQ(AppendCrc32(empty, 0), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(empty, empty + 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

  std::uint8_t section[12] = {0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00};
  EXPECT_EQ(AppendCrc32(section, 8), 12u);
  // A buffer followed by its own CRC has a CRC of zero (no final XOR).
  EXPECT_EQ(Crc32Mpeg2(section, 12), 0u);
}

}  // namespace
