/*
 * Converts between a 44-byte SAS CA entry and the text boxes of the CAS tab. FromEntry renders
 * each field as text and forces the EMM PID and Super CAS ID into hexadecimal. StoreInto checks
 * the hex boxes first, then writes every field into a copy of the entry. It copies the result back
 * only when all fields store, so a refusal leaves the entry as it was.
 */
#include "pages/scrambler/SasCasForm.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "pages/scrambler/SasCasEntry.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = SasCasEntry;

std::string Hex(std::span<const std::uint8_t> entry, const WireField& field, int digits) {
  char text[12];
  // %0*x pads to the requested number of digits, so Super CAS ID 0x1A becomes 0000001a while the
  // EMM PID (1 digit) is not padded. Twelve bytes hold 8 digits plus the terminator.
  std::snprintf(text, sizeof text, "%0*x", digits, unsigned(LoadFieldValue(entry, 0, field)));
  return text;
}

std::string NotHex(const std::string& text) { return "PID must be HEX !(" + text + ")"; }

}  // namespace

SasCasForm SasCasForm::FromEntry(std::span<const std::uint8_t> entry) {
  SasCasForm f;
  f.enabled = LoadFieldValue(entry, 0, E::kEnabled) == 1;
  f.ecmgAddress = LoadFieldText(entry, 0, E::kEcmgAddress);
  f.ecmgPort = LoadFieldText(entry, 0, E::kEcmgPort);
  f.ecmChannelId = LoadFieldText(entry, 0, E::kEcmChannelId);
  f.emmPid = Hex(entry, E::kEmmPid, 1);
  f.emmgTcpPort = LoadFieldText(entry, 0, E::kEmmgTcpPort);
  f.emmgUdpPort = LoadFieldText(entry, 0, E::kEmmgUdpPort);
  f.emmgMode = LoadFieldValue(entry, 0, E::kEmmgMode);
  f.superCasId = Hex(entry, E::kSuperCasId, 8);
  return f;
}

std::string SasCasForm::StoreInto(std::span<std::uint8_t> entry) const {
  // An empty box is no value: it is refused like any text that is not hexadecimal.
  if (emmPid.empty() || !IsHexText(emmPid)) return NotHex(emmPid);
  if (superCasId.empty() || !IsHexText(superCasId)) return NotHex(superCasId);
  // Eight hex digits fill the 4-byte Super CAS ID field.
  if (superCasId.size() > 8) return "Supper CAS ID should not be more than 8 characters.";

  // The method works on a copy so that a refusal from any later field leaves the caller's entry
  // unchanged.
  std::vector<std::uint8_t> work(entry.begin(), entry.end());
  for (const auto& [field, text] : {std::pair{&E::kEcmgAddress, ecmgAddress}, {&E::kEcmgPort, ecmgPort},
                                    {&E::kEcmChannelId, ecmChannelId}, {&E::kEmmPid, emmPid},
                                    {&E::kEmmgTcpPort, emmgTcpPort}, {&E::kEmmgUdpPort, emmgUdpPort},
                                    {&E::kSuperCasId, superCasId}}) {
    // The first field that fails to store ends the method with its range message, and nothing is
    // copied back.
    if (!StoreFieldText(work, 0, *field, text)) return RangeRefusalText(*field);
  }
  StoreFieldValue(work, 0, E::kEnabled, enabled ? 1 : 0);
  // A mode outside the list goes back as it was read.
  if (emmgMode) work[E::kEmmgMode.offset] = std::uint8_t(*emmgMode);
  std::copy(work.begin(), work.end(), entry.begin());
  return {};
}
