#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "wire/WireLayout.h"

// One program of the CI receiver's source as the device analysed it (2089
// bytes, exchanged whole): the operation on it, its name, service id, PMT and
// PCR PIDs, up to 32 elementary streams with their CA entries, the
// program-level CA entries and a marker; the other bytes are kept as read.
namespace CiProgramRecord {

constexpr std::size_t kSize = 2089;
constexpr std::size_t kEntrySize = 48;
constexpr std::size_t kMaxStreams = 32;
constexpr std::size_t kMaxStreamCa = 10;
// Program-level CA entries must lie before the marker byte.
constexpr std::size_t kMaxProgramCa = 54;
constexpr std::size_t kNameSize = 32;
// The named fields end with the marker: a shorter form of the record that
// keeps them all parses alike.
constexpr std::size_t kFieldsSize = 1834;

inline constexpr NamedValue kOperations[] = {{0, "Bypass"}, {1, "CI-1"}, {2, "CI-2"}, {3, "Delete"}};

constexpr WireField kOperation{.name = "operation", .label = "Operate", .offset = 0, .format = FieldFormat::kList,
                               .values = kOperations};
constexpr WireField kName{.name = "name", .label = "Program Name", .offset = 1, .width = kNameSize,
                          .format = FieldFormat::kBytes};
constexpr WireField kServiceId{.name = "serviceId", .label = "SID", .offset = 67, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 71, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 73, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kStreamCount{.name = "streamCount", .label = "Elem.", .offset = 77};
constexpr WireField kProgramCaCount{.name = "caCount", .label = "CA", .offset = 1614};
constexpr WireField kMarker{.name = "marker", .label = "Marker", .offset = 1833};

struct CaEntry {
  std::uint16_t system = 0;
  std::uint16_t pid = 0;
};
struct Stream {
  std::uint8_t type = 0;
  std::uint16_t pid = 0;
  std::vector<CaEntry> ca;  // at most 10
};
struct Program {
  std::uint8_t operation = 0;
  std::string name;  // the name bytes up to a zero, at most 31 (GBK or converted DVB text)
  std::uint16_t serviceId = 0, pmtPid = 0, pcrPid = 0;
  std::vector<Stream> streams;  // at most 32
  std::vector<CaEntry> ca;      // at most 54
  bool red = false;
  bool Scrambled() const;
  // "Bypass", "CI-1", "CI-2", "Delete"; any other value reads "Bypass".
  std::string OperationName() const;
};

// The record on its own, its element entry as an array.
const WireLayout& Layout();

// The record's fields as the page shows them (from a record of at least
// kFieldsSize bytes); counts bounded by the record.
Program Parse(std::span<const std::uint8_t> record);

// "MPEG2 VIDEO(02)", "Unknow(86)".
std::string StreamTypeName(std::uint8_t type);

}  // namespace CiProgramRecord
