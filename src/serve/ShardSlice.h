#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 32-bit FNV-1a (offset basis 2166136261, prime 16777619): fixed by its
// definition, so every machine and every build puts a device in the same shard.
std::uint32_t Fnv1a32(std::string_view bytes);
// A device's shard hash: FNV-1a of its endpoint as text, "a.b.c.d:port".
std::uint32_t DeviceShardHash(std::uint32_t ipAddress, std::uint16_t port);

// Slice `index` of `count` (1 <= index <= count) of an inventory: the devices
// whose shard hash modulo `count` is `index - 1`. The slices of one count are
// disjoint and together hold every device.
struct ShardSlice {
  std::uint32_t index = 1;
  std::uint32_t count = 1;

  // "K/N"; nothing (with `error`) for anything else or K outside 1..N.
  static std::optional<ShardSlice> Parse(std::string_view text, std::string* error);
  bool Holds(std::uint32_t ipAddress, std::uint16_t port) const;
  std::string Text() const { return std::to_string(index) + "/" + std::to_string(count); }
};
