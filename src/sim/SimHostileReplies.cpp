#include "sim/SimHostileReplies.h"

#include "link/Crc32Mpeg2.h"
#include "link/LinkFrame.h"

namespace {
// Rewrites the CRC over everything before it, so the datagram passes the
// acceptance rule and only its contents lie.
void Reseal(SimHostileReplies::Datagram& d) {
  if (d.size() < LinkFrame::kCrcSize) return;
  AppendCrc32(d.data(), d.size() - LinkFrame::kCrcSize);
}
}  // namespace

std::uint64_t SimHostileReplies::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<SimHostileReplies::Datagram> SimHostileReplies::Surround(const Datagram& frame) {
  std::vector<Datagram> out;
  if (frame.size() < LinkFrame::kOverhead) {
    out.push_back(frame);
    return out;
  }
  // Rare enough that a long transfer still has a fair chance to finish.
  if (OneIn(64)) out.push_back(LyingLength(frame));
  if (OneIn(8)) out.push_back(OtherType(frame));
  if (OneIn(8)) out.push_back(ShortWithCrc(frame));
  out.push_back(frame);
  if (OneIn(6)) out.push_back(frame);
  if (OneIn(8)) out.push_back(Stray(frame));
  if (!previous_.empty() && OneIn(6)) out.push_back(previous_);
  previous_ = frame;
  return out;
}

SimHostileReplies::Datagram SimHostileReplies::LyingLength(const Datagram& frame) {
  Datagram d = frame;
  const std::size_t payload = d.size() - LinkFrame::kOverhead;
  // Claims more than arrived, or cuts the bytes short while the field still claims them all.
  if (payload == 0 || OneIn(2)) {
    const std::uint16_t claimed = std::uint16_t(payload + 1 + Next() % 64);
    d[LinkFrame::kLengthOffset] = std::uint8_t(claimed >> 8);
    d[LinkFrame::kLengthOffset + 1] = std::uint8_t(claimed);
  } else {
    d.erase(d.begin() + std::ptrdiff_t(LinkFrame::kHeaderSize + Next() % payload), d.end() - LinkFrame::kCrcSize);
  }
  Reseal(d);
  return d;
}

SimHostileReplies::Datagram SimHostileReplies::OtherType(const Datagram& frame) {
  Datagram d = frame;
  d[0] ^= std::uint8_t(1 + Next() % 255);
  Reseal(d);
  return d;
}

SimHostileReplies::Datagram SimHostileReplies::ShortWithCrc(const Datagram& frame) {
  const std::size_t kept = 3 + Next() % 4;  // 3 to 6 bytes, then their CRC: 7 to 10 in all
  Datagram d(frame.begin(), frame.begin() + std::ptrdiff_t(kept));
  d.resize(kept + LinkFrame::kCrcSize);
  Reseal(d);
  return d;
}

SimHostileReplies::Datagram SimHostileReplies::Stray(const Datagram& frame) {
  Datagram payload(Next() % 48);
  for (auto& b : payload) b = std::uint8_t(Next());
  const std::uint16_t type = std::uint16_t(frame[0] << 8 | frame[1]);
  // A page or transfer command (the engine's own codes 1 to 4 would only
  // tell lies a manager cannot see through), any segment: a manager takes
  // only what it asked for.
  const auto command = std::uint8_t(LinkFrame::kDeviceRestart + 1 + Next() % (256 - LinkFrame::kDeviceRestart - 1));
  return BuildLinkFrame(type, command, std::uint8_t(Next()), std::uint8_t(Next()), payload.data(),
                        std::uint16_t(payload.size()));
}
