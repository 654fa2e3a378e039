#include "pages/mux/MuxProgramInfoEdit.h"

#include <cstdio>

#include "pages/scrambler/SasProgramFields.h"
#include "wire/DvbText.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace MuxProgramInfoEdit {

namespace {

namespace F = SasProgramFields;

// kCommon by name, `base` bytes further on.
WireField Field(std::string_view name, std::size_t base) {
  for (const WireField& f : F::kCommon)
    if (f.name == name) {
      WireField out = f;
      out.offset += base;
      return out;
    }
  return {};
}

WireField StreamField(std::size_t index, std::size_t fieldIndex, std::size_t base) {
  WireField out = F::kStreamFields[fieldIndex];
  out.offset += base + F::kStreamsOffset + index * F::kStreamStride;
  return out;
}

std::string Hex(std::uint32_t value, const char* format = "%x") {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string NameAt(const WireRecord& record, std::string_view name, std::size_t base) {
  const auto bytes = record.GetBytes(Field(name, base));
  std::string gbk;
  DecodeDvbText(bytes, TrimmedLength(bytes.data(), bytes.size()), gbk);
  return GbkToUtf8(gbk);
}

// Streams present: the record's count bounded by the 31 the record holds
// and by the record's own size.
std::size_t StreamCount(const WireRecord& record, std::size_t base) {
  std::size_t count = record.Get(Field("streamCount", base));
  if (count > F::kMaxStreams) count = F::kMaxStreams;
  while (count > 0 && StreamField(count - 1, 2, base).end() > record.bytes().size()) --count;
  return count;
}

const char* const kEcmNames[] = {"ecmPid1", "ecmPid2", "ecmPid3", "ecmPid4"};
constexpr std::uint32_t kSelectorShownBit = 0x80;
constexpr std::uint32_t kSelectorBits = 0x0F;
constexpr std::size_t kMaxNameCharacters = 31;

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string ShownName(const WireRecord& record, std::size_t base) {
  std::string name = NameAt(record, "outputName", base);
  return name.empty() ? NameAt(record, "inputName", base) : name;
}

MuxProgramInfoForm Read(const WireRecord& record, std::size_t base) {
  MuxProgramInfoForm form;
  form.outputName = NameAt(record, "outputName", base);
  form.serviceId = Hex(record.Get(Field("outputServiceId", base)), "%04X");
  form.pmtPid = Hex(record.Get(Field("outputPmtPid", base)));
  form.pcrPid = Hex(record.Get(Field("outputPcrPid", base)));
  for (std::size_t i = 0, n = StreamCount(record, base); i < n; ++i)
    form.streams.push_back({std::uint8_t(record.Get(StreamField(i, 0, base))), Hex(record.Get(StreamField(i, 2, base)))});
  for (std::size_t c = 0; c < 4; ++c) form.ecmPids[c] = Hex(record.Get(Field(kEcmNames[c], base)));
  form.hasSelector = record.Get(Field("selectorMarker", base)) == kSelectorMarker;
  if (form.hasSelector)
    form.selector = Hex((record.Get(Field("outputSelector", base)) & kSelectorBits) | kSelectorShownBit);
  return form;
}

FieldResult Apply(WireRecord& record, std::size_t base, const MuxProgramInfoForm& form) {
  WireRecord edited = record;
  const WireField nameField = Field("outputName", base);
  if (form.outputName != NameAt(record, "outputName", base)) {
    const auto gbk = StrictUtf8ToGbk(form.outputName);
    if (CharacterCount(form.outputName) > kMaxNameCharacters || !gbk || gbk->size() > nameField.effectiveTextLimit())
      return FieldResult::Refused(std::string(kNameTooLongMessage));
    std::vector<std::uint8_t> bytes(nameField.width, 0);
    std::copy(gbk->begin(), gbk->end(), bytes.begin());
    if (auto r = edited.SetBytes(nameField, bytes); !r) return r;
  }
  WireField serviceId = Field("outputServiceId", base);
  serviceId.format = FieldFormat::kHex;  // typed as the dialog shows it
  if (auto r = ApplyFieldEntry(edited, serviceId, form.serviceId); !r) return r;
  if (auto r = ApplyFieldEntry(edited, Field("outputPmtPid", base), form.pmtPid); !r) return r;
  if (auto r = ApplyFieldEntry(edited, Field("outputPcrPid", base), form.pcrPid); !r) return r;
  const std::size_t streams = StreamCount(record, base);
  for (std::size_t i = 0; i < form.streams.size() && i < streams; ++i)
    if (auto r = ApplyFieldEntry(edited, StreamField(i, 2, base), form.streams[i].outputPid); !r) return r;
  for (std::size_t c = 0; c < 4; ++c)
    if (auto r = ApplyFieldEntry(edited, Field(kEcmNames[c], base), form.ecmPids[c]); !r) return r;
  edited.Set(Field("editMark", base), 0);
  if (edited.Get(Field("selectorMarker", base)) == kSelectorMarker) {
    std::uint32_t selector = 0;
    WireField selectorField = Field("outputSelector", base);
    if (auto r = ParseFieldEntry(selectorField, form.selector, selector); !r) return r;
    const std::uint32_t kept = edited.Get(selectorField) & ~kSelectorBits;
    edited.Set(selectorField, kept | (selector & kSelectorBits));
  }
  record = edited;
  return FieldResult::Ok();
}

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
