/*
 * Parses a PAT section into the field tree and rebuilds the summary's program list from it. Each
 * 4-byte entry becomes a program or network item, and each non-zero program number is recorded
 * with its PMT PID in PAT order.
 */
#include <algorithm>

#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

namespace {

constexpr std::size_t kMaxEntryBytes = 512;  // 128 entries are shown at most

}  // namespace

PsiParseResult ParsePatToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length) {
  PsiItem& node = tree.table(PsiTable::kPat);
  node.ClearChildren();
  // The summary is emptied before the section is checked, so a refused PAT leaves no programs.
  summary.programs.clear();
  PsiParseResult result;
  const auto section = BoundSection(bytes, length, 0x00, 8, 9, "PAT", result);
  if (!section) return result;
  const std::uint8_t* s = section->bytes;

  PsiItem staging;
  PsiItem& info = staging.AddChild("table_info");
  AddLeadingFields(info, *section, "'0'(1bits)0x:%x", "reserved(2bits)0x:%x");
  info.AddChild(FormatLabel("transport_stream_id(16bits)0x:%02x%02x", s[3], s[4]), 16 | FIELD_EDITABLE);
  info.AddChild(FormatLabel("reserved(2bits)0x:%x", s[5] >> 6), 2);
  AddVersionFields(info, *section);

  // section_length counts 5 header bytes and the 4-byte CRC besides the entries. With
  // section_length 17 that leaves 8 bytes, which is 2 entries. At most 512 bytes (128 entries) are
  // read, and a remainder short of 4 bytes is dropped.
  const std::size_t entryBytes = std::min(section->sectionLength - 9, kMaxEntryBytes);
  const std::size_t count = entryBytes / 4;
  PsiItem& programs = staging.AddChild(FormatLabel("programs %zu", count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = s + 8 + 4 * i;
    const unsigned number = unsigned(e[0]) << 8 | e[1];
    const unsigned pid = unsigned(e[2] & 0x1F) << 8 | e[3];
    // Program number 0 carries the network PID; it is shown but kept out of the summary.
    const bool network = number == 0;
    PsiItem& entry = programs.AddChild(
        FormatLabel(network ? "network_number(16bits)0x:%04x" : "program_number(16bits)0x:%04x", number),
        16 | FIELD_EDITABLE);
    entry.AddChild(FormatLabel("reserved(3bits)0x:%x", e[2] >> 5), 3);
    entry.AddChild(FormatLabel(network ? "network_id(13bits)0x:%04x" : "pid(13bits)0x:%04x", pid),
                   13 | FIELD_EDITABLE);
    if (!network) {
      ProgramSummaryEntry record;
      record.programNumber = std::uint16_t(number);
      record.pmtPid = std::uint16_t(pid);
      summary.programs.push_back(record);
    }
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  result.programCount = summary.programCount();
  return result;
}
