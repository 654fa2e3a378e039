#pragma once
#include <string>

// Outcome of a checked change: ok, or refused with a message for the operator.
struct FieldResult {
  bool ok = true;
  std::string message;

  static FieldResult Ok() { return {}; }
  static FieldResult Refused(std::string text) { return {false, std::move(text)}; }
  explicit operator bool() const { return ok; }
};
