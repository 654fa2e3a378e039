/*
 * Converts between a DeviceRecord and its packed 114-byte form, and copies a live DeviceNode into
 * a record. Serialize writes every field at its fixed offset into a zeroed array. Parse reads back
 * only the names, type code, address and port, so liveness, busy and version stay at their
 * defaults. Names pass through the RecordName helpers in both directions.
 */
#include "model/DeviceRecord.h"

#include <algorithm>
#include <cstring>

#include "model/RecordName.h"

namespace {

// Relies on the destination already being zeroed: only the stored bytes are copied, and the zeros
// after them end the name.
void PutName(std::uint8_t* field, const std::string& name) {
  const std::string stored = WriteRecordName(name, DeviceRecord::kMaxNameLength);
  std::memcpy(field, stored.data(), stored.size());
}

std::string GetName(const std::uint8_t* field) {
  const auto* end = std::find(field, field + DeviceRecord::kMaxNameLength, std::uint8_t(0));
  return ReadRecordName(std::string_view(reinterpret_cast<const char*>(field), std::size_t(end - field)));
}

}  // namespace

DeviceRecord::Bytes DeviceRecord::Serialize() const {
  Bytes b{};
  PutName(b.data() + kNodeNameOffset, nodeName);
  PutName(b.data() + kDeviceNameOffset, deviceName);
  b[kTypeCodeOffset] = std::uint8_t(typeCode);
  b[kTypeCodeOffset + 1] = std::uint8_t(typeCode >> 8);
  // The address is stored high byte first, so 0xC0A80001 becomes C0 A8 00 01.
  for (int i = 0; i < 4; ++i) b[kIpOffset + i] = std::uint8_t(ipAddress >> (24 - 8 * i));
  b[kPortOffset] = std::uint8_t(port);
  b[kPortOffset + 1] = std::uint8_t(port >> 8);
  b[kLivenessOffset] = std::uint8_t(liveness);
  b[kBusyOffset] = busy;
  for (int i = 0; i < 4; ++i) b[kVersionOffset + i] = std::uint8_t(versionWord >> (24 - 8 * i));
  return b;
}

DeviceRecord DeviceRecord::Parse(const std::uint8_t* b) {
  DeviceRecord r;
  r.nodeName = GetName(b + kNodeNameOffset);
  r.deviceName = GetName(b + kDeviceNameOffset);
  // Little-endian: the bytes 0x34 0x12 give the type code 0x1234.
  r.typeCode = std::uint16_t(b[kTypeCodeOffset] | (b[kTypeCodeOffset + 1] << 8));
  r.ipAddress = (std::uint32_t(b[kIpOffset]) << 24) | (std::uint32_t(b[kIpOffset + 1]) << 16) |
                (std::uint32_t(b[kIpOffset + 2]) << 8) | b[kIpOffset + 3];
  r.port = std::uint16_t(b[kPortOffset] | (b[kPortOffset + 1] << 8));
  // Bytes 104..113 are run-time state and carry no meaning in a file.
  return r;
}

DeviceRecord DeviceRecord::FromDevice(const DeviceNode& d) {
  DeviceRecord r;
  r.nodeName = d.nodeName;
  r.deviceName = d.deviceName;
  r.typeCode = d.typeCode.load();
  r.ipAddress = d.ipAddress.load();
  r.port = d.port.load();
  r.liveness = d.liveness.load();
  r.busy = d.busy.load();
  r.versionWord = d.versionWord.load();
  return r;
}
