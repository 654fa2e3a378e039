/*
 * Turns a ScramblerProgramRecord into the editor's text fields and stores edited text back.
 * FromRecord reads the service ID and name as text and the PIDs as lowercase hexadecimal.
 * StoreInto checks each field in turn against a copy of the record and copies that copy back only
 * after every check passes, so a refusal returns its message and leaves both the record and the
 * control word as they were. The two stream name functions map a stream type byte to the label
 * used by the program tree or by the editor.
 */
#include "pages/scrambler/ScrambleProgramForm.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "pages/scrambler/ScrambleViewLayouts.h"
#include "pages/scrambler/ScramblerStreamTypes.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace R = ScramblerProgramRecord;
// Hex digits of an 8-byte control word, two per byte.
constexpr std::size_t kWordDigits = 16;

// Renders a numeric field without leading zeros, e.g. a PID of 0x1FFF becomes "1fff"; the 8-char
// buffer holds up to 7 digits plus the terminator.
std::string Hex(std::span<const std::uint8_t> record, std::size_t base, const WireField& field) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", unsigned(LoadFieldValue(record, base, field)));
  return text;
}

// The record's stream count byte, capped at kMaxStreams so a count byte above the stream array's
// capacity cannot index past it.
std::size_t Streams(std::span<const std::uint8_t> record) {
  return std::min<std::size_t>(record[R::kStreamCount.offset], R::kMaxStreams);
}

// Typed text into the field of `work`; the field's one refusal text otherwise.
std::string Store(std::vector<std::uint8_t>& work, std::size_t base, const WireField& field, const std::string& text) {
  std::uint32_t value = 0;
  // ParseFieldEntry applies the field's own range; on refusal nothing is written to `work`.
  if (!ParseFieldEntry(field, text, value)) return RangeRefusalText(field);
  StoreFieldValue(work, base, field, value);
  return {};
}

}  // namespace

ScrambleProgramForm ScrambleProgramForm::FromRecord(std::span<const std::uint8_t> record,
                                                    const std::optional<std::array<std::uint8_t, 8>>& word) {
  ScrambleProgramForm f;
  f.serviceId = LoadFieldText(record, 0, R::kServiceId);
  f.name = LoadFieldText(record, 0, R::kName);
  f.pmtPid = Hex(record, 0, R::kPmtPid);
  f.pcrPid = Hex(record, 0, R::kPcrPid);
  // Each stream's PID is read at that stream's position in the record's stream array.
  for (std::size_t i = 0; i < Streams(record); ++i) f.streamPids.push_back(Hex(record, R::kStreams.PositionOf(i), R::kStreamPid));
  if (word) f.controlWord = BytesToHexText(word->data(), word->size());
  return f;
}

std::string ScrambleProgramForm::StoreInto(std::span<std::uint8_t> record, bool pidsEditable,
                                           std::optional<std::array<std::uint8_t, 8>>& word) const {
  // All edits land in this copy; `record` is overwritten only at the end, once every check has
  // passed.
  std::vector<std::uint8_t> work(record.begin(), record.end());
  if (std::string refused = Store(work, 0, R::kServiceId, serviceId); !refused.empty()) return refused;
  // Length is checked before StoreFieldText, and both paths give the same message.
  if (name.size() > R::kName.effectiveTextLimit()) return "Program Name should not be more than 31 characters.";
  if (!StoreFieldText(work, 0, R::kName, name)) return "Program Name should not be more than 31 characters.";
  if (std::string refused = Store(work, 0, R::kPmtPid, pmtPid); !refused.empty()) return refused;
  if (pidsEditable) {
    if (std::string refused = Store(work, 0, R::kPcrPid, pcrPid); !refused.empty()) return refused;
    // The PIDs as they stand in the record, so only stream PIDs the operator changed are checked
    // and stored; an untouched entry is skipped.
    const ScrambleProgramForm before = FromRecord(record, std::nullopt);
    // Bounded by both the typed list and the record's stream count, so typed entries beyond the
    // record's streams are ignored.
    for (std::size_t i = 0; i < streamPids.size() && i < Streams(record); ++i) {
      const std::string& typed = streamPids[i];
      if (typed == before.streamPids[i]) continue;
      if (typed.empty()) return "Elem PID is Empty!";
      if (!IsHexText(typed)) return "Error Inpunt!";
      if (std::string refused = Store(work, R::kStreams.PositionOf(i), R::kStreamPid, typed); !refused.empty())
        return refused;
    }
  }
  // The word is parsed into a temporary so a malformed entry refuses before `word` is touched.
  std::array<std::uint8_t, 8> newWord{};
  if (controlWord) {
    std::vector<std::uint8_t> bytes;
    // Accepts exactly 16 hex digits that decode to 8 bytes, e.g. "0011223344556677".
    if (controlWord->size() != kWordDigits || !IsHexText(*controlWord) || HexTextToBytes(*controlWord, bytes) != 8)
      return "Need 8 Hex Value!";
    std::copy(bytes.begin(), bytes.end(), newWord.begin());
  }
  // Reached only when every check passed, so record and control word change together.
  std::copy(work.begin(), work.end(), record.begin());
  if (controlWord) word = newWord;
  return {};
}

std::string_view ScrambleTreeStreamName(std::uint8_t type) {
  // Types 15 and 0x81 get the tree's own names; every other type falls back to
  // ScramblerStreamTypeName.
  if (type == 15) return "AAC Audio";
  if (type == 0x81) return "AC3 Audio";
  return ScramblerStreamTypeName(type);
}

std::string_view ScrambleEditorStreamName(std::uint8_t type) {
  static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
      {1, "MPEG-1 Video"},    {2, "MPEG-2 Video"},       {3, "MPEG-1 Audio"}, {4, "MPEG-2 Audio"},
      {5, "Private Section"}, {6, "A52 Audio(aka AC3)"}, {27, "H.264 Video"},
  };
  for (const auto& [code, name] : kNames)
    if (code == type) return name;
  // Any type outside the table, e.g. 15, shows as user data in the editor.
  return "User Define Data";
}
