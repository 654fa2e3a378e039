#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The CAS tab of the SAS scrambler page as the operator typed it, stored into
// a SasCasEntry in one go: the first refusal names what is wrong and nothing
// is stored.
struct SasCasForm {
  bool enabled = false;
  std::string ecmgAddress;
  std::string ecmgPort;
  std::string ecmChannelId;
  std::string emmPid;
  std::string emmgTcpPort;
  std::string emmgUdpPort;
  std::optional<std::uint32_t> emmgMode;  // the selected entry, or the value as read
  std::string superCasId;

  static SasCasForm FromEntry(std::span<const std::uint8_t> entry);
  // Empty when stored; else the message for the operator (nothing stored).
  std::string StoreInto(std::span<std::uint8_t> entry) const;
};
