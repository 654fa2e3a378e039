/*
 * Reads and writes the program information dialog's form through field names looked up in the
 * record's own layout, so records of different layouts share one path. Read turns the record into
 * texts. Apply parses the texts into a copy and assigns the copy only when all of them are
 * accepted. PidChanges compares a form read before an edit with one read after it to describe what
 * moved. Names are decoded from DVB text to GBK and then to UTF-8, and encoded back only when
 * changed.
 */
#include "pages/mux/MuxProgramInfoEdit.h"

#include <cstdio>

#include "wire/DvbText.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace MuxProgramInfoEdit {

namespace {

// A field of the record's own layout, by name; a record without it reads
// nothing there (an empty field, which the record refuses to change).
WireField Field(const WireRecord& record, std::string_view name) {
  const WireField* f = record.layout().FindField(name);
  return f ? *f : WireField{.name = name, .width = 0};
}

const WireRecordArray* Streams(const WireRecord& record) { return record.layout().FindArray("streams"); }

std::string Hex(std::uint32_t value, const char* format = "%x") {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string NameAt(const WireRecord& record, std::string_view name) {
  const auto bytes = record.GetBytes(Field(record, name));
  std::string gbk;
  DecodeDvbText(bytes, TrimmedLength(bytes.data(), bytes.size()), gbk);
  return GbkToUtf8(gbk);
}

// Streams present: the record's count bounded by the array's storage and
// by the bytes received.
std::size_t StreamCount(const WireRecord& record) {
  const WireRecordArray* streams = Streams(record);
  return streams ? record.ElementCount(*streams) : 0;
}

// The stream fields as the record's array declares them.
const WireField& StreamType(const WireRecord& record) { return Streams(record)->fields[0]; }
const WireField& StreamPid(const WireRecord& record) { return Streams(record)->fields[2]; }

const char* const kEcmNames[] = {"ecmPid1", "ecmPid2", "ecmPid3", "ecmPid4"};
constexpr std::uint32_t kSelectorShownBit = 0x80;
constexpr std::uint32_t kSelectorBits = 0x0F;
constexpr std::size_t kMaxNameCharacters = 31;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "中a", which has four
// bytes, counts as two characters.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string ShownName(const WireRecord& record) {
  std::string name = NameAt(record, "outputName");
  return name.empty() ? NameAt(record, "inputName") : name;
}

MuxProgramInfoForm Read(const WireRecord& record) {
  MuxProgramInfoForm form;
  form.outputName = NameAt(record, "outputName");
  // The service id is shown as four uppercase hex digits, with 0x12 giving "0012"; Apply reads it
  // back as hex.
  form.serviceId = Hex(record.Get(Field(record, "outputServiceId")), "%04X");
  form.pmtPid = Hex(record.Get(Field(record, "outputPmtPid")));
  form.pcrPid = Hex(record.Get(Field(record, "outputPcrPid")));
  for (std::size_t i = 0, n = StreamCount(record); i < n; ++i)
    form.streams.push_back({std::uint8_t(record.GetElement(*Streams(record), i, StreamType(record))),
                            Hex(record.GetElement(*Streams(record), i, StreamPid(record)))});
  for (std::size_t c = 0; c < 4; ++c) form.ecmPids[c] = Hex(record.Get(Field(record, kEcmNames[c])));
  form.hasSelector = record.Get(Field(record, "selectorMarker")) == kSelectorMarker;
  // The shown selector keeps only the low four bits and sets 0x80, so a stored 0x35 is shown as
  // "85".
  if (form.hasSelector)
    form.selector = Hex((record.Get(Field(record, "outputSelector")) & kSelectorBits) | kSelectorShownBit);
  return form;
}

FieldResult Apply(WireRecord& record, const MuxProgramInfoForm& form) {
  WireRecord edited = record;
  const WireField nameField = Field(record, "outputName");
  // An unchanged name is not re-encoded, so a name that does not convert strictly to GBK can still
  // pass through an edit of other fields.
  if (form.outputName != NameAt(record, "outputName")) {
    const auto gbk = StrictUtf8ToGbk(form.outputName);
    // More than 31 characters, text without a strict GBK form, and GBK longer than the field's
    // text limit all give the same refusal.
    if (CharacterCount(form.outputName) > kMaxNameCharacters || !gbk || gbk->size() > nameField.effectiveTextLimit())
      return FieldResult::Refused(std::string(kNameTooLongMessage));
    std::vector<std::uint8_t> bytes(nameField.width, 0);
    std::copy(gbk->begin(), gbk->end(), bytes.begin());
    if (auto r = edited.SetBytes(nameField, bytes); !r) return r;
  }
  WireField serviceId = Field(record, "outputServiceId");
  serviceId.format = FieldFormat::kHex;  // typed as the dialog shows it
  if (auto r = ApplyFieldEntry(edited, serviceId, form.serviceId); !r) return r;
  if (auto r = ApplyFieldEntry(edited, Field(record, "outputPmtPid"), form.pmtPid); !r) return r;
  if (auto r = ApplyFieldEntry(edited, Field(record, "outputPcrPid"), form.pcrPid); !r) return r;
  const std::size_t streams = StreamCount(record);
  // Stream PIDs are written only for the rows present in both the record and the form.
  for (std::size_t i = 0; i < form.streams.size() && i < streams; ++i) {
    std::uint32_t pid = 0;
    if (auto r = ParseFieldEntry(StreamPid(record), form.streams[i].outputPid, pid); !r) return r;
    if (auto r = edited.SetElement(*Streams(record), i, StreamPid(record), pid); !r) return r;
  }
  for (std::size_t c = 0; c < 4; ++c)
    if (auto r = ApplyFieldEntry(edited, Field(record, kEcmNames[c]), form.ecmPids[c]); !r) return r;
  // editMark is zeroed on every apply that gets this far, whether or not any value changed.
  edited.Set(Field(record, "editMark"), 0);
  if (edited.Get(Field(record, "selectorMarker")) == kSelectorMarker) {
    std::uint32_t selector = 0;
    WireField selectorField = Field(record, "outputSelector");
    if (auto r = ParseFieldEntry(selectorField, form.selector, selector); !r) return r;
    // The stored bits above the low four are kept and the typed low four replace the rest: a
    // stored 0x35 with a typed value of 0x87 becomes 0x37, and the shown 0x80 bit is dropped.
    const std::uint32_t kept = edited.Get(selectorField) & ~kSelectorBits;
    edited.Set(selectorField, kept | (selector & kSelectorBits));
  }
  record = edited;
  return FieldResult::Ok();
}

// Notes each PID text that differs as "[what:was=>now]", for example "[PMT PID:100=>101]"; texts
// are compared as strings, and streams only up to the shorter list.
std::string PidChanges(const MuxProgramInfoForm& before, const MuxProgramInfoForm& after) {
  std::string out;
  const auto note = [&out](const std::string& what, const std::string& was, const std::string& now) {
    if (was != now) out += "[" + what + ":" + was + "=>" + now + "]";
  };
  note("PMT PID", before.pmtPid, after.pmtPid);
  note("PCR PID", before.pcrPid, after.pcrPid);
  for (std::size_t i = 0; i < before.streams.size() && i < after.streams.size(); ++i)
    note("PID" + std::to_string(i + 1), before.streams[i].outputPid, after.streams[i].outputPid);
  for (std::size_t c = 0; c < 4; ++c) note("ECM PID" + std::to_string(c + 1), before.ecmPids[c], after.ecmPids[c]);
  return out;
}

}  // namespace MuxProgramInfoEdit
