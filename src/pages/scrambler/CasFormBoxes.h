#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The boxes of a CAS tab as the operator typed them, common to the scrambler
// pages; each CA entry layout stores them in its own way.
struct CasFormBoxes {
  bool enabled = false;
  std::string ecmgAddress;
  std::string ecmgPort;
  std::string ecmChannelId;
  std::string emmPid;
  std::string emmgTcpPort;
  std::string emmgUdpPort;
  std::optional<std::uint32_t> emmgMode;  // the selected entry, or the value as read
  std::string superCasId;
};
