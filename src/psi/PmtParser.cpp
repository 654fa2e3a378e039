/*
 * Parses a PMT section into the program node picked by channel and slot: header, program_info
 * descriptors, each component with its ES descriptors, then the CRC. The components gathered on
 * the way reach the summary only after publishing, and only for a program the PAT already
 * recorded.
 */
#include "psi/FieldTag.h"
#include "psi/PsiDescriptorItems.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

PsiParseResult ParsePmtToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length, unsigned channel, unsigned slot) {
  PsiItem& node = tree.ProgramNode(PsiFieldTree::ProgramNodeTag(channel, slot));
  node.ClearChildren();
  PsiParseResult result;
  const auto section = BoundSection(bytes, length, 0x02, 8, 13, "PMT", result);
  if (!section) return result;
  const std::uint8_t* s = section->bytes;
  const std::size_t infoLength = std::size_t(s[10] & 0x0F) << 8 | s[11];
  // The program_info loop starts at byte 12 and must end before the CRC.
  if (infoLength > section->crcOffset - 12) {
    result.diagnostic = Overrun("PMT", "program_info_length");
    return result;
  }

  PsiItem staging;
  AddLeadingFields(staging, *section, "'0'(1bits)0x:%x", "reserved(3bits)0x:%x");
  staging.AddChild(FormatLabel("program_number(16bits)0x:%02x%02x", s[3], s[4]), 16 | FIELD_EDITABLE);
  staging.AddChild(FormatLabel("reserved(2bits)0x:%x", s[5] >> 6), 2);
  AddVersionFields(staging, *section);
  staging.AddChild(FormatLabel("reserved(3bits)0x:%x", s[8] >> 5), 3);
  const unsigned pcrPid = unsigned(s[8] & 0x1F) << 8 | s[9];
  staging.AddChild(FormatLabel("pcr_pid(13bits)0x:%04x", pcrPid), 13 | FIELD_EDITABLE);
  staging.AddChild(FormatLabel("reserved(4bits)0x:%x", s[10] >> 4), 4);
  staging.AddChild(FormatLabel("program_info_length(12bits)0x:%x%02x", s[10] & 0x0F, s[11]), 12 | FIELD_LENGTH);
  PsiItem& info = staging.AddChild("program_info_descriptors");
  if (!AddGenericDescriptorLoop(info, {s + 12, infoLength})) {
    result.diagnostic = Overrun("PMT", "a program_info descriptor");
    return result;
  }

  PsiItem& components = staging.AddChild("components");
  // Components are collected locally, so a failure partway leaves the summary untouched.
  std::vector<ProgramStream> streams;
  std::size_t at = 12 + infoLength;
  // Components run right up to the CRC, and a tail shorter than the 5-byte entry header is an
  // overrun. For example, 3 bytes left before the CRC fail here, where the NIT loop would simply
  // stop.
  while (at < section->crcOffset) {
    if (section->crcOffset - at < 5) {
      result.diagnostic = Overrun("PMT", "a stream entry");
      return result;
    }
    const std::uint8_t* e = s + at;
    const unsigned pid = unsigned(e[1] & 0x1F) << 8 | e[2];
    const std::size_t esInfoLength = std::size_t(e[3] & 0x0F) << 8 | e[4];
    if (esInfoLength > section->crcOffset - at - 5) {
      result.diagnostic = Overrun("PMT", "es_info_length");
      return result;
    }
    PsiItem& stream = components.AddChild(FormatLabel("stream_type(8bits)0x:%02x", e[0]), 8);
    stream.AddChild(FormatLabel("reserved(3bits)0x:%x", e[1] >> 5), 3);
    stream.AddChild(FormatLabel("elementary_PID(13bits)0x:%04x", pid), 13 | FIELD_EDITABLE);
    stream.AddChild(FormatLabel("reserved(4bits)0x:%x", e[3] >> 4), 4);
    stream.AddChild(FormatLabel("es_info_length(12bits)0x:%03zx", esInfoLength), 12 | FIELD_LENGTH);
    PsiItem& descriptors = stream.AddChild("es_descriptors");
    // A descriptor overrun inside one component fails the whole PMT and drops everything staged.
    if (!AddGenericDescriptorLoop(descriptors, {e + 5, esInfoLength})) {
      result.diagnostic = Overrun("PMT", "an es descriptor");
      return result;
    }
    streams.push_back({e[0], std::uint16_t(pid)});
    at += 5 + esInfoLength;
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  // The program number comes from bytes 3-4. A PMT whose program the PAT did not list updates
  // nothing, and a repeated PMT replaces the PCR PID and streams.
  if (ProgramSummaryEntry* program = summary.FindProgram(std::uint16_t(s[3] << 8 | s[4]))) {
    program->pcrPid = std::uint16_t(pcrPid);
    program->streams = std::move(streams);
  }
  return result;
}
