/*
 * Reads and writes one program's ECM PID and AC index inside a 214-byte CA entry, and gives the
 * entry's layout description. Each accessor first asks InRange whether the program number is 1 to
 * 64 and the span holds a whole entry. When it does not, the getters return 0 and the setters
 * leave the bytes unchanged.
 */
#include "pages/scrambler/ScramblerCasEntry.h"

#include "link/ReplyView.h"

namespace ScramblerCasEntry {

namespace {
constexpr WireLayout kLayout{.name = "ScramblerCasEntry",
                             .description = "CA entry of the ASI scramblers: one CAS's ECMG and EMMG, ECM PIDs and "
                                            "AC indexes of programs 1-64",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};

bool InRange(std::span<const std::uint8_t> entry, std::size_t program) {
  return program >= 1 && program <= kPrograms && entry.size() >= kSize;
}
}  // namespace

std::uint16_t EcmPid(std::span<const std::uint8_t> entry, std::size_t program) {
  if (!InRange(entry, program)) return 0;
  // Each program takes two bytes from offset 15, so program 3's PID sits in bytes 19 and 20, low
  // byte first.
  const std::size_t at = kEcmPids.offset + 2 * (program - 1);
  return LoadU16(entry.data() + at, ByteOrder::kLittle);
}

void SetEcmPid(std::span<std::uint8_t> entry, std::size_t program, std::uint16_t pid) {
  if (!InRange(entry, program)) return;
  const std::size_t at = kEcmPids.offset + 2 * (program - 1);
  StoreU16(entry.data() + at, pid, ByteOrder::kLittle);
}

std::uint8_t AcIndex(std::span<const std::uint8_t> entry, std::size_t program) {
  return InRange(entry, program) ? entry[kAcIndexes.offset + program - 1] : 0;
}

void SetAcIndex(std::span<std::uint8_t> entry, std::size_t program, std::uint8_t index) {
  if (InRange(entry, program)) entry[kAcIndexes.offset + program - 1] = index;
}

const WireLayout& Layout() { return kLayout; }

}  // namespace ScramblerCasEntry
