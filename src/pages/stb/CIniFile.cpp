/*
 * Keeps an INI file as its text lines and answers lookups by scanning them, so comments, blank
 * lines and line order survive a rewrite. A section runs from a line starting with '[' to the next
 * such line, and a setting is any line inside it that contains '='. Load or SetText fill the
 * lines, ReadString, Keys and the Write methods work on them, and Save writes Text() back through
 * an atomic file write.
 */
#include "pages/stb/CIniFile.h"

#include <span>

#include "model/AtomicFile.h"
#include "model/ReadRegularFile.h"

namespace {

// Strips spaces and tabs at both ends; all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A line with leading spaces before its '[' does not count as a header.
bool IsSectionLine(std::string_view line) { return !line.empty() && line.front() == '['; }

// Takes the name between '[' and the first ']', or up to the line end when there is no ']', so "[
// Main ]" gives "Main".
std::string_view SectionName(std::string_view line) {
  const std::string_view inner = line.substr(1);
  return Trim(inner.substr(0, inner.find(']')));
}

// Key and value of a setting line; nothing for a line without "=".
std::optional<std::pair<std::string_view, std::string_view>> Setting(std::string_view line) {
  // Splits at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::pair{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

}  // namespace

bool CIniFile::Load(std::string* error) {
  // The lines are cleared first, so a failed read leaves an empty file rather than the old text.
  lines_.clear();
  const FileContents contents = ReadRegularFile(path_, kMaxFileBytes);
  if (!contents.ok()) {
    if (error) *error = contents.error;
    return false;
  }
  SetText(contents.bytes);
  return true;
}

void CIniFile::SetText(std::string_view text) {
  lines_.clear();
  // Splits at each newline and drops one trailing carriage return. A final newline adds no empty
  // last line, so "a", newline, newline, "b", newline gives the lines a, empty and b.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::optional<std::size_t> CIniFile::FindSection(std::string_view section) const {
  // When section names repeat, the first one wins.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (IsSectionLine(lines_[i]) && SectionName(lines_[i]) == section) return i;
  return std::nullopt;
}

std::size_t CIniFile::SectionEnd(std::size_t header) const {
  // Returns the index of the next header after this one, or the line count when there is none.
  std::size_t i = header + 1;
  while (i < lines_.size() && !IsSectionLine(lines_[i])) ++i;
  return i;
}

std::optional<std::size_t> CIniFile::FindKey(std::size_t header, std::string_view key) const {
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (const auto setting = Setting(lines_[i]); setting && setting->first == key) return i;
  return std::nullopt;
}

std::optional<std::string> CIniFile::ReadString(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto line = FindKey(*header, key);
  if (!line) return std::nullopt;
  const std::string_view value = Setting(lines_[*line])->second;
  // An empty value reads the same as a missing key.
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> CIniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto header = FindSection(section);
  if (!header) return keys;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i)
    if (const auto setting = Setting(lines_[i])) keys.emplace_back(setting->first);
  return keys;
}

void CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  const auto header = FindSection(section);
  // A missing section is appended at the end of the file, followed by the setting.
  if (!header) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  if (const auto existing = FindKey(*header, key)) {
    lines_[*existing] = std::move(line);
    return;
  }
  // A new key goes just before the next header, after any blank lines that end the section.
  lines_.insert(lines_.begin() + std::ptrdiff_t(SectionEnd(*header)), std::move(line));
}

void CIniFile::WriteInt(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

std::string CIniFile::Text() const {
  std::string text;
  // Every line ends with a lone newline, so carriage returns dropped by SetText are not written
  // back.
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

bool CIniFile::Save(std::string* error) const {
  const std::string text = Text();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteFileAtomically(path_, std::span<const std::uint8_t>(bytes, text.size()), error);
}
