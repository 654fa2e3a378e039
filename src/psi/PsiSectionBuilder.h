#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "psi/PsiItem.h"

// Section buffers hold 2048 bytes; devices that take a table in one frame
// accept at most 1024 bytes of section data: pass that as the capacity there.
inline constexpr std::size_t kPsiSectionBufferSize = 2048;
inline constexpr std::size_t kPsiDeviceSectionLimit = 1024;

struct PsiBuildResult {
  std::size_t length = 0;  // bytes written, CRC included
  std::string error;       // why the tree was not built (nothing written then)
  bool ok() const { return error.empty(); }
};

// Packs the field items under `node` (not the node itself) into `out` and
// appends the CRC. section_length is written as the tree holds it. Refused,
// with `out` untouched, when the section would not fit `capacity` bytes, when
// a value is not hexadecimal or wider than its digits allow, or when a built
// section (one with its CRC item) disagrees with the section_length it carries
// (a tree that shows only part of its section, such as a PAT cut at 128
// entries), or when the built section would not read back as the same tree
// (a tree whose lengths disagree with its fields). Without a CRC item the
// byte count is where the cursor stopped and nothing is read back.
PsiBuildResult BuildSectionFromTree(const PsiItem& node, std::uint8_t* out, std::size_t capacity);
