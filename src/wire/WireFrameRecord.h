#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireLayout.h"

// The bytes of a read request, or of what a write sends before or after its
// record: the layout's initial bytes with named fields filled in.
class WireFrameRecord {
 public:
  explicit WireFrameRecord(const WireFrameBytes& frame);

  const WireFrameBytes& frame() const { return *frame_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  std::uint32_t Get(const WireField& field) const;
  FieldResult Set(const WireField& field, std::uint64_t value);
  FieldResult GetText(std::string_view name, std::string& text) const;
  FieldResult SetText(std::string_view name, std::string_view text);

  // True when `payload` has this frame's size and every byte that no field
  // names holds its initial value: the simulator tells reads apart by it.
  static bool Matches(const WireFrameBytes& frame, std::span<const std::uint8_t> payload);

 private:
  const WireFrameBytes* frame_;
  std::vector<std::uint8_t> bytes_;
};
