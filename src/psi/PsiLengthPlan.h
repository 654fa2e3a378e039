#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "psi/PsiItem.h"

// The length fields one edit changes, collected first so that the edit can be
// refused as a whole when a length would leave its field (a descriptor_length
// above ff, a section_length below 0) before anything is touched.
class PsiLengthPlan {
 public:
  void Add(PsiItem& lengthItem, std::int64_t delta);
  void Set(PsiItem& lengthItem, std::int64_t value);
  // The walk of AdjustLengthFields: from `node` up to its table node.
  void AddAdjustments(PsiItem* node, std::int64_t added, std::int64_t removed);

  // False (with a message naming the field) when a new value does not fit.
  bool Check(std::string& error) const;
  void Apply() const;

 private:
  struct Change {
    PsiItem* item;
    std::int64_t value;  // the new value
  };
  Change& Find(PsiItem& item);
  std::vector<Change> changes_;
  bool unreadable_ = false;
  std::string unreadableName_;
};

// The number a length item holds (0 when it has no value or is absent).
std::int64_t LengthFieldValue(const PsiItem* item);

// Adds (added - removed) to the length fields that enclose `node`. Refused,
// changing nothing, when a length would not fit its field.
bool AdjustLengthFields(PsiItem* node, std::int64_t added, std::int64_t removed, std::string* error = nullptr);
