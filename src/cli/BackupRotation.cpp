/*
 * Names, recognises and prunes dated backup folders. BackupFolderName formats a local time as
 * year-month-day, "T", then hour, minute and second. IsBackupFolderName accepts that shape, alone
 * or with a "-N" suffix. BackupFoldersToRemove filters a folder listing with it, sorts by date and
 * then run number, and picks the oldest names beyond `keep`, passing over `current`.
 */
#include "cli/BackupRotation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <tuple>

namespace {

// Each 'd' marks a position that must hold a digit; every other character must match exactly.
constexpr std::string_view kPattern = "dddd-dd-ddTdddddd";

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// (date part, run number): the first run of a second is number 1.
std::pair<std::string_view, unsigned long> SortKey(std::string_view name) {
  // A bare name counts as run 1, so "…T020000" sorts before "…T020000-2". Runs compare as numbers,
  // so "-10" sorts after "-9". The suffix has at most five digits, so stoul cannot overflow.
  if (name.size() == kPattern.size()) return {name, 1};
  return {name.substr(0, kPattern.size()), std::stoul(std::string(name.substr(kPattern.size() + 1)))};
}

}  // namespace

std::string BackupFolderName(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

bool IsBackupFolderName(std::string_view name) {
  if (name.size() < kPattern.size()) return false;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
    if (kPattern[i] == 'd' ? !digit : name[i] != kPattern[i]) return false;
  }
  if (name.size() == kPattern.size()) return true;
  const std::string_view suffix = name.substr(kPattern.size());
  // The suffix length 2 to 6 means '-' followed by one to five digits.
  return suffix.size() > 1 && suffix.size() <= 6 && suffix[0] == '-' && AllDigits(suffix.substr(1));
}

std::vector<std::string> BackupFoldersToRemove(const std::vector<std::string>& names, std::size_t keep,
                                               const std::string& current) {
  std::vector<std::string> dated;
  for (const auto& n : names)
    if (IsBackupFolderName(n)) dated.push_back(n);
  std::sort(dated.begin(), dated.end(), [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
  // Equal names have equal sort keys, so they are adjacent after the sort and unique drops the
  // repeats.
  dated.erase(std::unique(dated.begin(), dated.end()), dated.end());
  std::vector<std::string> remove;
  std::size_t remaining = dated.size();
  // The walk goes oldest first. Skipping `current` does not lower `remaining`, so the next folders
  // go instead: with keep 2, folders A B C D and current A, it removes B and C and keeps A and D.
  for (const auto& n : dated) {
    if (remaining <= keep) break;
    if (n == current) continue;
    remove.push_back(n);
    --remaining;
  }
  return remove;
}
