#pragma once
#include <string>
#include <utility>

// A refusal for any result struct with an `error` text and defaulted other
// members: `return Refused{"message"};`.
struct Refused {
  std::string error;
  template <class Result>
  operator Result() const {
    Result result{};
    result.error = error;
    return result;
  }
};
