/*
 * Header steps shared by the table parsers. BoundSection checks a received section and returns its
 * bounds, or leaves a diagnostic. The Add functions append labelled field items for the common
 * header and the CRC to a staging item. PublishTable then moves the staged items onto the table
 * node and marks the result as shown.
 */
#include "psi/PsiParseSupport.h"

#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"

std::optional<BoundedSection> BoundSection(const std::uint8_t* bytes, std::size_t length, std::uint8_t tableId,
                                           std::size_t minLength, std::size_t minSectionLength, const char* table,
                                           PsiParseResult& result) {
  // Empty input is refused without a diagnostic.
  if (length == 0) return std::nullopt;
  if (bytes[0] != tableId || length < minLength) {
    result.diagnostic = FormatLabel("%s table id error:%#x\n", table, bytes[0]);
    return std::nullopt;
  }
  BoundedSection section;
  section.bytes = bytes;
  // section_length is the low nibble of byte 1 and all of byte 2: 0xB0 0x0D gives 13, so the
  // section ends at byte 16.
  section.sectionLength = std::size_t(bytes[1] & 0x0F) << 8 | bytes[2];
  section.end = 3 + section.sectionLength;
  // The section must fit in the bytes actually received.
  if (section.end > length) {
    result.diagnostic = FormatLabel("%s section_length 0x%03zx runs past the %zu received bytes\n", table,
                                    section.sectionLength, length);
    return std::nullopt;
  }
  if (section.sectionLength < minSectionLength) {
    result.diagnostic = FormatLabel("%s section_length 0x%03zx is shorter than its fixed fields and CRC\n", table,
                                    section.sectionLength);
    return std::nullopt;
  }
  section.crcOffset = section.end - 4;
  return section;
}

void AddCrcItem(PsiItem& parent, const BoundedSection& section) {
  const std::uint8_t* c = section.bytes + section.crcOffset;
  // The tag is just the width, 32 bits, with no flags.
  parent.AddChild(FormatLabel("crc_32(4bytes)0x:%02x%02x%02x%02x", c[0], c[1], c[2], c[3]), 32);
}

void AddLeadingFields(PsiItem& parent, const BoundedSection& section, const char* bit6Label,
                      const char* reservedLabel) {
  const std::uint8_t* s = section.bytes;
  parent.AddChild(FormatLabel("table_id(8bits)0x:%02x", s[0]), 8);
  // Byte 1 holds the syntax indicator in bit 7, the next bit in bit 6, and two reserved bits in
  // bits 5 and 4.
  parent.AddChild(FormatLabel("section_syntax_indicator(1bits)0x:%x", s[1] >> 7), 1);
  parent.AddChild(FormatLabel(bit6Label, (s[1] >> 6) & 1), 1);
  parent.AddChild(FormatLabel(reservedLabel, (s[1] >> 4) & 3), 2);
  parent.AddChild(FormatLabel("section_length(12bits)0x:%03zx", section.sectionLength), 12 | FIELD_LENGTH);
}

void AddVersionFields(PsiItem& parent, const BoundedSection& section) {
  const std::uint8_t* s = section.bytes;
  // version_number is bits 5 to 1 of byte 5. It is the only editable field these helpers add.
  parent.AddChild(FormatLabel("version_number(5bits)0x:%02x", (s[5] >> 1) & 0x1F), 5 | FIELD_EDITABLE);
  parent.AddChild(FormatLabel("current_next_indicator(1bits)0x:%x", s[5] & 1), 1);
  parent.AddChild(FormatLabel("section_number(8bits)0x:%02x", s[6]), 8);
  parent.AddChild(FormatLabel("last_section_number(8bits)0x:%02x", s[7]), 8);
}

std::string Overrun(const char* table, const char* what) {
  return FormatLabel("%s %s runs past the section\n", table, what);
}

void PublishTable(PsiItem& node, PsiItem& staging, PsiParseResult& result) {
  // Old children are dropped before the staged ones move in, and a successful publish clears any
  // earlier diagnostic.
  node.ClearChildren();
  node.AdoptChildrenOf(staging);
  node.setExpanded(true);
  result.shown = true;
  result.diagnostic.clear();
}
