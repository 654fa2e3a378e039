#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The STB controller's key map file: text lines of "[Section]" headers and
// "key=value" settings. Reading finds the first section of that exact name
// and, before the next section, the first setting of that exact key; a
// missing section or key, or an empty value, is not found. Writing replaces
// the key's line, or adds it as the section's last line, or appends the
// section and the setting; the text is kept in memory until Save.
class CIniFile {
 public:
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  explicit CIniFile(std::string path = "ini.ini") : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Reads the file whole; false with `error` set when it cannot be read
  // (a missing file reads as empty and also returns false).
  bool Load(std::string* error = nullptr);
  // Takes `text` as the file's contents.
  void SetText(std::string_view text);

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // The keys of the section's settings, in file order.
  std::vector<std::string> Keys(std::string_view section) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInt(std::string_view section, std::string_view key, int value);

  // Every line ended by a line feed.
  std::string Text() const;
  // Writes the text through a temporary file beside the target.
  bool Save(std::string* error = nullptr) const;

 private:
  // Index of the section's header line, if any.
  std::optional<std::size_t> FindSection(std::string_view section) const;
  // Index of the key's line within the section starting after `header`.
  std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
  std::size_t SectionEnd(std::size_t header) const;

  std::string path_;
  std::vector<std::string> lines_;
};
