/*
 * Parses a CAT section into its table node of the PSI field tree and lists its CA systems in the
 * program summary. Fields are built in a staging item and reach the tree only through PublishTable
 * after the whole descriptor loop has been read. So on an overrun the node and the summary stay
 * cleared.
 */
#include "link/ReplyView.h"
#include "psi/FieldTag.h"
#include "psi/PsiDescriptorItems.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

namespace {

constexpr std::size_t kCaFieldBytes = 4;  // ca_system_id, reserved bits and ca_pid

}  // namespace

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
  // The 18 reserved bits are bytes 3 and 4 plus the top two bits of byte 5.
  staging.AddChild(FormatLabel("reserved(18bits)0x:%02x%02x%02x", s[3], s[4], s[5] >> 6), 18);
  AddVersionFields(staging, *section);
  PsiItem& descriptors = staging.AddChild("descriptors");

  // Every descriptor is kept. One long enough for the CA fields (system id and
  // PID, 4 bytes) is read as a CA descriptor whatever its tag; a shorter one
  // shows its bytes as data, so no field is read from the descriptor after it.
  std::vector<CaSystemRecord> caSystems;
  // Descriptors start after the 8-byte header and run up to the CRC.
  std::size_t at = 8;
  while (at < section->crcOffset) {
    const std::size_t remaining = section->crcOffset - at;
    // Tested as a subtraction so the length byte is read only once two bytes remain and no
    // descriptor reaches past crcOffset.
    if (remaining < 2 || remaining - 2 < s[at + 1]) {
      result.diagnostic = Overrun("CAT", "a CA descriptor");
      return result;
    }
    const std::uint8_t* d = s + at;
    const std::size_t descriptorLength = d[1];
    at += 2 + descriptorLength;
    if (descriptorLength < kCaFieldBytes) {
      AddGenericDescriptor(descriptors, d[0], ToHex({d + 2, descriptorLength}));
      continue;
    }
    const std::uint16_t systemId = std::uint16_t(d[2] << 8 | d[3]);
    // Byte 4 holds 3 reserved bits above the PID's top 5 bits; d[4]=0xE1, d[5]=0x00 gives reserved
    // 7 and ca_pid 0x0100.
    const std::uint16_t caPid = std::uint16_t((d[4] & 0x1F) << 8 | d[5]);
    const std::size_t privateLength = descriptorLength - kCaFieldBytes;
    PsiItem& tagItem = descriptors.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", d[0]), 8 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02zx", descriptorLength), 8 | FIELD_LENGTH);
    tagItem.AddChild(FormatLabel("ca_system_id(16bits)0x:%04x", systemId), 16 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("reserved(3bits)0x:%x", d[4] >> 5), 3);
    tagItem.AddChild(FormatLabel("ca_pid(13bits)0x:%04x", caPid), 13 | FIELD_EDITABLE);
    // The width is 8 bits per private byte; at most 251 private bytes give 2008 bits, well inside
    // the 16-bit width mask.
    tagItem.AddChild(FormatLabel("private data(%zubytes)0x:", privateLength) + ToHex({d + 6, privateLength}),
                     unsigned(8 * privateLength) | FIELD_EDITABLE | FIELD_HEX_DATA);
    // The summary keeps at most kMaxCaSystems entries; later ones still appear in the tree.
    if (caSystems.size() < ProgramSummary::kMaxCaSystems) caSystems.push_back({systemId, caPid});
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  summary.caSystems = std::move(caSystems);
  return result;
}
