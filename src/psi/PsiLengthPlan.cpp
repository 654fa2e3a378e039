/*
 * Gathers the new values for length fields before any of them change. The first Add or Set on a
 * field records its current value, and each later call adjusts that entry. Check then tests every
 * entry against its field's width, and Apply writes them all. AdjustLengthFields runs this whole
 * sequence for one enclosing walk.
 */
#include "psi/PsiLengthPlan.h"

#include "psi/FieldTag.h"
#include "psi/PsiFieldTree.h"
#include "psi/PsiHexText.h"

namespace {

// Group items whose length field stands right before them.
bool HasLengthBeforeIt(const PsiItem& node) {
  // These are the group labels whose length field is the sibling right before them.
  const std::string& label = node.label();
  return label == "program_info_descriptors" || label == "transport_streams" || label == "descriptor_tag" ||
         label == "network_descriptors";
}

}  // namespace

std::int64_t LengthFieldValue(const PsiItem* item) {
  if (!item || !item->isField()) return 0;
  const auto value = ParseHexNumber(TrimHexValue(item->value()));
  // -1 marks a value that is not hexadecimal; an absent or non-field item counts as 0.
  return value ? std::int64_t(*value) : -1;
}

PsiLengthPlan::Change& PsiLengthPlan::Find(PsiItem& item) {
  for (auto& change : changes_)
    if (change.item == &item) return change;
  // Only the first unreadable field is remembered; Check refuses with its name.
  const std::int64_t current = LengthFieldValue(&item);
  if (current < 0 && !unreadable_) {
    unreadable_ = true;
    unreadableName_ = std::string(item.name());
  }
  changes_.push_back({&item, current});
  return changes_.back();
}

void PsiLengthPlan::Add(PsiItem& lengthItem, std::int64_t delta) { Find(lengthItem).value += delta; }

void PsiLengthPlan::Set(PsiItem& lengthItem, std::int64_t value) { Find(lengthItem).value = value; }

void PsiLengthPlan::AddAdjustments(PsiItem* node, std::int64_t added, std::int64_t removed) {
  const std::int64_t delta = added - removed;
  // The walk goes up one level at a time and stops below the table node. At each level the delta
  // goes to the length before a listed group, and to the first length-flagged child of the parent.
  while (node && node->parent() && !PsiFieldTree::IsTableNode(*node)) {
    if (HasLengthBeforeIt(*node)) {
      PsiItem* before = node->previousSibling();
      if (before && before->has(FIELD_LENGTH)) Add(*before, delta);
    }
    PsiItem* parent = node->parent();
    for (const auto& sibling : parent->children()) {
      if (sibling->has(FIELD_LENGTH)) {
        Add(*sibling, delta);
        // Only the first length-flagged sibling at each level gets the delta.
        break;
      }
    }
    node = parent;
  }
}

bool PsiLengthPlan::Check(std::string& error) const {
  if (unreadable_) {
    error = unreadableName_ + " does not hold a hexadecimal length";
    return false;
  }
  for (const auto& change : changes_) {
    const unsigned width = change.item->width();
    // Widths of 63 bits or more are capped at INT64_MAX, because the shift would reach the sign
    // bit. Width 8 gives a maximum of 255.
    const std::int64_t max = width >= 63 ? INT64_MAX : (std::int64_t(1) << width) - 1;
    if (change.value < 0 || change.value > max) {
      error = FormatLabel("%s cannot hold %lld (0 to %lld)", std::string(change.item->name()).c_str(),
                          static_cast<long long>(change.value), static_cast<long long>(max));
      return false;
    }
  }
  return true;
}

void PsiLengthPlan::Apply() const {
  for (const auto& change : changes_)
    change.item->setValue(FormatLabel("%02llx", static_cast<unsigned long long>(change.value)));
}

bool AdjustLengthFields(PsiItem* node, std::int64_t added, std::int64_t removed, std::string* error) {
  PsiLengthPlan plan;
  plan.AddAdjustments(node, added, removed);
  std::string message;
  if (!plan.Check(message)) {
    if (error) *error = message;
    return false;
  }
  plan.Apply();
  return true;
}
