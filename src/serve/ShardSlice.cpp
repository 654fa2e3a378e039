/*
 * Splits devices among services by hashing each device's formatted address and port, then keeping
 * a device when the hash modulo N equals K-1. The hash uses only address and port, so a rename
 * never moves a device to another shard.
 */
#include "serve/ShardSlice.h"

#include <charconv>

#include "model/Ipv4Address.h"

std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::uint32_t DeviceShardHash(std::uint32_t ipAddress, std::uint16_t port) {
  return Fnv1a32(FormatIpv4(ipAddress) + ":" + std::to_string(port));
}

namespace {

std::optional<std::uint32_t> ParseCount(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ShardSlice> ShardSlice::Parse(std::string_view text, std::string* error) {
  const auto slash = text.find('/');
  const auto index = slash == text.npos ? std::nullopt : ParseCount(text.substr(0, slash));
  const auto count = slash == text.npos ? std::nullopt : ParseCount(text.substr(slash + 1));
  // For example, "2/3" gives index 2 of count 3 and holds the devices whose hash % 3 == 1. "0/3",
  // "4/3", "2/", "2" and "2/3x" are all rejected.
  if (!index || !count || *count == 0 || *index == 0 || *index > *count || *count > 1000000) {
    if (error) *error = "--shard \"" + std::string(text) + "\" is not K/N with 1 <= K <= N (for example 2/3)";
    return std::nullopt;
  }
  return ShardSlice{*index, *count};
}

bool ShardSlice::Holds(std::uint32_t ipAddress, std::uint16_t port) const {
  // The index is 1-based, so it is shifted to match the 0-based remainder.
  return DeviceShardHash(ipAddress, port) % count == index - 1;
}
