/*
 * Reads an LCN list file of at most 1 MiB and parses its lines into SID/LCN entries, counting the
 * lines whose numbers do not fit. A file read fault becomes a refusal naming the path and the
 * fault.
 */
#include "psi/LcnListFile.h"
#include "psi/Refused.h"

#include <optional>

#include "model/ReadRegularFile.h"

namespace {

constexpr std::size_t kMaxListFile = 1 << 20;

// A number up to the next ':' or '#' at `at`; "0x"/"0X" means hexadecimal.
std::optional<unsigned long> ReadNumber(std::string_view line, std::size_t& at) {
  int base = 10;
  if (line.substr(at, 2) == "0x" || line.substr(at, 2) == "0X") {
    base = 16;
    at += 2;
  }
  unsigned long value = 0;
  std::size_t digits = 0;
  for (; at < line.size() && line[at] != ':' && line[at] != '#'; ++at, ++digits) {
    const char c = line[at];
    int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Up to nine digits are taken; a tenth fails the number.
    if (digit < 0 || digits > 8) return std::nullopt;
    value = value * unsigned(base) + unsigned(digit);
  }
  // A number needs at least one digit and a ':' or '#' after it; reaching the line's end fails.
  if (digits == 0 || at >= line.size()) return std::nullopt;
  return value;
}

}  // namespace

LcnListRead ParseLcnList(std::string_view text, unsigned maxLcn) {
  LcnListRead read;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first line is tested for the heading; an empty text never enters the loop and is
    // refused below.
    if (lineNumber++ == 0) {
      if (!line.starts_with("LCN List")) return Refused{"Error benter!"};
      continue;
    }
    if (!line.starts_with("@")) continue;
    if (line.starts_with("@end")) break;
    if (!line.starts_with("@lcn:")) continue;
    std::size_t at = 5;
    const auto sid = ReadNumber(line, at);
    // The SID must end at ':', while the LCN may end at ':' or '#'.
    if (!sid || line[at] != ':') {
      continue;
    }
    ++at;
    const auto lcn = ReadNumber(line, at);
    if (!lcn) continue;
    if (*sid > 0xFFFF || *lcn > maxLcn) {
      // Out-of-range lines are counted, and the first is kept whole for the message; malformed
      // lines are dropped uncounted.
      if (read.skipped++ == 0) read.firstSkipped = std::string(line);
      continue;
    }
    read.entries.push_back({std::uint16_t(*sid), std::uint16_t(*lcn), 0, {}, 0});
  }
  if (lineNumber == 0) return Refused{"Error benter!"};
  return read;
}

LcnListRead LoadLcnListFile(const std::string& path, unsigned maxLcn) {
  const FileContents file = ReadRegularFile(path, kMaxListFile);
  if (!file.ok()) return Refused{"Error config.:" + path + "," + file.error + ";"};
  return ParseLcnList(file.bytes, maxLcn);
}
