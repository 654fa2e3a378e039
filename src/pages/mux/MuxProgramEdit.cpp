/*
 * Moves a program record's editable output values to and from dialog texts, and supplies the
 * stream type names and the IP output index conflict check the dialog uses. FromRecord turns the
 * name, service id and PIDs into display text. Apply parses them back into a copy of the record
 * and replaces the record only when every value is accepted. PIDs are shown in lowercase hex
 * without a prefix, and the service id in decimal.
 */
#include "pages/mux/MuxProgramEdit.h"

#include <algorithm>
#include <cstdio>

#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"
#include "wire/FieldEntry.h"

namespace P = ProgramRecord;

namespace {

std::string Hex(std::uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%x", unsigned(value));
  return text;
}

// A DVB text field starts with a character table byte; 0x10 and 0x11 are the two selectors this
// code treats as DVB coded.
bool IsDvbText(std::span<const std::uint8_t> field) { return !field.empty() && (field[0] == 0x10 || field[0] == 0x11); }

}  // namespace

MuxProgramEdit MuxProgramEdit::FromRecord(const WireRecord& record, bool keepCodeType) {
  MuxProgramEdit edit;
  auto name = record.GetBytes(P::kOutputName);
  // An empty or zero-led output name is replaced by the input name for display only; the record
  // itself is not changed.
  if (name.empty() || name[0] == 0) name = record.GetBytes(P::kInputName);
  edit.name = ProgramNameText::Show(name, keepCodeType);
  edit.serviceId = std::to_string(record.Get(P::kOutputServiceId));
  edit.pmtPid = Hex(record.Get(P::kOutputPmtPid));
  edit.pcrPid = Hex(record.Get(P::kOutputPcrPid));
  // Rows are bounded by both the record's element count and kMaxCa, so a count byte beyond the
  // storage cannot add rows.
  const std::size_t cas = std::min(record.ElementCount(P::kCaSystems), P::kMaxCa);
  for (std::size_t i = 0; i < cas; ++i)
    edit.cas.push_back({std::uint16_t(record.GetElement(P::kCaSystems, i, P::kCaSystemFields[0])),
                        Hex(record.GetElement(P::kOutputCaPids, i, P::kCaPidFields[0]))});
  const std::size_t streams = std::min(record.ElementCount(P::kStreams), P::kMaxStreams);
  for (std::size_t k = 0; k < streams; ++k)
    edit.streams.push_back({std::uint8_t(record.GetElement(P::kStreams, k, P::kStreamType)),
                            Hex(record.GetElement(P::kStreams, k, P::kStreamOutputPid))});
  edit.ipIndex = record.Get(P::kIpIndex);
  return edit;
}

FieldResult MuxProgramEdit::Apply(WireRecord& record, bool keepCodeType, unsigned ipIndexLimit) const {
  // Everything is checked on a copy; the record changes only when all is well.
  WireRecord out = record;
  std::string error;
  const auto oldName = record.GetBytes(P::kOutputName);
  // The name counts as DVB coded when the output name is, or when the output name is empty and the
  // input name shown in its place is.
  const bool wasDvb = IsDvbText(oldName) || (oldName[0] == 0 && IsDvbText(record.GetBytes(P::kInputName)));
  const auto bytes = ProgramNameText::Encode(name, keepCodeType, wasDvb, error);
  if (!bytes) return FieldResult::Refused(error);
  if (bytes->size() > P::kNameLimit)
    return FieldResult::Refused("Program name's length should not be more than 32 charactors.");
  // The encoded bytes are zero-padded to the full field width, so no bytes of a longer old name
  // remain.
  std::vector<std::uint8_t> field(P::kOutputName.width, 0);
  std::copy(bytes->begin(), bytes->end(), field.begin());
  if (auto r = out.SetBytes(P::kOutputName, field); !r) return r;
  if (auto r = ApplyFieldEntry(out, P::kOutputServiceId, serviceId); !r) return r;
  if (editPids) {
    if (auto r = ApplyFieldEntry(out, P::kOutputPmtPid, pmtPid); !r) return r;
    if (auto r = ApplyFieldEntry(out, P::kOutputPcrPid, pcrPid); !r) return r;
  }

  // Only the output CA PIDs are written, and the system IDs stay as read; rows past the shorter of
  // the two lists are left alone.
  const std::size_t cas = std::min(out.ElementCount(P::kCaSystems), this->cas.size());
  for (std::size_t i = 0; i < cas; ++i) {
    std::uint32_t pid = 0;
    if (auto r = ParseFieldEntry(P::kCaPidFields[0], this->cas[i].pid, pid); !r) return r;
    out.SetElement(P::kOutputCaPids, i, P::kCaPidFields[0], pid);
  }
  const std::size_t count = std::min(out.ElementCount(P::kStreams), streams.size());
  for (std::size_t k = 0; k < count; ++k) {
    std::uint32_t pid = 0;
    if (auto r = ParseFieldEntry(P::kStreamOutputPid, streams[k].pid, pid); !r) return r;
    out.SetElement(P::kStreams, k, P::kStreamOutputPid, pid);
  }
  // An index the device sent beyond the list goes back as read unless changed.
  if (ipIndexLimit > 0 && ipIndex != record.Get(P::kIpIndex)) {
    if (ipIndex > ipIndexLimit)
      return FieldResult::Refused("IP Output Index must be between 0 and " + std::to_string(ipIndexLimit) + ".");
    out.Set(P::kIpIndex, ipIndex);
  }
  record = std::move(out);
  return FieldResult::Ok();
}

const char* StreamTypeName(std::uint8_t type) {
  struct Named {
    std::uint8_t type;
    const char* name;
  };
  static constexpr Named kNames[] = {{1, "Mpeg1 Video"},        {2, "Mpeg2 Video"},     {3, "Mpeg1 Audio"},
                                     {4, "Mpeg2 Audio"},        {5, "Private Section"}, {6, "A52 Audio(aka AC3)"},
                                     {15, "HE-AAC Audio"},      {27, "MPEG-4/H.264 Video"}, {0x81, "AC3 Audio"}};
  for (const Named& n : kNames)
    if (n.type == type) return n.name;
  return "User Define Data";
}

std::optional<IpIndexUser> FindIpIndexConflict(const std::vector<IpIndexUser>& users, unsigned channel,
                                               unsigned programIndex, unsigned ipIndex) {
  // Index 0 means disabled and never conflicts; the program's own entry is skipped, so saving it
  // again with its own index passes.
  if (ipIndex == 0) return std::nullopt;
  for (const IpIndexUser& user : users)
    if (user.ipIndex == ipIndex && !(user.channel == channel && user.programIndex == programIndex)) return user;
  return std::nullopt;
}

std::string IpIndexConflictText(const IpIndexUser& user) {
  char text[96];
  std::snprintf(text, sizeof text, "Fail:IP-Index conflict with channel(%u) program(%u)", user.channel,
                user.programIndex);
  return text;
}
