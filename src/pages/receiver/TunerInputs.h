#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pages/receiver/TunerInputRecord.h"
#include "wire/WireLayout.h"

class WireRecord;

// The tuner settings of a satellite receiver page, read with 0x70 and written
// with 0x71: one TunerInputRecord per tuner and, for the four-, six- and
// eight-tuner devices, an optional IP extension after the last record: the
// marker 0xA0, then a 96-byte block with the device's IP output address,
// port and MAC address. The extension counts only when the marker is there
// and all 96 bytes arrived; it goes back only when it came.
namespace TunerInputs {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::uint8_t kWriteCommand = 0x71;
constexpr std::uint8_t kExtensionMarker = 0xA0;
constexpr std::size_t kExtensionBlockSize = 96;
constexpr std::size_t kExtensionSize = 1 + kExtensionBlockSize;

// Places in the IP block after the marker (our design: address, port and MAC
// first, as a multi-IP output record begins), relative to the marker.
constexpr WireField kMarker{.name = "extensionMarker", .label = "IP extension marker", .offset = 0,
                            .format = FieldFormat::kHex, .role = FieldRole::kReserved};
constexpr WireField kIpAddress{.name = "ipAddress", .label = "IP Address", .offset = 1, .width = 4,
                               .format = FieldFormat::kIpv4};
constexpr WireField kPort{.name = "port", .label = "Port", .offset = 5, .width = 2};
constexpr WireField kMac{.name = "mac", .label = "MAC Adress", .offset = 7, .width = 6, .format = FieldFormat::kMac};
constexpr WireField kExtensionReserved{.name = "ipReserved", .label = "Reserved", .offset = 13, .width = 84,
                                       .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

const WireLayout& Layout4();
const WireLayout& Layout6();
const WireLayout& Layout8();
const WireLayout& Layout16();

// The tuner array of a layout ("tuners").
const WireRecordArray& Tuners(const WireLayout& layout);
std::size_t TunerCount(const WireLayout& layout);
// The extension's fields inside `layout` (null for the sixteen-tuner layout).
const WireField* ExtensionField(const WireLayout& layout, const WireField& field);

// How a read reply is taken: the layout and how many of its bytes count.
struct ReplyShape {
  const WireLayout* layout = nullptr;
  std::size_t length = 0;  // the records alone, or the records and the extension
  bool extension = false;
};
// Parameter 0: four tuners. Parameter 39: sixteen. Others: six or eight
// tuners, told apart by the reply's length and the marker's place: 174/271
// bytes are six tuners (without/with the extension), 232/329 eight. Nothing
// for a reply too short for the fewest tuners of the parameter.
std::optional<ReplyShape> ShapeOfReply(int parameter, std::span<const std::uint8_t> payload);
// The reply decoded by its shape; nothing when it has none.
std::optional<WireRecord> DecodeReply(int parameter, std::span<const std::uint8_t> payload);

// Whether the record holds the extension as read.
bool HasExtension(const WireRecord& record);
// What "Set" sends: the records, then the extension when it was read.
std::vector<std::uint8_t> EncodeWrite(const WireRecord& record);

}  // namespace TunerInputs
