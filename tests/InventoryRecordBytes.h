/*
 * Builds inventory file bytes by serializing DeviceRecord values, so hand-made test files share
 * the layout the program reads; Concat joins several records, in the given order, into one file
 * image.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"

// devinfo.db records as bytes, for tests that build inventory files by hand.
inline std::vector<std::uint8_t> Record(const std::string& node, const std::string& name, std::uint16_t type,
                                        std::uint32_t ip, std::uint16_t port) {
  DeviceRecord r;
  r.nodeName = node;
  r.deviceName = name;
  r.typeCode = type;
  r.ipAddress = ip;
  r.port = port;
  const auto b = r.Serialize();
  return {b.begin(), b.end()};
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
