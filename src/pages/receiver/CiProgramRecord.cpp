/*
 * Parses the CI receiver's fixed-size program record into a Program value and describes the record
 * for the generic wire tools. Parse reads the named offsets directly, with little-endian 16-bit
 * values and every count clamped to its limit, so a record only has to be kFieldsSize bytes long.
 * The layout's stream array uses the same 48-byte stride. Program and StreamTypeName then turn the
 * parsed values into page text.
 */
#include "pages/receiver/CiProgramRecord.h"

#include <algorithm>
#include <cstdio>

#include "wire/DvbText.h"

namespace CiProgramRecord {

namespace {

constexpr WireField kEntryFields[] = {
    {.name = "type", .label = "Type", .offset = 0, .format = FieldFormat::kHex},
    {.name = "pid", .label = "PID", .offset = 1, .width = 2, .format = FieldFormat::kHex},
    {.name = "caCount", .label = "CA entries", .offset = 5},
    {.name = "ca", .label = "CA entries", .offset = 6, .width = 40, .format = FieldFormat::kBytes}};
// Thirty-two 48-byte entries from offset 78 end at 1614, exactly where the program-level CA count
// sits.
constexpr WireRecordArray kArrays[] = {{.name = "streams", .offset = 78, .stride = kEntrySize,
                                        .maxCount = kMaxStreams, .countField = "streamCount",
                                        .fields = kEntryFields}};
// The program CA block is 216 bytes, which is 54 four-byte entries from 1615 up to 1831, so it
// stops before the marker at 1833.
constexpr WireField kFields[] = {kOperation,  kName,      kServiceId, kPmtPid, kPcrPid, kStreamCount,
                                 kProgramCaCount,
                                 {.name = "programCa", .label = "Program CA entries", .offset = 1615, .width = 216,
                                  .format = FieldFormat::kBytes},
                                 kMarker};
constexpr WireLayout kLayout{.name = "CiProgramRecord",
                             .description = "One analysed program of a CI receiver",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

// Low byte first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t U16(std::span<const std::uint8_t> r, std::size_t at) { return std::uint16_t(r[at] | (r[at + 1] << 8)); }

// Each CA entry is 4 bytes, a system id and then a PID, both little-endian; entry i starts at at +
// 4*i.
std::vector<CaEntry> CaList(std::span<const std::uint8_t> r, std::size_t at, std::size_t count) {
  std::vector<CaEntry> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back({U16(r, at + 4 * i), U16(r, at + 4 * i + 2)});
  return out;
}

}  // namespace

const WireLayout& Layout() { return kLayout; }

// A program counts as scrambled when it has a program-level CA entry or any of its streams has
// one.
bool Program::Scrambled() const {
  return !ca.empty() || std::any_of(streams.begin(), streams.end(), [](const Stream& s) { return !s.ca.empty(); });
}

// kOperations is ordered by value, so for 0-3 the value can be used as the index.
std::string Program::OperationName() const {
  return operation <= 3 ? std::string(kOperations[operation].name) : std::string("Bypass");
}

Program Parse(std::span<const std::uint8_t> r) {
  Program p;
  // Too short a record yields a default Program (no streams, no CA, not red) rather than a partial
  // parse.
  if (r.size() < kFieldsSize) return p;
  p.operation = r[0];
  // A terminated copy of the name: the record itself keeps its last byte as received.
  std::array<std::uint8_t, kNameSize> name{};
  // Only 31 name bytes are copied, so the 32nd array byte stays zero and the text always has a
  // terminator.
  std::copy_n(r.begin() + 1, kNameSize - 1, name.begin());
  DecodeDvbText(name, TrimmedLength(name.data(), name.size()), p.name);
  // Cuts the decoded name at its first zero, so any bytes after it are not shown.
  if (const auto zero = p.name.find('\0'); zero != std::string::npos) p.name.resize(zero);
  p.serviceId = U16(r, 67);
  p.pmtPid = U16(r, 71);
  p.pcrPid = U16(r, 73);
  // The count byte is clamped to 32 so that the entry reads stay inside the stream array. A
  // stream's CA count is clamped to 10, the 40 bytes at entry offset 6.
  const std::size_t streams = std::min<std::size_t>(r[77], kMaxStreams);
  for (std::size_t k = 0; k < streams; ++k) {
    const std::size_t at = 78 + kEntrySize * k;
    p.streams.push_back({r[at], U16(r, at + 1), CaList(r, at + 6, std::min<std::size_t>(r[at + 5], kMaxStreamCa))});
  }
  p.ca = CaList(r, 1615, std::min<std::size_t>(r[1614], kMaxProgramCa));
  // Only a marker value of exactly 1 sets red.
  p.red = r[1833] == 1;
  return p;
}

// The type is printed in two hex digits whether or not it is known: 27 gives "H.264 VIDEO(1B)" and
// 15 gives "AAC AUDIO(0F)".
std::string StreamTypeName(std::uint8_t type) {
  const char* format = "Unknow(%02X)";
  switch (type) {
    case 1: format = "MPEG1 VIDEO(%02X)"; break;
    case 2: format = "MPEG2 VIDEO(%02X)"; break;
    case 3: format = "MPEG1 AUDIO(%02X)"; break;
    case 4: format = "MPEG2 AUDIO(%02X)"; break;
    case 5: format = "Private Section(%02X)"; break;
    case 15: format = "AAC AUDIO(%02X)"; break;
    case 27: format = "H.264 VIDEO(%02X)"; break;
    default: break;
  }
  char text[32];
  std::snprintf(text, sizeof text, format, unsigned(type));
  return text;
}

}  // namespace CiProgramRecord
