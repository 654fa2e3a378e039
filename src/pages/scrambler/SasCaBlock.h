#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/scrambler/SasCasEntry.h"
#include "wire/WireLayout.h"

// The CA block of the SAS devices (202 bytes): the CA entries of CAS 1 to 4,
// the encrypt period and the output mode. Read with 0x24, whose reply carries
// it from byte 16; written with 0x25, whose reply's first byte is 0 when the
// device took it. The multiplex pages read it too.
namespace SasCaBlock {

constexpr std::uint8_t kReadCommand = 0x24;
constexpr std::uint8_t kWriteCommand = 0x25;
constexpr std::size_t kSize = 202;
constexpr std::size_t kReplyOffset = 16;
constexpr std::size_t kCasCount = 4;

inline constexpr NamedValue kOutputModes[] = {{0, "Remap"}, {1, "Pass"}, {2, "Unmap"}, {3, "bbeenn"}};

constexpr WireField kEncryptPeriod{.name = "encryptPeriod", .label = "Encrypt Period", .offset = 176, .width = 2,
                                   .unit = "s"};
constexpr WireField kOutputMode{.name = "outputMode", .label = "Output mode", .offset = 178,
                                .format = FieldFormat::kList, .values = kOutputModes};
constexpr WireField kReserved{.name = "reserved179", .label = "Reserved", .offset = 179, .width = 23,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// cas[0..3]: the four CA entries.
inline constexpr WireRecordArray kCasArray{.name = "cas", .offset = 0, .stride = SasCasEntry::kSize,
                                          .maxCount = kCasCount, .fields = SasCasEntry::kFields};

// The block framed as the per-input and multiplex variants read it: request
// one zero byte, the block from reply byte 16.
const WireLayout& Layout();

}  // namespace SasCaBlock
