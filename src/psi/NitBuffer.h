#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "psi/NitForm.h"

// The NIT editor's buffer: room for four sections of up to 1024 bytes, each
// at its own 1024-byte slot (a device sends one section per segment).
inline constexpr std::size_t kNitSlot = 1024;
inline constexpr std::size_t kNitSlots = 4;
inline constexpr std::size_t kNitBufferSize = 5120;

struct NitParseResult {
  bool found = false;              // the buffer starts with a NIT
  std::vector<std::string> broken; // one text per section that added nothing
};

// Replaces `form` with what the buffer holds: the first section gives the
// network (id, version, name, private network descriptors), every section
// at 0, 1024, 2048 and 3072 that starts with 0x40 its transport streams.
// Each read stays inside its section's slot and its own lengths; a broken
// section adds nothing. The CRC is not checked.
NitParseResult ParseNitBuffer(std::span<const std::uint8_t> buffer, NitForm& form);

struct NitComposeResult {
  std::string error;                // the first failed check, in the editor's order
  std::vector<std::uint8_t> section;
  bool ok() const { return error.empty(); }
};
// One section from the form, CRC appended; at most 1024 bytes.
NitComposeResult ComposeNit(const NitForm& form);
