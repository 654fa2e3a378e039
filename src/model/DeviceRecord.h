#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "model/DeviceNode.h"

// The packed 114-byte device record of devinfo.db (and the header of
// configuration files). Integers other than the address are little-endian;
// the address is in network order.
struct DeviceRecord {
  static constexpr std::size_t kSize = 114;
  static constexpr std::size_t kNameField = 48;
  static constexpr std::size_t kMaxNameLength = kNameField - 1;  // 47
  static constexpr std::size_t kNodeNameOffset = 0;
  static constexpr std::size_t kDeviceNameOffset = 48;
  static constexpr std::size_t kTypeCodeOffset = 96;
  static constexpr std::size_t kIpOffset = 98;
  static constexpr std::size_t kPortOffset = 102;
  static constexpr std::size_t kLivenessOffset = 104;
  static constexpr std::size_t kBusyOffset = 105;
  static constexpr std::size_t kLinkOffset = 106;
  static constexpr std::size_t kVersionOffset = 110;

  std::string nodeName;
  std::string deviceName;
  std::uint16_t typeCode = 0;
  std::uint32_t ipAddress = 0;
  std::uint16_t port = 0;
  // Run-time state; written for completeness, ignored when read.
  std::int8_t liveness = 0;
  std::uint8_t busy = 0;
  std::uint32_t versionWord = 0;

  using Bytes = std::array<std::uint8_t, kSize>;
  // Names are stored as RecordName.h describes. A name longer than 47 bytes
  // is cut before the character that would cross 47, so the field stays
  // NUL-terminated; a stored name is read up to its NUL or 47 bytes.
  Bytes Serialize() const;
  static DeviceRecord Parse(const std::uint8_t* bytes);

  static DeviceRecord FromDevice(const DeviceNode& device);
};
