#include "wire/WireSecrets.h"

#include <algorithm>
#include <vector>

#include "wire/HexText.h"

namespace {

void MarkFields(std::span<const WireField> fields, std::size_t base, std::vector<bool>& secret) {
  for (const auto& f : fields)
    if (f.secret)
      for (std::size_t i = base + f.offset; i < base + f.end() && i < secret.size(); ++i) secret[i] = true;
}

// Marks the secret bytes of the record at `at` and of every array record
// that could lie there (whatever the count says: a masked byte too many is
// harmless, one too few is a leak).
void MarkRecord(const WireLayout& layout, std::size_t at, std::vector<bool>& secret) {
  MarkFields(layout.fields, at, secret);
  for (const auto& a : layout.arrays)
    for (std::size_t i = 0; i < a.maxCount; ++i) MarkFields(a.fields, at + a.PositionOf(i), secret);
}

std::string Hex(std::span<const std::uint8_t> bytes, const std::vector<bool>& secret) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) out += secret[i] ? "**" : BytesToHexText(&bytes[i], 1);
  return out;
}

}  // namespace

std::string ReplyHexWithoutSecrets(const WireLayout& layout, std::span<const std::uint8_t> replyPayload) {
  std::vector<bool> secret(replyPayload.size(), false);
  MarkRecord(layout, layout.recordOffset, secret);
  return Hex(replyPayload, secret);
}

std::string WriteHexWithoutSecrets(const WireLayout& layout, std::span<const std::uint8_t> writePayload) {
  std::vector<bool> secret(writePayload.size(), false);
  MarkFields(layout.writePrefix.fields, 0, secret);
  MarkRecord(layout, layout.writePrefix.size(), secret);
  MarkFields(layout.writeSuffix.fields, writePayload.size() - std::min(writePayload.size(), layout.writeSuffix.size()),
             secret);
  return Hex(writePayload, secret);
}
