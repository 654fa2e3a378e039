#pragma once
#include <set>
#include <string>
#include <string_view>

// Display-filter names handed out once each: Wireshark refuses a script that
// registers one name twice, so a clash (two layouts whose names read alike
// once lower-cased) gets "_2", "_3"... rather than failing at load time.
class DissectorAbbreviations {
 public:
  std::string Take(std::string_view wanted);
  std::size_t size() const { return taken_.size(); }

 private:
  std::set<std::string, std::less<>> taken_;
};
