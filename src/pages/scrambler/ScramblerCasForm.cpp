/*
 * Converts between a CA entry's bytes and the text of the CAS tab's boxes, and checks the text of
 * an ECM PID box. FromEntry turns each field into text, with hexadecimal ones shown without a
 * prefix. StoreInto checks the PID and super CAS ID texts first. It then writes every box into a
 * copy of the entry and copies that back only when all fields were accepted, so any refusal leaves
 * the entry as it was.
 */
#include "pages/scrambler/ScramblerCasForm.h"

#include <cstdio>

#include "pages/scrambler/ScramblerCasEntry.h"
#include "wire/DottedIpText.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = ScramblerCasEntry;

constexpr std::string_view kPidTooLong = "PID length should not be more than 4 characters.";
constexpr std::string_view kNotHex = "should be 0-9,a-f or A-F!";

std::string Text(std::span<const std::uint8_t> entry, const WireField& field) {
  return LoadFieldText(entry, 0, field);
}

// Hexadecimal boxes show their digits without a prefix.
std::string Hex(std::span<const std::uint8_t> entry, const WireField& field, int digits) {
  char text[12];
  // The width pads with zeros, so the super CAS ID always shows eight digits (0x12 as 00000012),
  // while the EMM PID, asked for one, shows only its significant digits.
  std::snprintf(text, sizeof text, "%0*x", digits, unsigned(LoadFieldValue(entry, 0, field)));
  return text;
}

}  // namespace

ScramblerCasForm ScramblerCasForm::FromEntry(std::span<const std::uint8_t> entry) {
  ScramblerCasForm f;
  f.enabled = LoadFieldValue(entry, 0, E::kEnabled) == 1;
  f.ecmgAddress = Text(entry, E::kEcmgAddress);
  f.ecmgPort = Text(entry, E::kEcmgPort);
  f.ecmChannelId = Text(entry, E::kEcmChannelId);
  f.emmPid = Hex(entry, E::kEmmPid, 1);
  f.emmgTcpPort = Text(entry, E::kEmmgTcpPort);
  f.emmgUdpPort = Text(entry, E::kEmmgUdpPort);
  f.emmgMode = LoadFieldValue(entry, 0, E::kEmmgMode);
  f.superCasId = Hex(entry, E::kSuperCasId, 8);
  return f;
}

std::string ScramblerCasForm::StoreInto(std::span<std::uint8_t> entry) const {
  if (emmPid.size() > 4) return "EMM " + std::string(kPidTooLong);
  if (!IsHexText(emmPid)) return "EMM " + std::string(kNotHex);
  if (ecmPid) {
    std::uint16_t pid = 0;
    if (std::string refused = CheckEcmPidText(*ecmPid, pid); !refused.empty()) return refused;
  }
  if (superCasId.size() > 8) return "Supper CAS ID should not be more than 8 characters.";
  if (!IsHexText(superCasId)) return "Supper CAS ID " + std::string(kNotHex);

  // Fields go into this copy so that a refusal from a later field cannot leave earlier ones half
  // written into entry.
  std::vector<std::uint8_t> work(entry.begin(), entry.end());
  const auto store = [&work](const WireField& field, std::string_view text) -> std::string {
    FieldResult r = StoreFieldText(work, 0, field, text);
    return r ? std::string() : RangeRefusalText(field);
  };
  // An empty hexadecimal box stands for 0, as the device shows a cleared value.
  const auto hex = [](const std::string& t) { return t.empty() ? std::string("0") : t; };
  for (const auto& [field, text] : {std::pair{&E::kEcmgAddress, ecmgAddress}, {&E::kEcmgPort, ecmgPort},
                                    {&E::kEcmChannelId, ecmChannelId}, {&E::kEmmPid, hex(emmPid)},
                                    {&E::kEmmgTcpPort, emmgTcpPort}, {&E::kEmmgUdpPort, emmgUdpPort},
                                    {&E::kSuperCasId, hex(superCasId)}}) {
    // The loop order only decides which refusal the operator sees first; a failed StoreFieldText
    // yields that field's range text.
    std::string refused = store(*field, text);
    if (!refused.empty()) return refused;
  }
  StoreFieldValue(work, 0, E::kEnabled, enabled ? 1 : 0);
  // A mode outside the list goes back as it was read.
  if (emmgMode) work[E::kEmmgMode.offset] = std::uint8_t(*emmgMode);
  std::copy(work.begin(), work.end(), entry.begin());
  return {};
}

std::string CheckEcmPidText(std::string_view text, std::uint16_t& pid) {
  if (text.size() > 4) return "ECM " + std::string(kPidTooLong);
  if (!IsHexText(text)) return "ECM PID " + std::string(kNotHex);
  std::uint32_t value = 0;
  // Empty text skips parsing and gives pid 0; otherwise the parse against kEcmPid, whose maximum
  // is 0x1FFF, can still refuse four valid hex digits such as 2000.
  if (!text.empty() && !ParseFieldEntry(E::kEcmPid, text, value)) return RangeRefusalText(E::kEcmPid);
  pid = std::uint16_t(value);
  return {};
}
