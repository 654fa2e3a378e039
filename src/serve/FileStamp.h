#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What tells a file apart from its earlier self without reading it: an
// atomic replacement changes the inode, an edit in place the size or time.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// Nothing when the file cannot be examined (missing, no permission).
std::optional<FileStamp> StampOf(const std::string& path);
