#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "wire/WireField.h"

// A fixed-layout payload: its field table, the commands that read and write
// it, its full size and the minimum a reply must hold to be parsed at all.
// Fields that end beyond `minimumLength` form the optional tail: they count
// only when a reply carries the whole layout.
struct WireLayout {
  std::string_view name = {};
  std::string_view description = {};
  std::uint8_t readCommand = 0;   // 0: none
  std::uint8_t writeCommand = 0;  // 0: none
  std::size_t size = 0;
  std::size_t minimumLength = 0;
  std::span<const WireField> fields = {};
  std::span<const WireRecordArray> arrays = {};

  const WireField* FindField(std::string_view fieldName) const;
  const WireRecordArray* FindArray(std::string_view arrayName) const;
  bool IsTailField(const WireField& field) const { return field.end() > minimumLength; }
};

// Field tables of a shared block and of the payload that embeds it are
// written once and joined at compile time.
template <std::size_t N, std::size_t M>
constexpr std::array<WireField, N + M> JoinFields(const std::array<WireField, N>& a, const std::array<WireField, M>& b) {
  std::array<WireField, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < M; ++i) out[N + i] = b[i];
  return out;
}
