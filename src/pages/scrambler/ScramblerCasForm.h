#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pages/scrambler/CasFormBoxes.h"

// The CAS tab of the ASI scramblers as the operator typed it. Stored into a
// ScramblerCasEntry in one go: the first refusal names what is wrong and
// nothing is stored.
struct ScramblerCasForm : CasFormBoxes {
  // The selected program's ECM PID box; checked (not stored) with the rest.
  std::optional<std::string> ecmPid;

  static ScramblerCasForm FromEntry(std::span<const std::uint8_t> entry);
  // Empty when stored; else the message for the operator (nothing stored).
  std::string StoreInto(std::span<std::uint8_t> entry) const;
};

// The ECM PID box of a program: empty when the text is a PID, else the
// message. Messages follow the page's own wording.
std::string CheckEcmPidText(std::string_view text, std::uint16_t& pid);
