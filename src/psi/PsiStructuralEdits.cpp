/*
 * Adds and removes streams, descriptors, services and PAT entries in a field tree while keeping
 * the enclosing length fields consistent. Each edit first checks by its label that the item is of
 * the right kind, then records the length changes in a PsiLengthPlan, checks and applies that
 * plan, and only then changes the tree. An insertion that has to place its new item in the tree
 * before planning takes it out again when the plan is refused, so a refused edit leaves the tree
 * as it was.
 */
#include "psi/PsiStructuralEdits.h"

#include <memory>
#include <optional>
#include <string>

#include "psi/FieldTag.h"
#include "psi/PsiDescriptorItems.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiFieldTree.h"
#include "psi/PsiHexText.h"
#include "psi/PsiLengthPlan.h"

namespace {

// A transport_stream_id takes descriptors only as a NIT transport stream: the
// PAT's and the SDT's carry none, and inserting there corrupts the table.
bool IsDescriptorTarget(const PsiItem& item) {
  if (item.label() == "program_info_descriptors" || item.label() == "descriptors") return true;
  return item.label().starts_with("transport_stream_id(16bits)") && item.parent() &&
         item.parent()->label() == "transport_streams";
}

// An entry of the PAT's program loop, or a program node under "PMTs"; never
// the program_number of a PMT's header.
bool IsPatEntryOrProgramNode(const PsiItem& entry) {
  const PsiItem* parent = entry.parent();
  if (!parent) return false;
  // A program node sits directly under the "PMTs" table node; a PAT entry sits in a "programs ..."
  // group directly under the "PAT" table node.
  if (PsiFieldTree::IsTableNode(*parent)) return parent->label() == "PMTs";
  return parent->label().starts_with("programs ") && parent->parent() && parent->parent()->label() == "PAT" &&
         PsiFieldTree::IsTableNode(*parent->parent());
}

// Checks and applies a plan; on refusal the message says which length overflowed.
PsiEditResult Commit(const PsiLengthPlan& plan) {
  std::string error;
  // The whole plan is checked before any field is written, so a refused plan leaves every length
  // as it was.
  if (!plan.Check(error)) return PsiEditResult::Refused(error);
  plan.Apply();
  return PsiEditResult::Applied();
}

// The size an element occupies: its length child's value plus its fixed bytes.
// Nothing when that child holds something other than a hex number.
std::optional<std::int64_t> ElementSize(const PsiItem& item, std::size_t lengthChild, std::int64_t fixedBytes) {
  // A negative value marks a length child that does not hold hex; an es_info_length of 0x006 with
  // 5 fixed bytes gives 11.
  const std::int64_t length = LengthFieldValue(item.childAt(lengthChild));
  if (length < 0) return std::nullopt;
  return length + fixedBytes;
}

PsiEditResult RemoveWithPlan(PsiItem& item, const PsiLengthPlan& plan) {
  PsiEditResult result = Commit(plan);
  // The item is removed only after a successful commit, so a refused plan keeps it in place.
  if (result.applied()) item.parent()->TakeChild(item.indexInParent());
  return result;
}

PsiEditResult WrongItem(const char* what) { return PsiEditResult::Refused(std::string("Not ") + what + "!"); }

}  // namespace

PsiEditResult InsertStream(PsiItem& components, std::uint8_t streamType, std::uint16_t elementaryPid,
                           std::span<const std::uint8_t> descriptors) {
  if (components.label() != "components") return WrongItem("a components group");
  // elementary_PID is 13 bits wide, so 0x1FFF is its largest value.
  if (elementaryPid > 0x1FFF) return PsiEditResult::Refused(FormatLabel("The PID %#x is above 0x1fff!", elementaryPid));
  if (descriptors.size() > 0xFFF)
    return PsiEditResult::Refused(FormatLabel("The descriptors' %zu bytes exceed es_info_length!", descriptors.size()));
  // The children follow the order of a stream entry in the section: the 8-bit stream_type (the
  // item itself), 3 reserved bits all set, the 13-bit PID, 4 reserved bits all set, the 12-bit
  // es_info_length and then the descriptors.
  auto stream = std::make_unique<PsiItem>(FormatLabel("stream_type(8bits)0x:%02x", streamType), 8);
  stream->AddChild(FormatLabel("reserved(3bits)0x:%x", 7), 3);
  stream->AddChild(FormatLabel("elementary_PID(13bits)0x:%04x", elementaryPid), 13 | FIELD_EDITABLE);
  stream->AddChild(FormatLabel("reserved(4bits)0x:%x", 0xF), 4);
  stream->AddChild(FormatLabel("es_info_length(12bits)0x:%03zx", descriptors.size()), 12 | FIELD_LENGTH);
  PsiItem& esDescriptors = stream->AddChild("es_descriptors");
  // On failure the stream is dropped here, before any length has been touched.
  if (!AddGenericDescriptorLoop(esDescriptors, descriptors))
    return PsiEditResult::Refused("The descriptor bytes are not whole descriptors!");
  PsiLengthPlan plan;
  // A stream entry has 5 bytes ahead of its descriptors, so 6 descriptor bytes make the plan add
  // 11 bytes starting from the components group.
  plan.AddAdjustments(&components, std::int64_t(descriptors.size()) + 5, 0);
  PsiEditResult result = Commit(plan);
  // The stream is adopted only after the commit, so a refused plan leaves the group unchanged.
  if (result.applied()) components.AdoptChild(std::move(stream));
  return result;
}

PsiEditResult InsertDescriptor(PsiItem& target, std::uint8_t tag, std::string_view hexData) {
  if (!IsDescriptorTarget(target)) return WrongItem("a descriptor list");
  // Two hex digits make one byte, so an odd digit count cannot be whole bytes.
  if (hexData.size() % 2 != 0) return PsiEditResult::Refused(FormatLabel("Data lenght error:%zu", hexData.size()));
  if (!IsHexText(hexData)) return PsiEditResult::Refused(kValueNotHex);
  const std::size_t bytes = hexData.size() / 2;
  if (bytes > kMaxDescriptorData)
    return PsiEditResult::Refused(
        FormatLabel("Descriptor data of %zu bytes is longer than %zu bytes!", bytes, kMaxDescriptorData));
  // The descriptor is appended before planning because the plan starts from the new item; as the
  // last child it is the one the refusal path removes.
  PsiItem& added = AddGenericDescriptor(target, tag, hexData);
  PsiLengthPlan plan;
  // The tag and length bytes add 2, so 3 data bytes grow the lengths by 5.
  plan.AddAdjustments(&added, std::int64_t(bytes) + 2, 0);
  PsiEditResult result = Commit(plan);
  if (!result.applied()) target.TakeChild(target.childCount() - 1);
  return result;
}

PsiEditResult DeleteStream(PsiItem& stream) {
  if (!stream.label().starts_with("stream_type(8bits)0x:") || !stream.parent()) return WrongItem("a stream");
  // es_info_length is the fourth child and 5 fixed bytes come before the descriptors:
  // es_info_length 0x004 means 9 bytes to remove.
  const auto size = ElementSize(stream, 3, 5);
  if (!size) return PsiEditResult::Refused("es_info_length does not hold a hexadecimal length!");
  PsiLengthPlan plan;
  plan.AddAdjustments(stream.parent(), 0, *size);
  return RemoveWithPlan(stream, plan);
}

PsiEditResult DeleteDescriptor(PsiItem& descriptorTag) {
  if (!descriptorTag.label().starts_with("descriptor_tag(8bits)0x:") || !descriptorTag.parent())
    return WrongItem("a descriptor");
  // descriptor_length is the tag item's first child; with a length of 0x03 the descriptor occupies
  // 5 bytes.
  const auto size = ElementSize(descriptorTag, 0, 2);
  if (!size) return PsiEditResult::Refused("descriptor_length does not hold a hexadecimal length!");
  PsiLengthPlan plan;
  // Planned from the tag item itself, whereas DeleteStream and DeleteService plan from the parent.
  plan.AddAdjustments(&descriptorTag, 0, *size);
  return RemoveWithPlan(descriptorTag, plan);
}

PsiEditResult DeleteService(PsiItem& service) {
  if (!service.label().starts_with("service_id(16bits)0x:") || !service.parent()) return WrongItem("a service");
  // descriptors_loop_length is the service's sixth child and 5 fixed bytes precede the loop, so a
  // loop of 0x00a frees 15 bytes.
  const auto size = ElementSize(service, 5, 5);
  if (!size) return PsiEditResult::Refused("descriptors_loop_length does not hold a hexadecimal length!");
  PsiLengthPlan plan;
  plan.AddAdjustments(service.parent(), 0, *size);
  return RemoveWithPlan(service, plan);
}

PsiEditResult DeletePatEntry(PsiItem& entry) {
  if (!entry.label().starts_with("program_number(16bits)0x:") || !IsPatEntryOrProgramNode(entry))
    return WrongItem("a PAT entry");
  PsiLengthPlan plan;
  // Only a PAT entry, not a program node, changes a length: every entry is 4 bytes, taken from the
  // section_length under its table's table_info; if that field is not found, the plan stays empty.
  if (!PsiFieldTree::IsTableNode(*entry.parent())) {
    PsiItem* table = entry.parent();
    while (table && !PsiFieldTree::IsTableNode(*table)) table = table->parent();
    PsiItem* info = nullptr;
    for (std::size_t i = 0; table && i < table->childCount() && !info; ++i)
      if (table->child(i).label() == "table_info") info = &table->child(i);
    for (std::size_t i = 0; info && i < info->childCount(); ++i) {
      if (info->child(i).label().starts_with("section_length(12bits)")) {
        plan.Add(info->child(i), -4);
        break;
      }
    }
  }
  return RemoveWithPlan(entry, plan);
}
