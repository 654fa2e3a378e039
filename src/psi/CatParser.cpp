#include "link/ReplyView.h"
#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

PsiParseResult ParseCatToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length) {
  PsiItem& node = tree.table(PsiTable::kCat);
  node.ClearChildren();
  summary.caSystems.clear();
  PsiParseResult result;
  const auto section = BoundSection(bytes, length, 0x01, 8, 9, "CAT", result);
  if (!section) return result;
  const std::uint8_t* s = section->bytes;

  PsiItem staging;
  AddLeadingFields(staging, *section, "'0'(1bits)0x:%x", "reserved(2bits)0x:%x");
  staging.AddChild(FormatLabel("reserved(18bits)0x:%02x%02x%02x", s[3], s[4], s[5] >> 6), 18);
  AddVersionFields(staging, *section);
  PsiItem& descriptors = staging.AddChild("descriptors");

  std::vector<CaSystemRecord> caSystems;
  std::size_t at = 8;
  while (at < section->crcOffset && caSystems.size() < ProgramSummary::kMaxCaSystems) {
    const std::size_t remaining = section->crcOffset - at;
    // Every descriptor is read as a CA descriptor: tag, length, 4 fixed bytes.
    if (remaining < 6 || remaining - 2 < s[at + 1]) {
      result.diagnostic = Overrun("CAT", "a CA descriptor");
      return result;
    }
    const std::uint8_t* d = s + at;
    const std::size_t descriptorLength = d[1];
    const std::uint16_t systemId = std::uint16_t(d[2] << 8 | d[3]);
    const std::uint16_t caPid = std::uint16_t((d[4] & 0x1F) << 8 | d[5]);
    const std::size_t privateLength = descriptorLength >= 5 ? descriptorLength - 4 : 0;
    PsiItem& tagItem = descriptors.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", d[0]), 8 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02zx", descriptorLength), 8 | FIELD_LENGTH);
    tagItem.AddChild(FormatLabel("ca_system_id(16bits)0x:%04x", systemId), 16 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("reserved(3bits)0x:%x", d[4] >> 5), 3);
    tagItem.AddChild(FormatLabel("ca_pid(13bits)0x:%04x", caPid), 13 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("private data(%zubytes)0x:", privateLength) + ToHex({d + 6, privateLength}),
                     unsigned(8 * privateLength) | FIELD_EDITABLE | FIELD_HEX_DATA);
    caSystems.push_back({systemId, caPid});
    at += 2 + descriptorLength;
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  summary.caSystems = std::move(caSystems);
  return result;
}
