/*
 * Turns descriptors into tree items, one tag item per descriptor holding its length and its data
 * as hex. The data comes either from given hex text or from walking a raw descriptor loop.
 */
#include "psi/PsiDescriptorItems.h"

#include "link/ReplyView.h"
#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"

PsiItem& AddGenericDescriptor(PsiItem& parent, std::uint8_t tag, std::string_view hexData) {
  // The text has two hex digits per byte, so an odd trailing digit is not counted in the length or
  // the width.
  const unsigned bytes = unsigned(hexData.size() / 2);
  PsiItem& tagItem = parent.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", tag), 8 | FIELD_EDITABLE);
  tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02x", bytes), 8 | FIELD_LENGTH);
  tagItem.AddChild(FormatLabel("descriptor_data(hex)(%ubytes)0x:", bytes) + std::string(hexData),
                   (8 * bytes) | FIELD_EDITABLE | FIELD_HEX_DATA);
  return tagItem;
}

bool AddGenericDescriptorLoop(PsiItem& parent, std::span<const std::uint8_t> loop) {
  std::size_t at = 0;
  while (at < loop.size()) {
    // A lone trailing byte fails the loop, and items already added stay in parent.
    if (loop.size() - at < 2) return false;
    const std::size_t length = loop[at + 1];
    if (loop.size() - at - 2 < length) return false;
    AddGenericDescriptor(parent, loop[at], ToHex(loop.subspan(at + 2, length)));
    at += 2 + length;
  }
  return true;
}
