#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pages/scrambler/CasFormBoxes.h"

// The CAS tab of the SAS scrambler page as the operator typed it, stored into
// a SasCasEntry in one go: the first refusal names what is wrong and nothing
// is stored.
struct SasCasForm : CasFormBoxes {
  static SasCasForm FromEntry(std::span<const std::uint8_t> entry);
  // Empty when stored; else the message for the operator (nothing stored).
  std::string StoreInto(std::span<std::uint8_t> entry) const;
};
