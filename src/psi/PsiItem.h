#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "psi/FieldTag.h"

// One item of the PSI/SI field tree: a group item (a label without ':') or a
// field item whose label is "name:value". Children are owned; an item's
// address stays valid until it is removed from its parent.
class PsiItem {
 public:
  explicit PsiItem(std::string label = {}, FieldTag tag = 0) : label_(std::move(label)), tag_(tag) {}
  PsiItem(const PsiItem&) = delete;
  PsiItem& operator=(const PsiItem&) = delete;

  const std::string& label() const { return label_; }
  void setLabel(std::string label) { label_ = std::move(label); }
  FieldTag tag() const { return tag_; }
  void setTag(FieldTag tag) { tag_ = tag; }
  unsigned width() const { return FieldWidth(tag_); }
  bool has(FieldTag flag) const { return HasFieldFlag(tag_, flag); }
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded) { expanded_ = expanded; }

  // A field item has a ':' after at least one character of name.
  bool isField() const;
  // Text before the first ':' (the whole label of a group item).
  std::string_view name() const;
  // Text after the first ':' (empty for a group item).
  std::string_view value() const;
  // Rewrites the label as name + ":" + value.
  void setValue(std::string_view value);

  PsiItem* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  PsiItem& child(std::size_t index) const { return *children_[index]; }
  PsiItem* childAt(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  const std::vector<std::unique_ptr<PsiItem>>& children() const { return children_; }
  // Position among the parent's children (0 for an item without a parent).
  std::size_t indexInParent() const;
  PsiItem* previousSibling() const;

  PsiItem& AddChild(std::string label, FieldTag tag = 0);
  PsiItem& AdoptChild(std::unique_ptr<PsiItem> child);
  std::unique_ptr<PsiItem> TakeChild(std::size_t index);
  // Moves every child of `other` to the end of this item's children.
  void AdoptChildrenOf(PsiItem& other);
  void ClearChildren() { children_.clear(); }

 private:
  std::string label_;
  FieldTag tag_;
  bool expanded_ = false;
  PsiItem* parent_ = nullptr;
  std::vector<std::unique_ptr<PsiItem>> children_;
};
