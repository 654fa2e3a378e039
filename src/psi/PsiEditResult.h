#pragma once
#include <string>

enum class PsiEditStatus { kNotEditable, kApplied, kRefused };

// Outcome of a field edit or a structural edit. A refused edit changes nothing
// and carries the message to show.
struct PsiEditResult {
  PsiEditStatus status = PsiEditStatus::kNotEditable;
  std::string message;
  bool applied() const { return status == PsiEditStatus::kApplied; }

  static PsiEditResult Applied() { return {PsiEditStatus::kApplied, {}}; }
  static PsiEditResult Refused(std::string message) { return {PsiEditStatus::kRefused, std::move(message)}; }
};
