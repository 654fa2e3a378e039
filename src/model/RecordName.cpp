#include "model/RecordName.h"

#include <algorithm>
#include <cstdint>

#include "wire/GbkText.h"

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) < 0x80; });
}

// Length of the longest prefix of at most `limit` bytes made of whole
// characters: code page 936 characters are one byte below 0x81 and two from a
// lead byte on; UTF-8 characters end before the next byte that is no
// continuation byte.
std::size_t WholeCharacters(std::string_view stored, std::size_t limit, bool codePage936) {
  if (stored.size() <= limit) return stored.size();
  if (codePage936) {
    std::size_t at = 0;
    while (at < stored.size()) {
      const std::size_t width = std::uint8_t(stored[at]) >= 0x81 ? 2 : 1;
      if (at + width > limit) break;
      at += width;
    }
    return at;
  }
  std::size_t at = limit;
  while (at > 0 && (std::uint8_t(stored[at]) & 0xC0) == 0x80) --at;
  return at;
}

struct Stored {
  std::string bytes;
  bool codePage936 = false;
};

Stored Store(std::string_view name) {
  if (IsAscii(name)) return {std::string(name), false};
  if (auto gbk = StrictUtf8ToGbk(name)) return {std::move(*gbk), true};
  // Beyond code page 936 (or not UTF-8 to begin with): the bytes as given.
  return {std::string(name), false};
}

}  // namespace

std::string ReadRecordName(std::string_view stored) {
  if (IsAscii(stored) || IsValidUtf8(stored)) return std::string(stored);
  return GbkToUtf8(stored);
}

std::string WriteRecordName(std::string_view name, std::size_t limit) {
  Stored stored = Store(name);
  stored.bytes.resize(WholeCharacters(stored.bytes, limit, stored.codePage936));
  return std::move(stored.bytes);
}

std::size_t RecordNameSize(std::string_view name) { return Store(name).bytes.size(); }
