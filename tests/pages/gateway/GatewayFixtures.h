#pragma once
#include <cstdint>
#include <vector>

// Byte fixtures of the gateway and adapter payloads.
namespace GatewayFixtures {

using Bytes = std::vector<std::uint8_t>;

inline void Text(Bytes& bytes, std::size_t at, const char* text) {
  for (std::size_t i = 0; text[i]; ++i) bytes[at + i] = std::uint8_t(text[i]);
}

// IP-ASI gateway block: destination 239.1.1.1:1234 enabled, input
// 192.168.1.50:5000 disabled, local 192.168.1.20, gateway "192.168.1.1" and
// mask "255.255.255.0" with 0xEE after their zeros, MAC 00-1a-2b-3c-4d-5e,
// source port 6000, bytes 92-93 0xAB, form `form`, second input
// 192.168.1.51:5002 present when `second`.
inline Bytes IpAsiBlock(std::uint8_t form, bool second) {
  Bytes b(102, 0);
  const std::uint8_t head[] = {239, 1, 1, 1, 0xD2, 0x04, 1, 192, 168, 1, 50, 0x88, 0x13, 0, 192, 168, 1, 20};
  std::copy(std::begin(head), std::end(head), b.begin());
  for (std::size_t i = 18; i < 82; ++i) b[i] = 0xEE;
  Text(b, 18, "192.168.1.1");
  b[29] = 0;
  Text(b, 50, "255.255.255.0");
  b[63] = 0;
  const std::uint8_t tail[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x70, 0x17, 1, 1, 0xAB, 0xAB};
  std::copy(std::begin(tail), std::end(tail), b.begin() + 82);
  b[94] = form;
  b[95] = 0x8A;
  b[96] = 0x13;
  b[97] = second ? 1 : 0;
  b[98] = 192;
  b[99] = 168;
  b[100] = 1;
  b[101] = 51;
  return b;
}

}  // namespace GatewayFixtures

namespace GatewayFixtures {

// ASI-IP gateway block as the 0x58 reply carries it: byte 0 0x5A, then
// record n with destination 239.0.0.(n+1), port 1000 + n, enabled for even
// n, its other bytes 0x30 + n; record 0 with local 10.0.0.2, source port
// 6000, MAC 00-1a-2b-3c-4d-5e, gateway 10.0.0.1, mask 255.0.0.0.
inline Bytes AsiIpBlock() {
  Bytes b(993, 0);
  b[0] = 0x5A;
  for (std::size_t n = 0; n < 8; ++n) {
    const std::size_t at = 1 + 124 * n;
    for (std::size_t i = 0; i < 124; ++i) b[at + i] = std::uint8_t(0x30 + n);
    const std::uint8_t head[] = {239, 0, 0, std::uint8_t(n + 1), std::uint8_t(1000 + n), std::uint8_t((1000 + n) >> 8),
                                 std::uint8_t(n % 2 == 0 ? 1 : 0)};
    std::copy(std::begin(head), std::end(head), b.begin() + std::ptrdiff_t(at));
  }
  const std::uint8_t own[] = {10, 0, 0, 2, 0x70, 0x17, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 10, 0, 0, 1, 255, 0, 0, 0};
  std::copy(std::begin(own), std::end(own), b.begin() + 15);
  return b;
}

}  // namespace GatewayFixtures
