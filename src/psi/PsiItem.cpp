/*
 * An owned tree of labelled items. A label holding "name:value" makes a field item, and these
 * methods read and rewrite its two halves. AdoptChild sets a child's parent pointer and TakeChild
 * clears it, so that pointer always names the item whose vector owns the child.
 */
#include "psi/PsiItem.h"

bool PsiItem::isField() const {
  const auto colon = label_.find(':');
  // A leading ':' does not make a field: ":x" is a group item.
  return colon != std::string::npos && colon > 0;
}

std::string_view PsiItem::name() const {
  const auto colon = label_.find(':');
  // When there is no colon, substr(0, npos) returns the whole label.
  return std::string_view(label_).substr(0, colon);
}

std::string_view PsiItem::value() const {
  const auto colon = label_.find(':');
  if (colon == std::string::npos) return {};
  return std::string_view(label_).substr(colon + 1);
}

void PsiItem::setValue(std::string_view value) {
  // name() views `label_`, so it is copied before the label is replaced.
  std::string label(name());
  label += ':';
  label += value;
  label_ = std::move(label);
}

std::size_t PsiItem::indexInParent() const {
  // Finds the item by address in a linear scan of its parent's children.
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

PsiItem* PsiItem::previousSibling() const {
  if (!parent_) return nullptr;
  const std::size_t index = indexInParent();
  return index > 0 ? parent_->children_[index - 1].get() : nullptr;
}

PsiItem& PsiItem::AddChild(std::string label, FieldTag tag) {
  return AdoptChild(std::make_unique<PsiItem>(std::move(label), tag));
}

PsiItem& PsiItem::AdoptChild(std::unique_ptr<PsiItem> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<PsiItem> PsiItem::TakeChild(std::size_t index) {
  if (index >= children_.size()) return nullptr;
  auto taken = std::move(children_[index]);
  children_.erase(children_.begin() + std::ptrdiff_t(index));
  taken->parent_ = nullptr;
  return taken;
}

void PsiItem::AdoptChildrenOf(PsiItem& other) {
  // AdoptChild re-parents each child. The moved-from pointers left in `other` are then cleared.
  for (auto& child : other.children_) AdoptChild(std::move(child));
  other.children_.clear();
}
